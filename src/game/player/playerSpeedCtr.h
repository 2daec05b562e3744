#pragma once
// A zone that sets the walking speed of the player who enters it; leaving changes nothing.
#include "runtime/scene/Describe.h"

namespace lt::game {

class playerSpeedCtr : public Component {
public:
    float playerSpeed = 0;  ///< the walking speed the zone sets

    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<playerSpeedCtr>& d);
};

}  // namespace lt::game
