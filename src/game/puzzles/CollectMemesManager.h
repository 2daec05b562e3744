#pragma once
// The cake counter of a level and its hand-in zone: how many Yorbcakes have been collected and which
// ones, the on-screen counter, and the zone where all ten are handed in (it sets the session's
// `isYorbcakesColl`).
#include <string>
#include <vector>

#include "runtime/scene/Describe.h"

namespace lt {
class Text;
}

namespace lt::game {

class GameManager;
class ObjectiveManager;

class CollectMemesManager : public Component {
public:
    int memeNumber = 0;            ///< cakes collected, 0–10
    Ref<Text> memeNumberText;      ///< the on-screen counter
    std::vector<int> YorbNoS;      ///< per-cake slots: entry n (1–10) holds n once cake n is collected, else 0
    Ref<GameObject> WarningText;   ///< the warning line (an object with a Text)
    std::string warText = "Collect all memes and Come Back";  ///< the warning at the hand-in zone
    Ref<ObjectiveManager> objectiveManager;  ///< looked up at start
    Ref<GameManager> gameManager;            ///< looked up at start

    void start() override;
    /// Shows the counter; crosses off the cake objective once ten are collected.
    void update() override;
    /// The hand-in zone: with ten cakes the cakes count as handed in, else the warning shows.
    void onTriggerEnter(Collider& other) override;
    /// Leaving the hand-in zone hides its warning again.
    void onTriggerExit(Collider& other) override;

    /// Records cake `number` (1–10) in its slot; the slot array grows to eleven entries if it is
    /// shorter. Other numbers write nothing.
    void recordCake(int number);

    static void describe(Describe<CollectMemesManager>& d);
};

}  // namespace lt::game
