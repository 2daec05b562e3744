#pragma once
// The zone that brings an enemy character into play: the player walking in shows the enemy and
// hides another object, on every entry (nothing changes after the first).
#include "runtime/scene/Describe.h"

namespace lt::game {

class TurnOnGrumlo : public Component {
public:
    Ref<GameObject> turnOnEnemy;    ///< level data: the enemy character, inactive until the zone is entered
    Ref<GameObject> turnOffObject;  ///< level data: hidden on entry

    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<TurnOnGrumlo>& d);
};

}  // namespace lt::game
