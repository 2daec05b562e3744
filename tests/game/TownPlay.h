#pragma once
// Playing the shipped Town in a test: where its places are, turning and walking about with the
// on-screen joystick, getting on the bicycle, the story's first steps, and whether the player has
// been caught.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "game/ShippedLevelPlayer.h"
#include "game/player/FirstPersonMobileController.h"
#include "runtime/physics/CharacterController.h"
#include "support/World.h"

namespace lt::test::town {

using lt::test::Problems;
using lt::test::World;
using Player = lt::test::ShippedLevelPlayer;

constexpr float kCellar = -2.0f;  // the body's centre standing on the old house's cellar floor

/// A temporary data folder for the game's progress, removed with all in it when it goes.
struct Folder {
    std::string path = makeTempDir();
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

/// The police the cut scene lets out (on Hard all five).
inline const char* const kPolice[] = {"policeMain", "police1", "police2", "police3", "police4"};

/// Where `v` is on the ground (x, z).
inline Vec2 flat(Vec3 v) { return {v.x, v.z}; }

/// The yaw that faces from `from` towards `to`.
inline float yawTowards(Vec3 from, Vec3 to) { return glm::degrees(std::atan2(to.x - from.x, to.z - from.z)); }

/// Turns the player to face along `yaw` degrees (0: north, +z), looking level.
inline void face(World& w, float yaw) {
    w.obj("player")->transform().setLocalEulerAngles({0, yaw, 0});
    w.obj("cam")->transform().setLocalEulerAngles({0, 0, 0});
    w.get<game::FirstPersonMobileController>("player")->cameraPitch = 0;
}

/// Turns towards `to` and walks there with the joystick at full speed (6 m/s).
inline void walkTo(World& w, Vec2 to) {
    const Vec3 from = w.obj("player")->transform().position();
    face(w, yawTowards(from, {to.x, from.y, to.y}));
    Player(w).walk({0, 1}, glm::distance(flat(from), to) / 6.0f);
}

/// Whether some enemy has caught the player (or the game is over).
inline bool caught(World& w) {
    return !w.get<CharacterController>("player")->enabled() || w.obj("gameOverScreen")->activeSelf() ||
           (w.obj("watcher/witchObj") && w.obj("watcher/witchObj")->activeSelf()) || w.obj("monster/deathScreen")->activeSelf() ||
           w.obj("monster/jumpScare")->activeSelf();
}

/// On the bicycle with the Ride button, from beside it.
inline void getOn(World& w) {
    const Vec3 bike = w.obj("bicycle/bike")->transform().position();
    Player(w).standAndLookAt({bike.x, bike.z + 0.5f}, "bicycle/bike");
    Player(w).tap("rideButton");
    w.stepSeconds(0.6f);
}

/// The cut scene takes the barrier away and the park gate wakes the woods walker; then the player
/// stands out of everybody's sight, in the cellar.
inline void openTheTownAndHide(World& w) {
    GameObject& player = *w.obj("player");
    player.transform().setPosition({0, 1, -38});  // the cut scene: the barrier goes
    w.stepSeconds(1);
    player.transform().setPosition({33, 1, 0});  // through the park gate: the woods walker wakes
    w.step(3);
    player.transform().setPosition({-62, kCellar, 0});  // then out of everybody's sight, in the cellar
}

/// Through the cut scene, the axe from the shed, and with it the fire box's glass broken: a
/// checkpoint by the station road's patrol.
inline void breakTheFireBox(World& w) {
    Player p(w);
    w.obj("player")->transform().setPosition({0, 1, -38});  // the cut scene
    w.stepSeconds(1);
    p.standAndLookAt({51.2f, -22}, "axe");
    p.tap("pick/button");
    p.standAndLookAt({27.8f, 37}, "glass");  // the fire box
    p.hold("collect/button", 3);
}

}  // namespace lt::test::town
