/*
 * Moves the player in two steps each frame: the joystick's walk along the body's own axes, then
 * the fall gathered in velocity. The ground test comes first, because it decides whether the
 * fall's speed is reset before gravity adds to it. Joystick and footstep audio are looked up once
 * at start, and each may be absent.
 */
#include "game/player/PlayerMovementMobile.h"

#include "game/interaction/PlayerAudioManager.h"
#include "runtime/core/Engine.h"
#include "runtime/physics/Physics.h"

namespace lt::game {

void PlayerMovementMobile::start() {
    joystick = scene().findObjectOfType<Joystick>();
    playerAudioManager = scene().findObjectOfType<PlayerAudioManager>();
}

void PlayerMovementMobile::update() {
    // This skips gravity as well as walking; velocity keeps its value until the flag is cleared.
    if (isPlayerMovementDisable) return;
    const float dt = time().deltaTime;
    // Without physics or a groundCheck the player counts as airborne, so the fall's speed is never
    // reset here.
    if (Physics* physics = service<Physics>(); physics && groundCheck)
        isGrounded = physics->checkSphere(groundCheck->transform().position(), groundDistance, groundMask);
    else
        isGrounded = false;
    // Keeps the controller pressed onto the ground.
    if (isGrounded && velocity.y < 0) velocity.y = -2;
    const float h = joystick ? joystick->Horizontal : 0;
    const float v = joystick ? joystick->Vertical : 0;
    // At speed 12, full forward deflection and a frame of 0.02 s, this moves 0.24 units.
    if (controller) controller->Move((transform().right() * h + transform().forward() * v) * speed * dt);
    // The frame time enters twice, here for the speed and below for the distance: from -2, a frame
    // of 0.02 s gives -2.196 and a drop of about 0.044 units.
    velocity.y += gravity * dt;
    if (controller) controller->Move(velocity * dt);
    // Signed on purpose: walking only backward or only to the left plays no footsteps.
    if (playerAudioManager) playerAudioManager->isWalking = v > 0.1f || h > 0.1f;
}

void PlayerMovementMobile::describe(Describe<PlayerMovementMobile>& d) {
    d.doc("joystick walking and gravity through the character controller");
    d.field("controller", &PlayerMovementMobile::controller, "the player's CharacterController");
    d.field("speed", &PlayerMovementMobile::speed, "units/s at full deflection (12)");
    d.field("gravity", &PlayerMovementMobile::gravity, "units/s² (-9.8)");
    d.field("groundCheck", &PlayerMovementMobile::groundCheck, "a point at the player's feet");
    d.field("groundDistance", &PlayerMovementMobile::groundDistance, "ground test radius (0.4)");
    d.field("groundMask", &PlayerMovementMobile::groundMask, "layers that count as ground");
    d.state("velocity", &PlayerMovementMobile::velocity, "the fall's velocity, units/s (only y changes)");
    d.state("isGrounded", &PlayerMovementMobile::isGrounded, "this frame's ground test");
    d.field("isPlayerMovementDisable", &PlayerMovementMobile::isPlayerMovementDisable, "walking switched off (false)");
}

}  // namespace lt::game
