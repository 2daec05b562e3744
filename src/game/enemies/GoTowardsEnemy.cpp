#include "game/enemies/GoTowardsEnemy.h"

#include <algorithm>

#include "runtime/core/Time.h"

namespace lt::game {

GameObject* GoTowardsEnemy::point(int index) const {
    return index >= 0 && index < static_cast<int>(points.size()) ? points[static_cast<size_t>(index)].get() : nullptr;
}

void GoTowardsEnemy::update() {
    // The point measured is the stage's own index, one beyond the point glided to; a stage past the
    // end of the list leaves the parameter as it was.
    if (isMoving && enemy && deadbodyAnimator)
        if (GameObject* p = point(i))
            deadbodyAnimator->SetBool("isMoving", glm::distance(enemy->transform().position(), p->transform().position()) > 0.1f);
    if (i < 1 || i > 8) return;
    glideTowards(i - 1);
    if (i == 1) isMoving = true;
    else if (i == 6) isMoving = false;
    else if (i == 7) startRoutine(WaitAndDest());  // every frame: the first to finish removes both
}

void GoTowardsEnemy::glideTowards(int index) {
    GameObject* p = point(index);
    if (!enemy || !p) return;
    Transform& t = enemy->transform();
    const float f = std::clamp(time * Component::time().deltaTime, 0.0f, 1.0f);
    t.setPosition(glm::mix(t.position(), p->transform().position(), f));
}

Routine GoTowardsEnemy::WaitAndDest() {
    co_await seconds(1);
    if (enemy) scene().destroy(*enemy);
    scene().destroy(gameObject());
}

void GoTowardsEnemy::describe(Describe<GoTowardsEnemy>& d) {
    d.doc("staged figure walk: the figure glides to the point of the stage its zones set");
    d.field("points", &GoTowardsEnemy::points, "the stage points, at least 8");
    d.field("enemy", &GoTowardsEnemy::enemy, "the figure that is moved");
    d.field("time", &GoTowardsEnemy::time, "fraction of the remaining way covered per second (0)");
    d.field("i", &GoTowardsEnemy::i, "the current stage (0: waiting)");
    d.field("isMoving", &GoTowardsEnemy::isMoving, "\"isMoving\" is updated each frame (false)");
    d.field("deadbodyAnimator", &GoTowardsEnemy::deadbodyAnimator, "the figure's Animator with \"isMoving\"");
}

}  // namespace lt::game
