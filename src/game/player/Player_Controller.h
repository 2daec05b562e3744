#pragma once
// A keyboard-driven physics walker for devices with a keyboard: a rigid body pushed by forces, with
// ground drag, a horizontal speed cap and a jump on a key. Walks along a wired orientation object.
#include <string>

#include "runtime/core/Layers.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class Player_Controller : public Component {
public:
    // Level data.
    float moveSpeed = 0;          ///< walking force scale and horizontal speed cap, units/s
    float groundDrag = 0;         ///< linear drag while grounded
    float jumpForce = 0;          ///< jump impulse
    float jumpCooldown = 0;       ///< seconds before the next jump may start
    float airMultiplier = 0;      ///< force factor in the air
    std::string jumpKey = "Space";///< the jump key's name
    float playerHeight = 0;       ///< body height, for the ground ray
    LayerMask whatIsGround;       ///< what counts as ground
    Ref<GameObject> orientation;  ///< its forward and right steer the walk

    // Per frame / step.
    bool readyToJump = true;
    bool grounded = false;
    float horizontalInput = 0, verticalInput = 0;
    Vec3 moveDirection{0};
    Ref<Rigidbody> rb;            ///< the body on this object, looked up at start

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void ResetJump() { readyToJump = true; }

    static void describe(Describe<Player_Controller>& d);

private:
    void Jump();
};

}  // namespace lt::game
