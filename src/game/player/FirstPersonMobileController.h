#pragma once
// Touch look: one finger dragged on the right half of the screen turns the body (yaw) and tilts the
// camera (pitch, −90…90). The first finger to go down there owns the look until it lifts. The
// settings may give the tilt a sensitivity of its own, turn it upside down, and move the look to the
// left half (the left-handed layout).
#include "runtime/scene/Describe.h"

namespace lt::game {

class FirstPersonMobileController : public Component {
public:
    Ref<GameObject> cameraTransform;  ///< the camera whose local rotation carries the pitch
    float cameraSensitivity = 5;      ///< degrees per pixel per second of drag (settings write it)
    float cameraSensitivityY = -1;    ///< the same for the tilt; below 0: as cameraSensitivity (settings write it)
    bool invertLook = false;          ///< dragging up tilts the view down (settings write it)
    bool lookOnLeft = false;          ///< the look takes fingers on the left half (the left-handed layout)
    int rightFingerId = -1;           ///< the look finger, −1 when none
    float halfScreenWidth = 0;        ///< half the screen width in whole pixels, followed every frame
    Vec2 lookInput{0};                ///< this frame's look, degrees: x turns the body, y comes off the pitch
    float cameraPitch = 0;            ///< degrees, positive tilts down; within −90…90
    bool isCamDisable = false;        ///< while true nothing happens

    void start() override;
    void update() override;
    /// Frees the look finger's slot: its end would go unseen while the look is off.
    void onDisable() override;

    static void describe(Describe<FirstPersonMobileController>& d);
};

}  // namespace lt::game
