// The physics components' own code: field tables, shapes, registration with the service, and the
// rigid body's velocity and force operations.
#include <atomic>

#include "runtime/core/Engine.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/PhysicsImpl.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/physics/WheelCollider.h"
#include "runtime/scene/Mesh.h"
#include "runtime/scene/TypeRegistry.h"

namespace lt {

using detail::bt;
using detail::lt;

namespace {
// Source of Collider::serial(). The constructor increments before reading, so the first collider
// gets 1, and the atomic keeps serials distinct even if colliders are constructed on several
// threads.
std::atomic<uint64_t> g_colliderSerial{0};
}

// --- Colliders ---------------------------------------------------------------------------------------

Collider::Collider() : m_impl(std::make_unique<detail::ColliderImpl>()), m_serial(++g_colliderSerial) {}

// Defined here because the header only forward-declares ColliderImpl, and unique_ptr needs the
// complete type to delete it.
Collider::~Collider() = default;

// Hands the collider to the physics service, and onDisable takes it back out. With no such service
// both do nothing.
void Collider::onEnable() {
    if (auto* p = service<Physics>()) p->add(*this);
}

void Collider::onDisable() {
    if (auto* p = service<Physics>()) p->remove(*this);
}

// Builds a fresh value from the current fields on each call, before any object scale, so a changed
// field shows up in the next call's result.
ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    // The shape borrows the mesh as a raw pointer. It is valid only while something, such as this
    // component's shared_ptr, keeps the mesh alive; an unset mesh gives nullptr.
    s.mesh = mesh.get();
    return s;
}

ColliderShape CharacterController::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    // The axis is fixed to y, as the mover has no direction field and Physics::move sweeps an
    // unrotated capsule.
    s.direction = 1;
    return s;
}

// The defaults quoted in these texts are plain words and are not read from the members, so a
// changed initialiser in the header needs the same change here.
void BoxCollider::describe(Describe<BoxCollider>& d) {
    d.doc("A box collider.");
    d.field("isTrigger", &BoxCollider::isTrigger, "a trigger volume instead of a solid (false)");
    d.field("center", &BoxCollider::center, "centre in local units ([0,0,0])");
    d.field("size", &BoxCollider::size, "edge lengths in local units ([1,1,1])");
}

void SphereCollider::describe(Describe<SphereCollider>& d) {
    d.doc("A sphere collider; scaled by the object's largest scale axis.");
    d.field("isTrigger", &SphereCollider::isTrigger, "a trigger volume instead of a solid (false)");
    d.field("center", &SphereCollider::center, "centre in local units ([0,0,0])");
    d.field("radius", &SphereCollider::radius, "radius in local units (0.5)");
}

void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
    d.doc("A capsule collider.");
    d.field("isTrigger", &CapsuleCollider::isTrigger, "a trigger volume instead of a solid (false)");
    d.field("center", &CapsuleCollider::center, "centre in local units ([0,0,0])");
    d.field("radius", &CapsuleCollider::radius, "radius in local units (0.5)");
    d.field("height", &CapsuleCollider::height, "length end to end, caps included, local units (2)");
    d.field("direction", &CapsuleCollider::direction, "axis: 0 = x, 1 = y, 2 = z (1)");
}

void MeshCollider::describe(Describe<MeshCollider>& d) {
    d.doc("Static level geometry from a mesh; on a rigid body its convex hull.");
    d.field("isTrigger", &MeshCollider::isTrigger, "a trigger volume instead of a solid (false)");
    d.field("mesh", &MeshCollider::mesh, "a primitive name or a model path under assets/");
}

// --- Character controller ----------------------------------------------------------------------------

uint8_t CharacterController::Move(Vec3 displacement) {
    auto* p = service<Physics>();
    // A refused call returns no contacts but leaves m_flags alone, so isGrounded() still reports
    // the last Move that ran.
    if (!p || !isActiveAndEnabled()) return kCollisionNone;
    // Travel is measured from the transform before and after, not taken from displacement, so a
    // walk into a wall does not count as speed.
    const Vec3 before = transform().position();
    // Physics::move reads isGrounded() to decide whether a step may be climbed, so m_flags must
    // still hold the previous result until the call returns.
    m_flags = p->move(*this, displacement);
    const Time& t = time();
    // Several Moves in one frame add up, and the first Move of a new frame restarts the sum. Moves
    // of 0.1 m and 0.05 m in a frame of 0.02 s give a velocity of 0.15 / 0.02 = 7.5 m/s.
    if (m_moveFrame != t.frameCount) {
        m_moveFrame = t.frameCount;
        m_movedThisFrame = Vec3(0);
    }
    m_moveFrameDt = t.frameDelta;
    m_movedThisFrame += transform().position() - before;
    return m_flags;
}

