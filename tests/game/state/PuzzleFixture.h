#pragma once
// The puzzle chain on a bench: the objective list, the collect button, the hold point, a cake counter
// with three cakes, and an InteractionManager wired to small stand-ins for the glass, the box, the
// gate, the lever and railway part (loose, in place and their zones), the basement door and a warning line.
#include <vector>

#include "game/GameLevel.h"

namespace lt::test {

inline std::vector<Json> puzzleObjects() {
    std::vector<Json> objs = objectiveList();
    auto add = [&](Json o) { objs.push_back(std::move(o)); };
    add(object("cb", {component("CollectButton")}));
    add(object("holdpt"));
    add(object("hold", {component("ObjectHold", {{"PlayerTransform", "#holdpt"}})}));
    Json slots = Json::array();
    for (int i = 0; i <= 10; ++i) slots.push_back(0);
    add(object("cakes", {component("CollectMemesManager", {{"memeNumber", 3}, {"YorbNoS", slots}})}));
    for (const char* id : {"glass", "boxPart", "gate", "liverInHand", "partInHand", "liverZone", "partZone", "held"})
        add(object(id));
    add(object("liverFitted", Json::array(), {{"active", false}}));
    add(object("partFitted", Json::array(), {{"active", false}}));
    add(label("warning", false));
    add(object("door", {component("Animator", {{"parameters", {"IsDoorBOpen"}}})}));
    add(object("events", {component("AudioSource", {{"playOnAwake", false}})}));
    add(object("im", {component("InteractionManager",
                                {{"baseDoorAnim", ref("door", "Animator")},
                                 {"glass", "#glass"},
                                 {"boxPart", "#boxPart"},
                                 {"trainPlatformGate", "#gate"},
                                 {"TrainliverObj", "#liverFitted"},
                                 {"TrainliverObjInHand", "#liverInHand"},
                                 {"TrainPartObj", "#partFitted"},
                                 {"TrainPartObjInHand", "#partInHand"},
                                 {"liverBoxTrigger", "#liverZone"},
                                 {"TrainPartTrigger", "#partZone"},
                                 {"warningText", "#warning"},
                                 {"Clips", {{{"synth", "door_creak"}}, {{"synth", "glass_break"}}, {{"synth", "wood_saw"}},
                                            {{"synth", "gate"}}, {{"synth", "click"}}}},
                                 {"EventSoundAudioSource", ref("events", "AudioSource")}})}));
    return objs;
}

}  // namespace lt::test
