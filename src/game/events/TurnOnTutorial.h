#pragma once
// A one-shot zone: the player walking in switches an object on, and the zone is gone.
#include "runtime/scene/Describe.h"

namespace lt::game {

class TurnOnTutorial : public Component {
public:
    Ref<GameObject> TurnOnTut;  ///< level data: what the zone switches on

    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<TurnOnTutorial>& d);
};

}  // namespace lt::game
