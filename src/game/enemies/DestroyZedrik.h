#pragma once
// Removes a second character of the staged figure walk one second after stage 7 begins.
#include "runtime/core/Routine.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class GoTowardsEnemy;

class DestroyZedrik : public Component {
public:
    Ref<GoTowardsEnemy> goTowardsEnemy;  ///< the scene's single GoTowardsEnemy (start step)
    Ref<GameObject> zedrik;              ///< level data: the character to remove

    void start() override;
    void update() override;

    static void describe(Describe<DestroyZedrik>& d);

private:
    Routine wait();
};

}  // namespace lt::game
