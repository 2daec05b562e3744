#pragma once
// The sight-cone chaser's cone of vision. Five times a second it asks whether the player stands in a
// cone in front of this object, within `radius`, with nothing on the obstruction layers in between,
// and publishes the answer in `canSeePlayer` for EnemyAi to read.
#include "runtime/core/Routine.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class FieldOfView : public Component {
public:
    float radius = 0;           ///< level data: reach of the cone, metres
    float angle = 0;            ///< level data: full opening angle, degrees (half of it on either side)
    LayerMask targetMask;       ///< level data: layers the player is looked for on
    LayerMask obstructionMask;  ///< level data: layers that block the view
    bool canSeePlayer = false;  ///< the last test's answer, at most 0.2 s old

    void start() override;
    /// One cone test; judges only the first collider the overlap query reports.
    void FieldOfViewCheck();

    static void describe(Describe<FieldOfView>& d);

private:
    Routine FOVRoutine();
};

}  // namespace lt::game
