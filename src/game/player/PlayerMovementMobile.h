#pragma once
// Walking with the on-screen joystick and falling under gravity, through the character controller.
#include "runtime/core/Layers.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/scene/Describe.h"
#include "runtime/ui/Controls.h"

namespace lt::game {

class PlayerAudioManager;

class PlayerMovementMobile : public Component {
public:
    Ref<CharacterController> controller;  ///< the player's capsule mover
    float speed = 12;                     ///< units/s at full joystick deflection
    float gravity = -9.8f;                ///< units/s²
    Ref<GameObject> groundCheck;          ///< a point at the player's feet
    float groundDistance = 0.4f;          ///< radius of the ground test sphere
    LayerMask groundMask;                 ///< what counts as ground
    Vec3 velocity{0};                     ///< only y ever changes
    bool isGrounded = false;              ///< this frame's ground test
    bool isPlayerMovementDisable = false; ///< while true nothing happens

    // Looked up at start.
    Ref<Joystick> joystick;
    Ref<PlayerAudioManager> playerAudioManager;

    void start() override;
    void update() override;

    static void describe(Describe<PlayerMovementMobile>& d);
};

}  // namespace lt::game
