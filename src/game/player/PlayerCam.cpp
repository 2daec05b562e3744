/*
 * Locks the cursor at start, then adds each frame's mouse axes to two running angles. These are
 * written as absolute world rotations, so changes made to the rotation elsewhere don't last past
 * the next update.
 */
#include "game/player/PlayerCam.h"

#include <algorithm>

#include "runtime/core/Engine.h"
#include "runtime/input/Input.h"

namespace lt::game {

void PlayerCam::start() {
    if (Input* input = service<Input>()) input->setCursorLocked(true);
}

void PlayerCam::update() {
    const Input* input = service<Input>();
    if (!input) return;
    const float dt = time().deltaTime;
    const float mx = input->getAxisRaw("Mouse X") * 8 * dt * sensX;
    const float my = input->getAxisRaw("Mouse Y") * 8 * dt * sensY;
    // A positive Mouse Y lowers the pitch, which tilts the view up; the clamp keeps it from
    // tipping over backwards.
    xRotation = std::clamp(xRotation - my, -90.0f, 90.0f);
    yRotation += mx;
    transform().setRotation(eulerToQuat({xRotation, yRotation, 0}));
    // Yaw alone, so that the body stays upright when the view tilts.
    if (orientation) orientation->transform().setRotation(eulerToQuat({0, yRotation, 0}));
}

void PlayerCam::describe(Describe<PlayerCam>& d) {
    d.doc("pointer look: Mouse X turns, Mouse Y tilts");
    d.field("sensX", &PlayerCam::sensX, "horizontal sensitivity (0)");
    d.field("sensY", &PlayerCam::sensY, "vertical sensitivity (0)");
    d.field("orientation", &PlayerCam::orientation, "the body whose yaw follows the look");
}

}  // namespace lt::game
