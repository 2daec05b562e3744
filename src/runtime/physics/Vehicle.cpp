// Vehicles: the wheel colliders of one rigid body drive it through Bullet's raycast vehicle.
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "runtime/core/GameObject.h"
#include "runtime/physics/PhysicsImpl.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/physics/WheelCollider.h"

namespace lt {

using namespace detail;

namespace detail {

namespace {

/// Wheel rays hit solid colliders only: never the vehicle itself, trigger volumes or bodiless shells.
struct WheelRaycaster : btVehicleRaycaster {
    btDynamicsWorld* world = nullptr;
    const btCollisionObject* chassis = nullptr;

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        const btCollisionObject* self;
        Callback(const btVector3& from, const btVector3& to, const btCollisionObject* s)
            : ClosestRayResultCallback(from, to), self(s) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const ProxyInfo* info = proxyOf(o);
            return o != self && info && !info->empty && !info->trigger();
        }
    };

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        Callback cb(from, to, chassis);
        world->rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        // Bullet only needs to know that something was hit; it pushes against a fixed body.
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }
};

// Rolling resistance: the share of a wheel's load that opposes rolling when neither motor nor brake
// acts, so that a coasting vehicle comes to rest.
constexpr btScalar kRollingResistance = 0.03f;
// Sideways grip of the tyres, as a share of gravity.
constexpr btScalar kGrip = 1.0f;
// How a two-wheeled vehicle is held upright: the roll rate sought per unit of lean (1/s), and how
// quickly the roll rate is brought there (1/s).
constexpr btScalar kUprightRate = 6.0f;
constexpr btScalar kUprightResponse = 25.0f;

}  // namespace

struct Vehicle {
    WheelRaycaster raycaster;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::vector<WheelCollider*> wheels;  ///< in Bullet's wheel order
    btDynamicsWorld* world = nullptr;
    ~Vehicle() {
        if (world && vehicle) world->removeAction(vehicle.get());
    }
};

BodyImpl::BodyImpl() : placeholder(std::make_unique<btSphereShape>(btScalar(0.05))) {
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, placeholder.get(), btVector3(1, 1, 1));
    info.m_friction = 0.6f;  // the usual engine default for a collider without a material
    body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&proxy);
    proxy.kind = ProxyInfo::Kind::Body;
}

BodyImpl::~BodyImpl() = default;

}  // namespace detail

namespace {

void tuneWheel(btWheelInfo& info, const WheelCollider& w, btScalar mass, int wheels, btScalar dt) {
    info.m_wheelsRadius = std::max(0.01f, w.radius);
    info.m_suspensionRestLength1 = std::max(0.0f, w.suspensionDistance);
    info.m_maxSuspensionTravelCm = std::max(0.0f, w.suspensionDistance) * 100;
    // Bullet scales its suspension by the chassis mass: per-kilogram values give the wheel's N/m.
    info.m_suspensionStiffness = w.spring / mass;
    // Bullet integrates the damper explicitly, one wheel at a time: a damper near 2 / (wheels × dt) per
    // kilogram overshoots and rocks the chassis (lifting a wheel off the ground), so stiff dampers are
    // held at a quarter of that.
    const btScalar damping = std::min(w.damper / mass, btScalar(0.5) / (btScalar(wheels) * dt));
    info.m_wheelsDampingCompression = damping;
    info.m_wheelsDampingRelaxation = damping;
    info.m_maxSuspensionForce = std::max(btScalar(6000), mass * 40);
    info.m_rollInfluence = 0.1f;
}

}  // namespace

void Physics::World::rebuildVehicle(Rigidbody& b) {
    BodyImpl& im = b.impl();
    im.vehicle.reset();
    if (!im.registered || !im.inWorld || im.wheels.empty() || im.kinematic) return;
    auto v = std::make_unique<Vehicle>();
    btRigidBody& rb = *im.body;
    const btScalar mass = std::max(1e-4f, b.mass);
    v->world = &world;
    v->raycaster.world = &world;
    v->raycaster.chassis = &rb;
    v->tuning.m_frictionSlip = 2.0f;
    v->vehicle = std::make_unique<btRaycastVehicle>(v->tuning, &rb, &v->raycaster);
    v->vehicle->setCoordinateSystem(0, 1, 2);
    const btTransform pose(bt(b.transform().rotation()), bt(b.transform().position()));
    for (WheelCollider* w : im.wheels) {
        const btVector3 connection = pose.invXform(bt(w->transform().position()));
        btWheelInfo& info = v->vehicle->addWheel(connection, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                 std::max(0.0f, w->suspensionDistance), std::max(0.01f, w->radius),
                                                 v->tuning, true);
        tuneWheel(info, *w, mass, static_cast<int>(im.wheels.size()), fixedDt);
        v->wheels.push_back(w);
    }
    world.addAction(v->vehicle.get());
    rb.forceActivationState(DISABLE_DEACTIVATION);
    im.vehicle = std::move(v);
}

