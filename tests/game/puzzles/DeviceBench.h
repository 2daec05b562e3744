#pragma once
// The world devices on a bench: the player at the origin with its camera 1 m up and the view ray
// (10 m, layer "Interactable"), the collect button "cb", the sound cues (interface source "ui", event
// source "event"), the objective list "om" and the puzzle chain "im" with its warning line "warning";
// devices stand 3 m away in a direction given as a yaw, and face(yaw) turns the player to look at one.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/GameLevel.h"
#include "game/interaction/CollectButton.h"
#include "game/interaction/RaycastObject.h"
#include "runtime/audio/Audio.h"
#include "runtime/core/Engine.h"
#include "runtime/ui/Graphic.h"
#include "support/World.h"

namespace lt::test {

/// Where a device stands: 3 m from the player at eye height, `yaw` degrees right of straight ahead.
inline Json towards(float yaw, float distance = 3) {
    const float r = yaw * 3.14159265f / 180.0f;
    return Json::array({distance * std::sin(r), 1.0f, distance * std::cos(r)});
}

/// A device the view ray can hit: a 1 m box on the "Interactable" layer with `components`.
inline Json device(const std::string& id, float yaw, Json components = Json::array(), Json extra = Json::object()) {
    components.push_back(component("BoxCollider"));
    extra["layer"] = "Interactable";
    extra["position"] = towards(yaw);
    return object(id, std::move(components), std::move(extra));
}

inline std::vector<Json> deviceBench(std::vector<Json> extra) {
    std::vector<Json> objs = objectiveList();
    auto add = [&](Json o) { objs.push_back(std::move(o)); };
    add(object("player",
               {component("RaycastObject", {{"PlayerCamera", ref("cam", "Camera")}, {"rayRange", 10}, {"rayCastLayer", {"Interactable"}}}),
                component("FirstPersonMobileController"), component("PlayerMovementMobile")},
               {{"tag", "Player"}, {"children", {object("cam", {component("Camera")}, {{"position", {0, 1, 0}}})}}}));
    add(object("cb", {component("CollectButton")}));
    add(object("holdpt"));
    add(object("hold", {component("ObjectHold", {{"PlayerTransform", "#holdpt"}})}));
    add(object("ui", {component("AudioSource", {{"playOnAwake", false}})}));
    add(object("event", {component("AudioSource", {{"playOnAwake", false}})}));
    add(object("audio", {component("AllAudioManager", {{"playAudioSource", ref("ui", "AudioSource")},
                                                       {"eventAudioSource", "#event"},
                                                       {"InteractButton", {{"synth", "click"}}},
                                                       {"boardNumbers", {{"synth", "keypad_beep"}}},
                                                       {"bigDoor", {{"synth", "gate"}}}})}));
    add(label("warning", false));
    add(object("im", {component("InteractionManager", {{"warningText", "#warning"}})}));
    for (auto& o : extra) objs.push_back(std::move(o));
    return objs;
}

/// A device bench in a world: load(), face(), press(), and readers for labels and sounds.
struct DeviceBench {
    World w;
    void load(std::vector<Json> extra) {
        std::vector<LevelError> errors;
        const bool loaded = w.load(level(deviceBench(std::move(extra))), &errors);
        for (const auto& e : errors) ADD_FAILURE() << e.str();
        ASSERT_TRUE(loaded);
        w.step();
    }
    /// Turns the player to look `yaw` degrees right of ahead and lets the view ray see it.
    void face(float yaw) {
        w.obj("player")->transform().setLocalEulerAngles({0, yaw, 0});
        w.step();
    }
    void press(bool down) { w.get<game::CollectButton>("cb")->isCollectBtnPressed = down; }
    /// One frame with the collect button held.
    void pressOnce() {
        press(true);
        w.step();
        press(false);
    }
    GameObject* seen() { return w.get<game::RaycastObject>("player")->current(); }
    bool active(const std::string& id) { return w.obj(id)->activeSelf(); }
    std::string label(const std::string& id) { return w.get<Text>(id)->text; }
    int plays(const char* clip) { return w.engine().service<Audio>()->playCount(clip); }
};

struct DeviceTest : ::testing::Test, DeviceBench {};

}  // namespace lt::test
