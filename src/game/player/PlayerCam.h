#pragma once
// Pointer look for devices with a mouse: "Mouse X" turns, "Mouse Y" tilts.
#include "runtime/scene/Describe.h"

namespace lt::game {

class PlayerCam : public Component {
public:
    float sensX = 0, sensY = 0;    ///< horizontal and vertical sensitivity
    Ref<GameObject> orientation;   ///< the body whose yaw follows the look
    float xRotation = 0;           ///< pitch, degrees, −90…90
    float yRotation = 0;           ///< yaw, degrees, unbounded

    void start() override;
    void update() override;

    static void describe(Describe<PlayerCam>& d);
};

}  // namespace lt::game
