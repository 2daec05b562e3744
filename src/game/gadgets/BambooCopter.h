#pragma once
// The flying copter: hovers where the level puts it, bobbing on the real-time clock so that every
// copter bobs in step, paused game or not.
#include "runtime/scene/Describe.h"

namespace lt::game {

class BambooCopter : public Component {
public:
    // Level data, in this order.
    float horizontalSpeed = 0;  ///< sideways offset rate: stands horizontalSpeed × step length along world x
    float verticalSpeed = 1;    ///< bobbing rate, radians per real second
    float amplitude = 0.5f;     ///< bobbing height above and below the start, units
    Vec3 originalPos{0};        ///< world position at start
    Vec3 tempPosition{0};       ///< position of the current physics step

    void start() override;
    void fixedUpdate() override;

    static void describe(Describe<BambooCopter>& d);
};

}  // namespace lt::game
