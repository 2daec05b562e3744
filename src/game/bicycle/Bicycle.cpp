/*
 * Turns keyboard input into motion for the ridden bicycle, its camera and its moving parts. Each
 * physics step WheelDrive takes the wheels from its subclass through wheels(), reads the input,
 * sets motor, brake and steering, and then moves the wheel models; Bicycle and BikeController
 * supply only the wheels and their descriptions. The camera also moves per physics step, while the
 * handlebar, the rolling part and the arrow-key vehicle act per frame. RotateSteering and
 * CopyRotation record their rest rotation in start(), which must run before update() returns them
 * to it.
 */
#include "game/bicycle/Bicycle.h"

#include <algorithm>

#include "game/bicycle/Riding.h"
#include "runtime/core/Time.h"
#include "runtime/input/Input.h"

namespace lt::game {

namespace {
// Without an input service each key reads as released, so the parts go back to rest or stay put.
bool key(const Component& c, std::string_view name) {
    const Input* input = c.service<Input>();
    return input && input->getKey(name);
}
}  // namespace

// GetInput() has to come first, as motor, brake and steering work from the values it stores. The
// wheels are looked up once and the same set is handed to each stage.
void WheelDrive::fixedUpdate() {
    const Wheels w = wheels();
    GetInput();
    HandleMotor(w);
    HandleSteering(w);
    UpdateWheels(w);
}

void WheelDrive::GetInput() {
    const Input* input = service<Input>();
    horizontalInput = input ? input->getAxis(HORIZONTAL) : 0;
    verticalInput = input ? input->getAxis(VERTICAL) : 0;
    isBreaking = input && input->getKey("Space");
}

// Only the front wheel is driven; the brake is set every step, so it lets go with the space bar.
void WheelDrive::HandleMotor(const Wheels& w) {
    // For example, motorForce 100 at half pedalling with the full share gives 50; a negative input
    // drives the wheel backwards.
    if (w.front) w.front->motorTorque = motorForce * verticalInput * pedalShare();
    currentbreakForce = isBreaking ? breakForce : 0;
    ApplyBreaking(w);
}

// Without a top speed the motor pushes for as long as the rider pedals, and a bicycle on a long street
// gains speed for ever. Within the last metre per second below topSpeed the push fades out, so the
// bicycle settles at it instead of jerking on and off; rolling back pedals freely again.
float WheelDrive::pedalShare() {
    // Also leaves early when nobody pedals, as the torque is then zero whatever the share.
    if (topSpeed <= 0 || verticalInput == 0) return 1;
    // Looked up only once a top speed matters, and again on later steps while none is found;
    // without a body there is no speed to limit by.
    if (!m_body) m_body = getComponent<Rigidbody>();
    if (!m_body) return 1;
    // Speed in the direction being pedalled: the sign flips for backward pedalling, so topSpeed
    // limits both ways alike.
    const float along = glm::dot(m_body->velocity(), transform().forward()) * (verticalInput > 0 ? 1.0f : -1.0f);
    // With topSpeed 8, a speed of 7 or less gives 1, 7.6 gives 0.4, and 8 or more gives 0. The
    // lower bound keeps the motor from pushing against the ride above top speed; the upper one
    // keeps rolling the other way (-2 would give 10) from multiplying the torque.
    return std::clamp(topSpeed - along, 0.0f, 1.0f);
}

// Each wheel gets the full torque; it is not shared out between them. Zero is written too, which
// is what releases the brake.
void WheelDrive::ApplyBreaking(const Wheels& w) {
    if (w.front) w.front->brakeTorque = currentbreakForce;
    if (w.rear) w.rear->brakeTorque = currentbreakForce;
}

void WheelDrive::HandleSteering(const Wheels& w) {
    // Follows the axis directly with no easing of its own: 30 degrees at an input of -0.5 gives
    // -15.
    currentSteerAngle = maxSteerAngle * horizontalInput;
    if (w.front) w.front->steerAngle = currentSteerAngle;
}

void WheelDrive::UpdateWheels(const Wheels& w) {
    UpdateSingleWheel(w.front, w.frontModel);
    UpdateSingleWheel(w.rear, w.rearModel);
}

void WheelDrive::UpdateSingleWheel(WheelCollider* wheelCollider, GameObject* wheelTransform) {
    // A wheel without a model, or a model without a wheel, is skipped, and the other pair still
    // updates.
    if (!wheelCollider || !wheelTransform) return;
    Vec3 pos;
    Quat rot;
    // Fills both values from the collider, and they replace the model's rotation and position
    // outright, so a turn given to the model elsewhere does not last past the next step.
    wheelCollider->GetWorldPose(pos, rot);
    wheelTransform->transform().setRotation(rot);
    wheelTransform->transform().setPosition(pos);
}

// Defined in this source file, so the describe() functions that use it belong here too; elsewhere
// the template would have no body to instantiate.
template <class T>
void WheelDrive::describeDrive(Describe<T>& d) {
    d.field("motorForce", &T::motorForce, "motor torque on the front wheel at full pedalling, N·m (0)");
    d.field("breakForce", &T::breakForce, "brake torque on both wheels while the space bar is held, N·m (0)");
    d.field("maxSteerAngle", &T::maxSteerAngle, "front wheel steer angle at full steering, degrees (30)");
    d.field("topSpeed", &T::topSpeed, "speed the pedals give no more beyond, m/s; 0 = none (0)");
}

void Bicycle::describe(Describe<Bicycle>& d) {
    d.doc("the ridden bicycle's wheel drive (keyboard axes and space bar), running only while switched on");
    describeDrive(d);
    d.field("frontLeftWheelCollider", &Bicycle::frontLeftWheelCollider, "the driven and steered front wheel");
    d.field("rearLeftWheelCollider", &Bicycle::rearLeftWheelCollider, "the rear wheel");
    d.field("frontLeftWheelTransform", &Bicycle::frontLeftWheelTransform, "the front wheel model");
    d.field("rearLeftWheelTransform", &Bicycle::rearLeftWheelTransform, "the rear wheel model");
}

void BikeController::describe(Describe<BikeController>& d) {
    d.doc("a wheel drive (keyboard axes and space bar) with its wheels named front and back");
    describeDrive(d);
    d.field("frontWheelCollider", &BikeController::frontWheelCollider, "the driven and steered front wheel");
    d.field("backWheelCollider", &BikeController::backWheelCollider, "the back wheel");
    d.field("frontWheelTrans", &BikeController::frontWheelTrans, "the front wheel model");
    d.field("backWheelTrans", &BikeController::backWheelTrans, "the back wheel model");
}

void CameraFollow::fixedUpdate() {
    if (!target) return;
    // Moves first, so that the turn is worked out from the camera's new place.
    HandleTranslation();
    HandleRotation();
}

void CameraFollow::HandleTranslation() {
    // The offset goes through the target's whole transform, so the goal swings round with the
    // target as it turns.
    const Vec3 goal = target->transform().transformPoint(offset);
    // At speed 10 and a step of 0.02 s, t is 0.2: a fifth of the remaining way, leaving about a
    // third after five steps. The clamp stops a long step from overshooting the goal.
    const float t = std::clamp(translateSpeed * time().deltaTime, 0.0f, 1.0f);
    transform().setPosition(glm::mix(transform().position(), goal, t));
}

void CameraFollow::HandleRotation() {
    const Vec3 dir = target->transform().position() - transform().position();
    // With the camera on top of the target there is no direction to normalise, so it keeps its
    // rotation.
    if (glm::length(dir) < 1e-6f) return;
    // Built from the world's up axis, so the camera does not take on the target's lean.
    const Quat goal = glm::quatLookAtLH(glm::normalize(dir), kUp);
    const float t = std::clamp(rotationSpeed * time().deltaTime, 0.0f, 1.0f);
    transform().setRotation(blendRotation(transform().rotation(), goal, t));
}

void CameraFollow::describe(Describe<CameraFollow>& d) {
    d.doc("the riding camera: eases to offset in the target's space and turns toward the target, each physics step");
    d.field("offset", &CameraFollow::offset, "the camera's place in the target's own axes and scale ([0, 2, -4])");
    d.field("target", &CameraFollow::target, "the object followed");
    d.field("translateSpeed", &CameraFollow::translateSpeed, "share of the remaining way covered per second (10)");
    d.field("rotationSpeed", &CameraFollow::rotationSpeed, "share of the remaining turn covered per second (10)");
}

void RotateSteering::start() { reset = transform().localRotation(); }

// A wins over D.
void RotateSteering::update() {
    // These are complete local rotations, not offsets from reset, so the swung poses are the same
    // whatever the rest pose is.
    left = eulerToQuat({-10, -30, 10});
    right = eulerToQuat({-10, 30, -10});
    const Quat goal = key(*this, "A") ? left : key(*this, "D") ? right : reset;
    transform().setLocalRotation(blendRotation(transform().localRotation(), goal, speed));
}

void RotateSteering::describe(Describe<RotateSteering>& d) {
    d.doc("the handlebar: swings left on A, right on D, back otherwise, blending by speed each frame");
    d.field("speed", &RotateSteering::speed, "blend factor per frame (0.1)");
}

void CopyRotation::start() {
    if (wheel) defaultRotation = wheel->transform().localRotation();
}

// The counter moves by whole turnSpeed steps while the turn is scaled by the frame time. With
// turnSpeed 1 the counter comes back to ±1 and the part snaps to its rest; with larger whole steps it
// lands on 0 and the part stays where the up-axis turns left it.
void CopyRotation::update() {
    if (!wheel) return;
    Transform& t = wheel->transform();
    // Degrees for this frame: turnSpeed 1 at 60 frames per second gives about 0.017, while the
    // counter moves by a whole 1.
    const float step = time().deltaTime * static_cast<float>(turnSpeed);
    // Multiplying on the right turns the part about its own axis as it currently lies, not about
    // its parent's.
    const auto turn = [&t](Vec3 axis, float degrees) { t.setLocalRotation(t.localRotation() * glm::angleAxis(glm::radians(degrees), axis)); };
    // With turnSpeed 1, three frames of A bring the counter to -3. After release it goes to -2,
    // then -1; neither bound matches -1, so the next frame restores defaultRotation and sets 0. A
    // is tested first and wins over D.
    if (key(*this, "A")) {
        turn(kForward, -step);
        rotations -= static_cast<float>(turnSpeed);
    } else if (key(*this, "D")) {
        turn(kForward, step);
        rotations += static_cast<float>(turnSpeed);
    } else if (rotations < -1) {
        turn(kUp, step);
        rotations += static_cast<float>(turnSpeed);
    } else if (rotations > 1) {
        turn(kUp, -step);
        rotations -= static_cast<float>(turnSpeed);
    } else if (rotations != 0) {
        t.setLocalRotation(defaultRotation);
        rotations = 0;
    }
}

void CopyRotation::describe(Describe<CopyRotation>& d) {
    d.doc("a part that rolls on A and D and turns back afterwards");
    d.field("turnSpeed", &CopyRotation::turnSpeed, "degrees per second and counter step (1)");
    d.field("wheel", &CopyRotation::wheel, "the part that turns");
}

void BikeCTR::start() {
    // Overwrites whatever m_speed held before, so a value set earlier than start() is lost.
    m_speed = 5;
    m_Rigidbody = getComponent<Rigidbody>();
}

// A fixed amount per call, not scaled by frame time, so turning is quicker at higher frame rates.
// Left and Right held together cancel out.
void BikeCTR::turn() {
    if (key(*this, "Left")) transform().rotate({0, 0, 0.5f});
    if (key(*this, "Right")) transform().rotate({0, 0, -0.5f});
}

// Each arrow that sets the velocity turns the vehicle once more; the down arrow is applied last and wins.
void BikeCTR::update() {
    // With Left and Up held, this turns by 0.5, the velocity is set along the up axis just turned,
    // and the second call adds another 0.5: 1 in all for the frame, or 1.5 with Down held as well.
    turn();
    if (key(*this, "Up")) {
        if (m_Rigidbody) m_Rigidbody->setVelocity(transform().up() * m_speed);
        turn();
    }
    if (key(*this, "Down")) {
        if (m_Rigidbody) m_Rigidbody->setVelocity(-transform().up() * m_speed);
        turn();
    }
}

void BikeCTR::describe(Describe<BikeCTR>& d) { d.doc("a simple vehicle on the arrow keys, driving its own Rigidbody"); }

}  // namespace lt::game
