#pragma once
// CharacterController: the player's capsule mover. It is moved by a displacement per call, slides
// along what it hits, climbs steps and is never pushed by physics; its capsule stays upright whatever
// its object's rotation. Switched off it neither moves nor blocks anything.
#include <cstdint>

#include "runtime/physics/Collider.h"

namespace lt {

/// Which sides of the capsule touched something during the last Move (bits).
enum CollisionFlags : uint8_t {
    kCollisionNone = 0,
    kCollisionSides = 1 << 0,
    kCollisionAbove = 1 << 1,
    kCollisionBelow = 1 << 2,
};

class CharacterController : public Collider {
public:
    float height = 2;         ///< level data: capsule length end to end, local units (2)
    float radius = 0.5f;      ///< level data: capsule radius, local units (0.5)
    Vec3 center{0};           ///< level data: capsule centre in the object's local space (0,0,0)
    float skinWidth = 0.08f;  ///< level data: gap kept to what the capsule touches, metres (0.08)
    float stepOffset = 0.3f;  ///< level data: tallest step climbed while walking, metres (0.3)
    float slopeLimit = 45;    ///< level data: steepest slope walked up, degrees (45)

    /// Moves at once by `displacement` (world, metres): slides along walls, climbs steps up to
    /// stepOffset when it was standing on ground, and stops at what it cannot pass. Does nothing
    /// while switched off or hidden.
    uint8_t Move(Vec3 displacement);
    /// Whether the last Move touched ground below the capsule.
    bool isGrounded() const { return (m_flags & kCollisionBelow) != 0; }
    uint8_t collisionFlags() const { return m_flags; }
    /// The distance actually moved this frame by Move, per second.
    Vec3 velocity() const;

    ColliderShape shape() const override;
    static void describe(Describe<CharacterController>& d);

private:
    uint8_t m_flags = kCollisionNone;
    Vec3 m_movedThisFrame{0};
    int64_t m_moveFrame = -1;
    float m_moveFrameDt = 0;
};

}  // namespace lt
