#pragma once
// Rigidbody: makes its object (and the colliders below it) a moving physics body.
#include <memory>

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/scene/Describe.h"

namespace lt {

namespace detail {
struct BodyImpl;
}

/// How AddForce and AddTorque treat their argument.
enum class ForceMode {
    Force,           ///< newtons, continuous: applied over the next physics step (× step time / mass)
    Acceleration,    ///< m/s², continuous, ignores mass
    Impulse,         ///< newton-seconds, at once (/ mass)
    VelocityChange,  ///< m/s, at once, ignores mass
};

/// A dynamic body is moved by physics and writes its pose to its transform after every physics step;
/// a pose the game writes to its transform moves the body there (keeping its velocity). A kinematic
/// body follows its transform and pushes dynamic bodies out of the way. Field changes take effect at
/// the next physics step.
class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1;              ///< level data: kilograms (1)
    bool isKinematic = false;    ///< level data: follows its transform instead of physics (false)
    bool useGravity = true;      ///< level data: gravity pulls it (true)
    float drag = 0;              ///< level data: linear drag per second, v × (1 − drag·dt) each step (0)
    float angularDrag = 0.05f;   ///< level data: angular drag per second (0.05)
    bool freezeRotation = false; ///< level data: physics never turns it (false)

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    /// Radians per second about each world axis.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    /// Whether physics has put the body to sleep (it rests and costs nothing).
    bool isSleeping() const;
    /// Wakes a sleeping body.
    void WakeUp();

    void onEnable() override;
    void onDisable() override;
    static void describe(Describe<Rigidbody>& d);

    /// The physics service's side of the body (opaque outside src/runtime/physics).
    detail::BodyImpl& impl() const { return *m_impl; }

private:
    std::unique_ptr<detail::BodyImpl> m_impl;
};

}  // namespace lt
