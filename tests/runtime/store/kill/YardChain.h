#pragma once
// The Yard's store writes frame by frame, as a player makes them, for the kill test: the five
// milestones in the Yard's order, each the game's milestone bundle (with the cake slots); the frame
// after each, the cake slots again and the request key back to 0, as PlayerData does; a checkpoint
// position every frame; the railway part's position at each level start. All under the Yard's own
// keys ("Yard/…"). Frame s of the chain is a pure function of s, and the chain keeps going with more
// laps of the same writes, so a long run never stops writing.
#include <algorithm>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "game/state/ProgressKeys.h"

namespace lt::test::yard {

namespace keys = lt::game::keys;

constexpr long kLap = 60;             ///< frames per lap of the five milestones
constexpr long kMilestoneEvery = 12;  ///< frames from one milestone to the next
constexpr long kLevelEvery = 150;     ///< a level starts before every frame s with s % kLevelEvery == 1
inline const char* const kMilestones[5] = {keys::kBasementOpen, keys::kCardPuzzleSolve, keys::kExitDoorOpen,
                                           keys::kPutTrainPart, keys::kPutLiver};

inline constexpr const char* kLevel = "Yard";

/// Cakes collected by frame s (one every 37 frames, ten at most).
inline int cakesAt(long s) { return static_cast<int>(std::min<long>(10, s / 37)); }
/// The cake slot array by then: entry k holds k once cake k is collected (entry 0 unused).
inline std::vector<int> slotsAt(long s) {
    std::vector<int> slots(11, 0);
    for (int k = 1; k <= cakesAt(s); ++k) slots[static_cast<size_t>(k)] = k;
    return slots;
}
inline bool levelStartsBefore(long s) { return s % kLevelEvery == 1; }

/// The writes of frame s into `sink` (setInt, setFloat of the level's key names, milestone(key, cakes,
/// slots) for the bundle, cakeSlots(slots)).
template <class Sink>
void frame(Sink& sink, long s) {
    sink.setFloat(keys::kPlayerX, static_cast<float>(s));  // the step is read back from here
    sink.setFloat(keys::kPlayerY, 0.98f);
    sink.setFloat(keys::kPlayerZ, static_cast<float>(s) * 0.5f);
    if (levelStartsBefore(s)) {
        sink.setFloat(keys::kTtrackX, 8.0f);
        sink.setFloat(keys::kTtrackY, 0.15f);
        sink.setFloat(keys::kTtrackZ, 13.0f);
    }
    const long inLap = s % kLap;
    if (inLap % kMilestoneEvery == 0) sink.milestone(kMilestones[inLap / kMilestoneEvery], cakesAt(s), slotsAt(s));
    if (inLap % kMilestoneEvery == 1 && s > 1) {
        sink.cakeSlots(slotsAt(s - 1));
        sink.setInt(keys::kSaveYorbcake, 0);
    }
}

/// Every key name the chain writes (the store keys are these under the level's prefix).
inline std::vector<std::string> allNames() {
    std::vector<std::string> out = {keys::kPlayerX, keys::kPlayerY, keys::kPlayerZ, keys::kTtrackX, keys::kTtrackY,
                                    keys::kTtrackZ, keys::kSavePlayerPos, keys::kSavePlayerScale, keys::kYorbNoM,
                                    keys::kSaveYorbcake};
    for (const char* m : kMilestones) out.emplace_back(m);
    for (int k = 1; k <= 10; ++k) out.push_back(keys::cakeKey(k));
    return out;
}

/// The chain's state after frame s by key name, kept in a map and advanced frame by frame.
struct Expected {
    using Value = std::variant<int, float>;
    std::map<std::string, Value> values;
    long step = 0;

    void setInt(const std::string& k, int v) { values[k] = v; }
    void setFloat(const std::string& k, float v) { values[k] = v; }
    void cakeSlots(const std::vector<int>& slots) {
        for (int k = 1; k <= 10; ++k) setInt(keys::cakeKey(k), slots[static_cast<size_t>(k)]);
    }
    /// The bundle as the game writes it (LevelProgress::writeMilestone); the kill test checks that the
    /// two agree.
    void milestone(const char* key, int cakes, const std::vector<int>& slots) {
        setInt(key, 1);
        setInt(keys::kSavePlayerPos, 1);
        setInt(keys::kSavePlayerScale, 1);
        setInt(keys::kYorbNoM, cakes);
        cakeSlots(slots);
        setInt(keys::kSaveYorbcake, 1);
    }
    void advanceTo(long s) {
        while (step < s) frame(*this, ++step);
    }
};

}  // namespace lt::test::yard
