#pragma once
// A one-shot stage zone of the staged figure walk: the player entering it sets the stage `no`, asks
// its PlaySound (if any) for a sound, and the zone removes itself.
#include "game/interaction/PlaySound.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class GoTowardsEnemy;

class ToNextPoint : public Component {
public:
    Ref<GoTowardsEnemy> goTowardsEnemy;  ///< the scene's single GoTowardsEnemy (start step)
    int no = 0;                          ///< level data: the stage this zone starts
    Ref<PlaySound> playSound;            ///< level data: plays a sound at its place; may be empty

    void start() override;
    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<ToNextPoint>& d);
};

}  // namespace lt::game
