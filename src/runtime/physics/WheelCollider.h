#pragma once
// WheelCollider: one wheel of a vehicle, on a child object of the vehicle's Rigidbody. The wheel hangs
// from its object's position straight down along the body's down axis and rolls along the body's
// forward axis. Every wheel of one body forms one vehicle; a vehicle with two wheels (a bicycle) is
// held upright by physics, since it could not stand on its own.
#include "runtime/physics/Collider.h"

namespace lt {

class WheelCollider : public Collider {
public:
    float radius = 0.5f;              ///< level data: wheel radius, metres (0.5)
    float suspensionDistance = 0.3f;  ///< level data: suspension travel below the wheel's object, metres (0.3)
    float spring = 35000;             ///< level data: suspension spring, newtons per metre (35000)
    float damper = 4500;              ///< level data: suspension damper, newton-seconds per metre (4500)
    float motorTorque = 0;            ///< newton-metres; positive drives forward
    float brakeTorque = 0;            ///< newton-metres, positive
    float steerAngle = 0;             ///< degrees about the body's up axis; positive turns right

    /// The wheel's world position (centre, on its suspension) and rotation (steer and roll). Without a
    /// vehicle yet, the wheel's object's pose.
    void GetWorldPose(Vec3& pos, Quat& rot) const;
    /// Whether the wheel touched ground in the last physics step.
    bool isGrounded() const { return m_grounded; }

    ColliderShape shape() const override { return {}; }
    static void describe(Describe<WheelCollider>& d);

    /// Set by physics after each step.
    void setPose(Vec3 pos, Quat rot, bool grounded) {
        m_pos = pos;
        m_rot = rot;
        m_posed = true;
        m_grounded = grounded;
    }

private:
    Vec3 m_pos{0};
    Quat m_rot{1, 0, 0, 0};
    bool m_posed = false;
    bool m_grounded = false;
};

}  // namespace lt
