#pragma once
// Small levels for the scripted events: a player that trigger zones see, trigger boxes, the shared
// sound cues, and frames that walk the player in and out.
#include <string>
#include <vector>

#include "game/GameLevel.h"
#include "support/World.h"

namespace lt::test {

/// The player: tagged "Player", a character controller (what trigger volumes detect) and a switched-off
/// Animator with the cut-scene and startle parameters. Stands at `at`.
inline Json player(Vec3 at = {0, 1, 0}) {
    return object("player",
                  {component("CharacterController"),
                   component("Animator", {{"enabled", false}, {"parameters", {"CutScene1", "isScared"}}})},
                  {{"tag", "Player"}, {"position", {at.x, at.y, at.z}}});
}

/// A 3 m trigger box at `at` carrying `components`.
inline Json zone(const std::string& id, Vec3 at, Json components) {
    components.push_back(component("BoxCollider", {{"isTrigger", true}, {"size", {3, 3, 3}}}));
    return object(id, std::move(components), {{"position", {at.x, at.y, at.z}}});
}

/// The sound cues: music "drone" at 0.8 (the cut scene swaps in "bell"), jump scares "stinger" from
/// the place "scarePos".
inline std::vector<Json> soundCues() {
    return {object("music", {component("AudioSource", {{"clip", {{"synth", "drone"}}}, {"loop", true}, {"volume", 0.8f}})}),
            object("events", {component("AudioSource", {{"playOnAwake", false}})}),
            object("scarePos", Json::array(), {{"position", {3, 0, 4}}}),
            object("audio", {component("AllAudioManager", {{"BGMusic", ref("music", "AudioSource")},
                                                           {"eventAudioSource", "#events"},
                                                           {"JumpscarePos", "#scarePos"},
                                                           {"bgMusicDef", {{"synth", "drone"}}},
                                                           {"jumpScare", {{"synth", "stinger"}}},
                                                           {"cutScene1", {{"synth", "bell"}}}})})};
}

/// Moves `id` to `to` and runs a few frames, so that the physics step reports the trigger change.
inline void moveTo(World& w, const std::string& id, Vec3 to) {
    w.obj(id)->transform().setPosition(to);
    w.step(3);
}

}  // namespace lt::test
