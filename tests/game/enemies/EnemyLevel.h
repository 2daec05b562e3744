#pragma once
// Pieces of the enemies' inline test levels: a floor to bake the navmesh from, walls, the player and
// points, and lookups of what the enemies create.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/GameLevel.h"
#include "runtime/audio/Audio.h"
#include "support/World.h"

namespace lt::test {

/// A 40 m × 40 m floor on "Ground", its top at y = 0.
inline Json floor() {
    return object("floor", {component("BoxCollider", {{"size", {40, 1, 40}}})}, {{"layer", "Ground"}, {"position", {0, -0.5, 0}}});
}

/// A solid wall on "Wall": a box centred at `position` with edge lengths `size`.
inline Json wall(const std::string& id, Vec3 position, Vec3 size, const std::string& layer = "Wall") {
    return object(id, {component("BoxCollider", {{"size", {size.x, size.y, size.z}}})},
                  {{"layer", layer}, {"position", {position.x, position.y, position.z}}});
}

/// The player: named "PlayerObj", tagged "Player", on "PlayerBody", a 1.8 m capsule centred at `position`.
inline Json player(Vec3 position) {
    return object("player", {component("CharacterController", {{"height", 1.8}, {"radius", 0.4}})},
                  {{"name", "PlayerObj"}, {"tag", "Player"}, {"layer", "PlayerBody"}, {"position", {position.x, position.y, position.z}}});
}

/// An empty object at `position` (a patrol point, a spot).
inline Json point(const std::string& id, Vec3 position) {
    return object(id, Json::array(), {{"position", {position.x, position.y, position.z}}});
}

/// Loads `objects` as a level; on failure the loader's messages say why.
inline ::testing::AssertionResult loads(World& w, const std::vector<Json>& objects) {
    std::vector<LevelError> errors;
    if (w.load(level(objects), &errors)) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    for (const LevelError& e : errors) failure << e.str() << "\n";
    return failure;
}

inline Audio& audio(World& w) { return *w.engine().service<Audio>(); }

/// Shown root objects in play named `name`.
inline int countNamed(World& w, const std::string& name) {
    int n = 0;
    for (GameObject* o : w.scene().roots())
        if (o->name() == name && o->activeSelf() && !o->destroyPending()) ++n;
    return n;
}

}  // namespace lt::test