Vec3 CharacterController::velocity() const {
    // The frame time is 0 until the first Move, and the test keeps that, or a frame of zero
    // length, from dividing by zero.
    return m_moveFrameDt > 0 ? m_movedThisFrame / m_moveFrameDt : Vec3(0);
}

void CharacterController::describe(Describe<CharacterController>& d) {
    d.doc("The player's capsule mover: Move slides along walls and climbs steps.");
    d.field("height", &CharacterController::height, "capsule length end to end, local units (2)");
    d.field("radius", &CharacterController::radius, "capsule radius, local units (0.5)");
    d.field("center", &CharacterController::center, "capsule centre in local units ([0,0,0])");
    d.field("skinWidth", &CharacterController::skinWidth, "gap kept to what it touches, metres (0.08)");
    d.field("stepOffset", &CharacterController::stepOffset, "tallest step climbed, metres (0.3)");
    d.field("slopeLimit", &CharacterController::slopeLimit, "steepest slope walked up, degrees (45)");
}

// --- Wheels ------------------------------------------------------------------------------------------

void WheelCollider::GetWorldPose(Vec3& pos, Quat& rot) const {
    // The stored pose counts only once one has been set and while a rigid body is attached;
    // otherwise the wheel is reported at its own transform.
    if (m_posed && attachedRigidbody()) {
        pos = m_pos;
        rot = m_rot;
        return;
    }
    pos = transform().position();
    rot = transform().rotation();
}

void WheelCollider::describe(Describe<WheelCollider>& d) {
    d.doc("A vehicle wheel on a child object of the vehicle's Rigidbody.");
    d.field("radius", &WheelCollider::radius, "wheel radius, metres (0.5)");
    d.field("suspensionDistance", &WheelCollider::suspensionDistance, "suspension travel, metres (0.3)");
    d.field("spring", &WheelCollider::spring, "suspension spring, N/m (35000)");
    d.field("damper", &WheelCollider::damper, "suspension damper, N·s/m (4500)");
    d.field("motorTorque", &WheelCollider::motorTorque, "drive torque, N·m (0)");
    d.field("brakeTorque", &WheelCollider::brakeTorque, "brake torque, N·m (0)");
    d.field("steerAngle", &WheelCollider::steerAngle, "steer angle, degrees, positive turns right (0)");
}

// --- Rigid body --------------------------------------------------------------------------------------

Rigidbody::Rigidbody() : m_impl(std::make_unique<detail::BodyImpl>()) {}

Rigidbody::~Rigidbody() = default;

void Rigidbody::onEnable() {
    if (auto* p = service<Physics>()) p->add(*this);
}

void Rigidbody::onDisable() {
    if (auto* p = service<Physics>()) p->remove(*this);
}

// The velocity accessors go straight to the Bullet body without a null test, so m_impl->body must
// exist before they are called.
Vec3 Rigidbody::velocity() const { return lt(m_impl->body->getLinearVelocity()); }

void Rigidbody::setVelocity(Vec3 v) {
    m_impl->body->setLinearVelocity(bt(v));
    // Bullet does not wake a sleeping body when its velocity is set, so without this the new
    // velocity would have no effect until something else woke it.
    m_impl->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const { return lt(m_impl->body->getAngularVelocity()); }

void Rigidbody::setAngularVelocity(Vec3 w) {
    // The angular factor is multiplied in per axis because Bullet's setter does not apply it. An
    // axis with factor 0 stays still: (0, 3, 0) with a y factor of 0 becomes (0, 0, 0).
    m_impl->body->setAngularVelocity(bt(w) * m_impl->body->getAngularFactor());
    m_impl->body->activate(true);
}

// Force and Acceleration go into Bullet's force total and show in velocity() after the next
// physics step, while Impulse and VelocityChange alter the velocity at once. Kinematic bodies
// ignore all four.
void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (isKinematic) return;
    btRigidBody& rb = *m_impl->body;
    // The floor keeps the Impulse division finite when mass is zero or negative.
    const float m = std::max(1e-4f, mass);
    switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(bt(force)); break;
    // Multiplying by the mass cancels Bullet's own division by it. For mass 2, an acceleration of
    // 10 is applied as a force of 20, whereas an impulse of 10 adds 10 / 2 = 5 m/s.
    case ForceMode::Acceleration: rb.applyCentralForce(bt(force * m)); break;
    case ForceMode::Impulse: rb.setLinearVelocity(rb.getLinearVelocity() + bt(force / m)); break;
    case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + bt(force)); break;
    }
    rb.activate(true);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    // Returning here for freezeRotation matters for the modes that set the angular velocity
    // directly, since they do not multiply by the angular factor as setAngularVelocity does.
    if (isKinematic || freezeRotation) return;
    btRigidBody& rb = *m_impl->body;
    switch (mode) {
    case ForceMode::Force: rb.applyTorque(bt(torque)); break;
    case ForceMode::Impulse: rb.applyTorqueImpulse(bt(torque)); break;
    case ForceMode::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + bt(torque)); break;
    case ForceMode::Acceleration: {
        // Angular acceleration regardless of the inertia: the velocity change of one fixed step.
        const float dt = time().fixedDeltaTime;
        // With a fixed step of 0.02 s, a torque value of 10 adds 0.2 rad/s per call, so one call
        // in each fixed step yields 10 rad/s².
        rb.setAngularVelocity(rb.getAngularVelocity() + bt(torque * dt));
        break;
    }
    }
    rb.activate(true);
}