void Physics::World::dropVehicle(Rigidbody& b) { b.impl().vehicle.reset(); }

void Physics::World::stepVehicles(float dt) {
    for (Rigidbody* b : bodies) {
        BodyImpl& im = b->impl();
        if (!im.vehicle) continue;
        btRaycastVehicle& v = *im.vehicle->vehicle;
        const btScalar mass = std::max(1e-4f, b->mass);
        btRigidBody& rb = *im.body;
        btScalar stopImpulse = 0;  // brakes and rolling resistance of the wheels on the ground
        int grounded = 0;
        for (int i = 0; i < v.getNumWheels(); ++i) {
            const WheelCollider& w = *im.vehicle->wheels[size_t(i)];
            btWheelInfo& info = v.getWheelInfo(i);
            tuneWheel(info, w, mass, v.getNumWheels(), dt);
            const btScalar r = info.m_wheelsRadius;
            v.applyEngineForce(w.motorTorque / r, i);
            v.setSteeringValue(btRadians(w.steerAngle), i);
            if (!w.isGrounded()) continue;
            ++grounded;
            stopImpulse += std::max(0.0f, w.brakeTorque) / r * dt;
            if (w.motorTorque == 0) stopImpulse += kRollingResistance * info.m_wheelsSuspensionForce * dt;
        }
        if (grounded > 0) {
            // Braking slows the rolling along the chassis' heading, never past standstill; the tyres'
            // grip (up to kGrip × g, shared by the wheels on the ground) takes out sideways sliding,
            // which Bullet's own side friction lets a two-wheeler keep for seconds after a turn.
            btVector3 heading = rb.getWorldTransform().getBasis().getColumn(2);
            heading.setY(0);
            if (heading.length2() > SIMD_EPSILON) {
                heading.normalize();
                const btVector3 side = btVector3(0, 1, 0).cross(heading);
                btVector3 vel = rb.getLinearVelocity();
                const btScalar along = vel.dot(heading), across = vel.dot(side);
                const btScalar stop = std::min(btFabs(along), stopImpulse / mass);
                const btScalar grip = std::min(btFabs(across), kGrip * -gravity.y * dt * grounded / v.getNumWheels());
                vel -= heading * (along < 0 ? -stop : stop) + side * (across < 0 ? -grip : grip);
                rb.setLinearVelocity(vel);
            }
        }
        if (v.getNumWheels() <= 2) {
            // Two wheels in a line cannot stand: the roll rate about the chassis' forward axis is
            // steered towards turning it back upright (pitch and yaw are left to the wheels). Working
            // on the velocity keeps this stable at any step length.
            const btMatrix3x3& basis = rb.getWorldTransform().getBasis();
            const btVector3 up = basis.getColumn(1), fwd = basis.getColumn(2);
            const btScalar roll = up.cross(btVector3(0, 1, 0)).dot(fwd);
            const btScalar rate = rb.getAngularVelocity().dot(fwd);
            const btScalar blend = std::min(btScalar(1), kUprightResponse * dt);
            rb.setAngularVelocity(rb.getAngularVelocity() + fwd * ((kUprightRate * roll - rate) * blend));
        }
    }
}

void Physics::World::poseWheels() {
    for (Rigidbody* b : bodies) {
        BodyImpl& im = b->impl();
        if (!im.vehicle) continue;
        btRaycastVehicle& v = *im.vehicle->vehicle;
        for (int i = 0; i < v.getNumWheels(); ++i) {
            // Bullet clears its contact flag when it updates the wheel's transform; a wheel carries
            // load only while it touches the ground.
            const bool contact = v.getWheelInfo(i).m_wheelsSuspensionForce > 0;
            v.updateWheelTransform(i, false);
            const btWheelInfo& info = v.getWheelInfo(i);
            im.vehicle->wheels[size_t(i)]->setPose(lt(info.m_worldTransform.getOrigin()),
                                                    lt(info.m_worldTransform.getRotation()), contact);
        }
    }
}

}  // namespace lt
