#pragma once
// The staged figure walk: a figure glides, one stage at a time, towards the point of the stage that
// the player's last stage zone (ToNextPoint) set. One second after stage 7 begins the figure and this
// object are removed.
#include <vector>

#include "runtime/anim/Animator.h"
#include "runtime/core/Routine.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class GoTowardsEnemy : public Component {
public:
    std::vector<Ref<GameObject>> points;  ///< level data: the stage points, at least 8
    Ref<GameObject> enemy;                ///< level data: the figure that is moved
    float time = 0;                       ///< level data: fraction of the remaining way covered per second
    int i = 0;                            ///< the current stage; 0 waits (set by the stage zones)
    bool isMoving = false;                ///< whether "isMoving" is updated each frame (false)
    Ref<Animator> deadbodyAnimator;       ///< level data: the figure's animator ("isMoving")

    void update() override;

    static void describe(Describe<GoTowardsEnemy>& d);

private:
    GameObject* point(int index) const;
    void glideTowards(int index);
    Routine WaitAndDest();
};

}  // namespace lt::game