// A body outside the world is reported as awake, whatever activation state Bullet holds for it.
bool Rigidbody::isSleeping() const { return m_impl->inWorld && !m_impl->body->isActive(); }

// The true forces activation even on static and kinematic bodies, which Bullet would otherwise
// skip.
void Rigidbody::WakeUp() { m_impl->body->activate(true); }

void Rigidbody::describe(Describe<Rigidbody>& d) {
    d.doc("Makes the object and the colliders below it one moving physics body.");
    d.field("mass", &Rigidbody::mass, "kilograms (1)");
    d.field("isKinematic", &Rigidbody::isKinematic, "follows its transform instead of physics (false)");
    d.field("useGravity", &Rigidbody::useGravity, "gravity pulls it (true)");
    d.field("drag", &Rigidbody::drag, "linear drag per second (0)");
    d.field("angularDrag", &Rigidbody::angularDrag, "angular drag per second (0.05)");
    d.field("freezeRotation", &Rigidbody::freezeRotation, "physics never turns it (false)");
}

// --- Registration ------------------------------------------------------------------------------------

void registerPhysicsTypes() {
    TypeRegistry& r = TypeRegistry::global();
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<MeshCollider>("MeshCollider");
    r.add<Rigidbody>("Rigidbody");
    r.add<CharacterController>("CharacterController");
    r.add<WheelCollider>("WheelCollider");

    SettingsSection s;
    s.name = "physics";
    s.doc = "The physics world: {\"gravity\": [x, y, z]} in m/s² (default [0, -9.81, 0]).";
    s.validate = [](const Json& value, ReadContext& ctx) {
        // The type is checked first, so the loop below can rely on having keys to walk.
        if (!value.is_object()) {
            ctx.error("expected an object such as {\"gravity\": [0, -9.81, 0]}");
            return;
        }
        for (auto it = value.begin(); it != value.end(); ++it) {
            ScopedPointer p(ctx, it.key());
            if (it.key() != "gravity") {
                // An unknown key is reported and the loop goes on, so one pass reports problems in
                // the remaining keys too.
                ctx.error("unknown key \"" + it.key() + "\"; valid: gravity");
                continue;
            }
            // The vector is thrown away; the read is done for the errors it reports through ctx.
            Vec3 g;
            FieldTraits<Vec3>::read(it.value(), g, ctx);
        }
    };
    s.apply = [](Engine& engine, const Json& value) {
        auto* physics = engine.service<Physics>();
        if (!physics) return;
        // Starting from the default means that applying a section without gravity resets the world
        // to -9.81 instead of keeping an earlier value. An array of the wrong length, such as [0,
        // -20], also falls back to it.
        Vec3 g{0, -9.81f, 0};
        if (auto it = value.find("gravity"); it != value.end() && it->is_array() && it->size() == 3)
            g = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
        // Reports nothing on bad input and does not test the element types, so the three elements
        // must already be numbers, which is what validate is there to check.
        physics->setGravity(g);
    };
    // Mirrors the validator: gravity is the one key allowed. A new key has to be added to the
    // validator, to apply and here.
    s.schema = {{"type", "object"},
                {"properties", {{"gravity", FieldTraits<Vec3>::schema()}}},
                {"additionalProperties", false}};
    r.addSection(std::move(s));
}

}  // namespace lt
