#pragma once
// A level with everything the progress restore touches: the puzzle bench, a player standing still
// (walking speed 12, movement off), cakes 1–10 plus the placeholder 0, the loose railway part, gate card and lever, two
// locked compound gates, police (one, plus three more), a blocking collider, walls, things the
// basement restore switches off, and the saving icon.
#include <vector>

#include "game/state/PuzzleFixture.h"

namespace lt::test {

inline std::vector<Json> restoreObjects(Json playerDataFields = Json::object()) {
    std::vector<Json> objs = puzzleObjects();
    auto add = [&](Json o) { objs.push_back(std::move(o)); };
    add(object("player", {component("CharacterController"), component("PlayerMovementMobile", {{"controller", ref("player", "CharacterController")}, {"isPlayerMovementDisable", true}})},
               {{"tag", "Player"}, {"position", {0, 1, 0}}}));
    Json cakes = Json::array();
    for (int k = 0; k <= 10; ++k) {
        add(object("cake" + std::to_string(k)));
        cakes.push_back("#cake" + std::to_string(k));
    }
    for (const char* id : {"track", "card", "looseLever", "t1", "t2", "blocker", "walls"}) add(object(id));
    for (const char* id : {"cg1", "cg2"}) add(object(id, {component("CompoundGate", {{"needKey", true}})}));
    for (const char* id : {"police", "p1", "p2", "p3", "saving"}) add(object(id, Json::array(), {{"active", false}}));
    Json fields = {{"player", "#player"},
                   {"YorbCakeStored", cakes},
                   {"trainTrack", "#track"},
                   {"GateCard", "#card"},
                   {"mliver", "#looseLever"},
                   {"baseDoorAnim", ref("door", "Animator")},
                   {"glass", "#glass"},
                   {"tunofThisG", {"#t1", "#t2"}},
                   {"compoundGate1", "#cg1"},
                   {"compoundGate2", "#cg2"},
                   {"enemyPolice", "#police"},
                   {"enemyPolices", {"#p1", "#p2", "#p3"}},
                   {"enemyCollider", "#blocker"},
                   {"turnOfWalls", "#walls"},
                   {"Saving", "#saving"}};
    fields.update(playerDataFields);
    add(object("pd", {component("PlayerData", fields)}));
    return objs;
}

}  // namespace lt::test
