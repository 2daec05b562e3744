#pragma once
// A hint zone: the player walking in unlocks, in the scene's Hints, every hint this zone names.
// Leaving changes nothing; unlocking twice is the same as once.
#include "runtime/scene/Describe.h"

namespace lt::game {

class Hints;

class HintTrigger : public Component {
public:
    Ref<Hints> hints;           ///< found at start
    bool isBall = false;        ///< unlocks the locker-code hint
    bool isTrainTrack = false;  ///< unlocks the train-track hint
    bool isTrainLever = false;  ///< unlocks the train-lever hint
    bool isAccessCard = false;  ///< unlocks the access-card hint
    bool isFinal = false;       ///< unlocks the final-puzzle hint

    void start() override;
    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<HintTrigger>& d);
};

}  // namespace lt::game
