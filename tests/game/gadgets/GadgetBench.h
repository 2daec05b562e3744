#pragma once
// The bench the gadget tests share: a player that zones can see and whose view ray can be pointed,
// the collect button, the sound cues with the looping scaling source, and an InteractionManager.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/GameLevel.h"
#include "game/interaction/CollectButton.h"
#include "game/interaction/RaycastObject.h"
#include "game/state/InteractionManager.h"
#include "support/World.h"

namespace lt::test {

inline Json at(float x, float y, float z) { return Json::array({x, y, z}); }

/// A box on layer "Interactable" at `pos` with `tag`, plus extra components.
inline Json seenBox(const std::string& id, const char* tag, Json pos, Json extra = Json::array()) {
    extra.push_back(component("BoxCollider"));
    return object(id, extra, {{"layer", "Interactable"}, {"position", pos}, {"tag", tag}});
}

/// A trigger box of `size` at `pos` with the given components.
inline Json zoneBox(const std::string& id, Json pos, float size, Json components) {
    components.push_back(component("BoxCollider", {{"isTrigger", true}, {"size", {size, size, size}}}));
    return object(id, components, {{"position", pos}});
}

/// The player ("player", tag "Player", a capsule) standing at the origin, its camera "cam" 1 m up
/// looking along +z with the view ray (10 m, layer "Interactable"); the collect button "cb"; the sound
/// cues "audio" with the scaling source "scaleSound"; the InteractionManager "im".
inline std::vector<Json> gadgetBench(std::vector<Json> extra) {
    std::vector<Json> objs = {
        object("player",
               {component("CharacterController"),
                component("RaycastObject", {{"PlayerCamera", ref("cam", "Camera")}, {"rayRange", 10}, {"rayCastLayer", {"Interactable"}}})},
               {{"tag", "Player"}, {"position", at(0, 1, 0)}, {"children", {object("cam", {component("Camera")}, {{"position", at(0, 0, 0)}})}}}),
        object("cb", {component("CollectButton")}),
        object("scaleSound", {component("AudioSource", {{"playOnAwake", false}, {"enabled", false}})}),
        object("audio", {component("AllAudioManager", {{"BGMusic2", "#scaleSound"}, {"scaleBox", {{"synth", "hum"}}}})}),
        object("im", {component("InteractionManager")}),
    };
    for (auto& o : extra) objs.push_back(std::move(o));
    return objs;
}

struct GadgetBench : ::testing::Test {
    World w;
    void load(std::vector<Json> extra) {
        std::vector<LevelError> errors;
        ASSERT_TRUE(w.load(level(gadgetBench(std::move(extra))), &errors)) << (errors.empty() ? "" : errors[0].pointer + ": " + errors[0].message);
        w.step();
    }
    void press(bool down) { w.get<game::CollectButton>("cb")->isCollectBtnPressed = down; }
    game::InteractionManager& im() { return *w.get<game::InteractionManager>("im"); }
    GameObject* seen() { return w.get<game::RaycastObject>("player")->current(); }
    /// Moves the player and runs frames until the physics has told the zones.
    void walkTo(Vec3 p, int frames = 3) {
        w.obj("player")->transform().setPosition(p);
        w.step(frames);
    }
};

}  // namespace lt::test
