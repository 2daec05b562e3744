#include "game/player/FirstPersonMobileController.h"

#include <algorithm>

#include "runtime/core/Engine.h"
#include "runtime/input/Input.h"

namespace lt::game {

void FirstPersonMobileController::start() {
    rightFingerId = -1;
    const Input* input = service<Input>();
    halfScreenWidth = static_cast<float>((input ? input->screenWidth() : 0) / 2);
}

// Switched off (the keypad does so while it is open), the look sees none of the fingers' ends: a look
// finger that lifted meanwhile would keep the slot for good, and no drag would turn the view again.
void FirstPersonMobileController::onDisable() {
    rightFingerId = -1;
    lookInput = Vec2(0);
}

void FirstPersonMobileController::update() {
    if (isCamDisable) return;
    const Input* input = service<Input>();
    if (!input) return;
    // The window can change its size (a phone turned, a browser window resized): the halves follow it.
    halfScreenWidth = static_cast<float>(input->screenWidth() / 2);
    // A look finger the platform no longer reports has gone without an end this look could see.
    if (rightFingerId != -1 && !input->findTouch(rightFingerId)) rightFingerId = -1;
    const float dt = time().deltaTime;
    for (const Touch& t : input->touches()) {
        const bool isLook = t.fingerId == rightFingerId;
        switch (t.phase) {
            case TouchPhase::Began: {
                // Strictly right of the middle column (left of it in the left-handed layout), and only
                // while no finger owns the look. A new look finger starts still: the last finger's last
                // drag would turn the view again.
                const bool onLookSide = lookOnLeft ? t.position.x < halfScreenWidth : t.position.x > halfScreenWidth;
                if (onLookSide && rightFingerId == -1) {
                    rightFingerId = t.fingerId;
                    lookInput = Vec2(0);
                }
                break;
            }
            case TouchPhase::Moved:
                if (isLook) {
                    const float tilt = cameraSensitivityY < 0 ? cameraSensitivity : cameraSensitivityY;
                    lookInput = Vec2(t.deltaPosition.x * cameraSensitivity, t.deltaPosition.y * tilt * (invertLook ? -1.0f : 1.0f)) * dt;
                }
                break;
            case TouchPhase::Stationary:
                if (isLook) lookInput = Vec2(0);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (isLook) rightFingerId = -1;
                break;
        }
    }
    if (rightFingerId == -1) return;
    // Dragging up (screen y grows upward) tilts the view up, that is toward negative pitch.
    cameraPitch = std::clamp(cameraPitch - lookInput.y, -90.0f, 90.0f);
    if (cameraTransform) cameraTransform->transform().setLocalRotation(eulerToQuat({cameraPitch, 0, 0}));
    transform().setLocalRotation(transform().localRotation() * eulerToQuat({0, lookInput.x, 0}));
}

void FirstPersonMobileController::describe(Describe<FirstPersonMobileController>& d) {
    d.doc("touch look: a finger on the right half turns the body and tilts the camera");
    d.field("cameraTransform", &FirstPersonMobileController::cameraTransform, "the camera object (pitch)");
    d.field("cameraSensitivity", &FirstPersonMobileController::cameraSensitivity, "look sensitivity (5)");
    d.field("cameraSensitivityY", &FirstPersonMobileController::cameraSensitivityY, "the tilt's sensitivity; below 0 as cameraSensitivity (-1)");
    d.field("invertLook", &FirstPersonMobileController::invertLook, "dragging up tilts the view down (false)");
    d.field("lookOnLeft", &FirstPersonMobileController::lookOnLeft, "the look takes fingers on the left half of the screen (false)");
    d.field("isCamDisable", &FirstPersonMobileController::isCamDisable, "look switched off (false)");
    d.state("rightFingerId", &FirstPersonMobileController::rightFingerId, "the look finger, -1 when none");
    d.state("halfScreenWidth", &FirstPersonMobileController::halfScreenWidth, "half the screen width, pixels (follows the window)");
    d.state("lookInput", &FirstPersonMobileController::lookInput, "this frame's look, degrees");
    d.state("cameraPitch", &FirstPersonMobileController::cameraPitch, "the camera's pitch, degrees, positive tilts down");
}

}  // namespace lt::game
