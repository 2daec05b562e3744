/*
 * Polls the staged walk each frame and, while its index i is 7, starts routines that wait a
 * second, then remove zedrik and this object.
 */
#include "game/enemies/DestroyZedrik.h"

#include "game/enemies/GoTowardsEnemy.h"

namespace lt::game {

void DestroyZedrik::start() { goTowardsEnemy = scene().findObjectOfType<GoTowardsEnemy>(); }

void DestroyZedrik::update() {
    if (goTowardsEnemy && goTowardsEnemy->i == 7) startRoutine(wait());  // once per frame of stage 7
}

Routine DestroyZedrik::wait() {
    co_await seconds(1);
    // Goes first, because the next line destroys this component's own object.
    if (zedrik) scene().destroy(*zedrik);
    scene().destroy(gameObject());
}

void DestroyZedrik::describe(Describe<DestroyZedrik>& d) {
    d.doc("removes zedrik one second after stage 7 of the staged figure walk begins");
    d.field("zedrik", &DestroyZedrik::zedrik, "the character to remove");
}

}  // namespace lt::game
