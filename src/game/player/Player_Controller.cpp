/*
 * Walks a rigidbody by forces. update samples the ground and the keys, starts jumps, caps the
 * speed and sets the drag; fixedUpdate turns the latest sampled input into a force. The two share
 * grounded and the input axes, so a physics step works with the values of the last update. Without
 * a Rigidbody neither moves anything.
 */
#include "game/player/Player_Controller.h"

#include "runtime/core/Engine.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Physics.h"

namespace lt::game {

namespace {
// The ground ray reaches this far below the body's half height.
constexpr float kGroundRayMargin = 0.3f;
// The walking force per unit of moveSpeed.
constexpr float kForcePerSpeed = 10;
}  // namespace

void Player_Controller::start() {
    rb = getComponent<Rigidbody>();
    // Otherwise contacts and forces could tip the body over.
    if (rb) rb->freezeRotation = true;
    readyToJump = true;
}

void Player_Controller::update() {
    Physics* physics = service<Physics>();
    RaycastHit hit;
    // The ray starts at the object's position, taken as mid-body: a playerHeight of 2 gives a
    // reach of 1.3. Without physics the body is never grounded.
    grounded = physics && physics->raycast(transform().position(), -kUp, playerHeight * 0.5f + kGroundRayMargin, whatIsGround, hit);

    const Input* input = service<Input>();
    horizontalInput = input ? input->getAxisRaw("Horizontal") : 0;
    verticalInput = input ? input->getAxisRaw("Vertical") : 0;
    // Held, not just pressed: holding the key jumps again as soon as the cooldown has passed.
    if (input && input->getKey(jumpKey) && readyToJump && grounded) {
        // Cleared before the cooldown starts: the ray can still reach the ground just after
        // take-off, and a held key would jump again.
        readyToJump = false;
        Jump();
        invoke(&Player_Controller::ResetJump, jumpCooldown);
    }

    if (!rb) return;
    const Vec3 v = rb->velocity();
    // Only the horizontal speed is capped, so jumps and falls keep theirs. With moveSpeed 5, a
    // velocity of (6, 3, 8) has a flat length of 10 and becomes (3, 3, 4).
    const Vec3 flat{v.x, 0, v.z};
    if (glm::length(flat) > moveSpeed) {
        const Vec3 capped = glm::normalize(flat) * moveSpeed;
        rb->setVelocity({capped.x, v.y, capped.z});
    }
    // No drag in the air, where it would slow the fall too.
    rb->drag = grounded ? groundDrag : 0;
}

void Player_Controller::fixedUpdate() {
    if (!rb) return;
    const Transform* o = orientation ? &orientation->transform() : nullptr;
    moveDirection = o ? o->forward() * verticalInput + o->right() * horizontalInput : Vec3(0);
    const float len = glm::length(moveDirection);
    // Scaled to length 1 so that diagonals push no harder; the threshold avoids dividing by zero
    // when no key is held.
    const Vec3 d = len > 1e-5f ? moveDirection / len : Vec3(0);
    const float factor = grounded ? 1 : airMultiplier;
    // With moveSpeed 7 the force is 70 on the ground, and 28 in the air at an airMultiplier of
    // 0.4.
    rb->AddForce(d * moveSpeed * kForcePerSpeed * factor, ForceMode::Force);
}

void Player_Controller::Jump() {
    if (!rb) return;
    const Vec3 v = rb->velocity();
    // Clearing the vertical speed first gives each jump the same lift, whatever the body was doing
    // before.
    rb->setVelocity({v.x, 0, v.z});
    rb->AddForce(transform().up() * jumpForce, ForceMode::Impulse);
}

void Player_Controller::describe(Describe<Player_Controller>& d) {
    d.doc("a keyboard physics walker: forces, ground drag, speed cap, jump");
    d.field("moveSpeed", &Player_Controller::moveSpeed, "force scale and speed cap, units/s (0)");
    d.field("groundDrag", &Player_Controller::groundDrag, "drag while grounded (0)");
    d.field("jumpForce", &Player_Controller::jumpForce, "jump impulse (0)");
    d.field("jumpCooldown", &Player_Controller::jumpCooldown, "seconds between jumps (0)");
    d.field("airMultiplier", &Player_Controller::airMultiplier, "force factor in the air (0)");
    d.field("jumpKey", &Player_Controller::jumpKey, "the jump key (\"Space\")");
    d.field("playerHeight", &Player_Controller::playerHeight, "body height for the ground ray (0)");
    d.field("whatIsGround", &Player_Controller::whatIsGround, "layers that count as ground");
    d.field("orientation", &Player_Controller::orientation, "the object whose forward and right steer the walk");
}

}  // namespace lt::game
