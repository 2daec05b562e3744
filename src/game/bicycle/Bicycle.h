#pragma once
// The ridden bicycle and its small parts. Everything here reads the keyboard: the axes "Horizontal"
// and "Vertical", the space bar, A and D, and the arrow keys.
// - Bicycle / BikeController: the wheel drive, one physics step at a time: pedalling drives the front
//   wheel, steering turns it, the space bar brakes both; the wheel models follow the wheels' poses.
//   Bicycle runs only while switched on (getting on switches it on); BikeController whenever present.
// - CameraFollow: the riding camera trailing its target.
// - RotateSteering, CopyRotation: the handlebar swinging and a part rolling on A and D.
// - BikeCTR: a simple vehicle moved by the arrow keys through its rigid body.
#include "runtime/physics/Rigidbody.h"
#include "runtime/physics/WheelCollider.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

/// What the two wheel drives share: the step's values and the four steps in order.
class WheelDrive : public Component {
public:
    static constexpr const char* HORIZONTAL = "Horizontal";
    static constexpr const char* VERTICAL = "Vertical";

    float horizontalInput = 0;    ///< steering input of this step, -1..1
    float verticalInput = 0;      ///< pedalling input of this step, -1..1 (negative backwards)
    float currentSteerAngle = 0;  ///< degrees
    float currentbreakForce = 0;  ///< brake torque of this step
    bool isBreaking = false;      ///< the space bar is held
    // Level data.
    float motorForce = 0;         ///< motor torque at full pedalling, N·m
    float breakForce = 0;         ///< brake torque while braking, N·m
    float maxSteerAngle = 30;     ///< steer angle at full steering, degrees
    float topSpeed = 0;           ///< m/s the pedals give no more beyond; 0 = no top speed (0)

    void fixedUpdate() override;

protected:
    struct Wheels {
        WheelCollider* front;
        WheelCollider* rear;
        GameObject* frontModel;
        GameObject* rearModel;
    };
    virtual Wheels wheels() const = 0;
    template <class T>
    static void describeDrive(Describe<T>& d);

private:
    void GetInput();
    void HandleMotor(const Wheels& w);
    void ApplyBreaking(const Wheels& w);
    void HandleSteering(const Wheels& w);
    void UpdateWheels(const Wheels& w);
    static void UpdateSingleWheel(WheelCollider* wheelCollider, GameObject* wheelTransform);
    float pedalShare();
    Ref<Rigidbody> m_body;  // the drive's own body, whose speed topSpeed limits
};

class Bicycle : public WheelDrive {
public:
    Ref<WheelCollider> frontLeftWheelCollider, rearLeftWheelCollider;  ///< driven and steered front; rear
    Ref<GameObject> frontLeftWheelTransform, rearLeftWheelTransform;   ///< the wheel models

    static void describe(Describe<Bicycle>& d);

protected:
    Wheels wheels() const override {
        return {frontLeftWheelCollider.get(), rearLeftWheelCollider.get(), frontLeftWheelTransform.get(), rearLeftWheelTransform.get()};
    }
};

class BikeController : public WheelDrive {
public:
    Ref<WheelCollider> frontWheelCollider, backWheelCollider;
    Ref<GameObject> frontWheelTrans, backWheelTrans;

    static void describe(Describe<BikeController>& d);

protected:
    Wheels wheels() const override {
        return {frontWheelCollider.get(), backWheelCollider.get(), frontWheelTrans.get(), backWheelTrans.get()};
    }
};

class CameraFollow : public Component {
public:
    Vec3 offset{0, 2, -4};      ///< the camera's place in the target's own axes and scale
    Ref<GameObject> target;
    float translateSpeed = 10;  ///< share of the remaining way covered per second
    float rotationSpeed = 10;   ///< share of the remaining turn covered per second

    void fixedUpdate() override;

    static void describe(Describe<CameraFollow>& d);

private:
    void HandleTranslation();
    void HandleRotation();
};

/// The handlebar: swings left while A is held, right while D is held, back otherwise. Per-frame
/// blending, so the swing is quicker at higher frame rates.
class RotateSteering : public Component {
public:
    Quat left{1, 0, 0, 0}, right{1, 0, 0, 0};  ///< recomputed every frame
    Quat reset{1, 0, 0, 0};                    ///< the local rotation at start
    float speed = 0.1f;                        ///< blend factor per frame

    void start() override;
    void update() override;

    static void describe(Describe<RotateSteering>& d);
};

/// A part that rolls about its forward axis while A or D is held and turns back about its up axis
/// afterwards, by a counter that moves in whole turnSpeed steps per frame.
class CopyRotation : public Component {
public:
    float rotations = 0;                  ///< the counter
    Quat defaultRotation{1, 0, 0, 0};     ///< the part's local rotation at start
    int turnSpeed = 1;                    ///< level data: degrees per second and counter step
    Ref<GameObject> wheel;                ///< level data: the part that turns

    void start() override;
    void update() override;

    static void describe(Describe<CopyRotation>& d);
};

/// A simple vehicle: the arrow keys turn it about its z axis and set its body's velocity along its up
/// axis; the velocity is set, never cleared.
class BikeCTR : public Component {
public:
    float m_speed = 5;
    Ref<Rigidbody> m_Rigidbody;

    void start() override;
    void update() override;

    static void describe(Describe<BikeCTR>& d);

private:
    void turn();
};

}  // namespace lt::game
