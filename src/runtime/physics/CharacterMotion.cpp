// The character controller's collide-and-slide: capsule sweeps through the Bullet world.
#include <algorithm>
#include <cmath>

#include "runtime/core/GameObject.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/PhysicsImpl.h"

namespace lt {

using namespace detail;

namespace {

/// The nearest solid in the way of a sweep, ignoring what the capsule moves away from or along (so a
/// capsule resting against a wall or floor can slide on it).
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    const btCollisionObject* self;
    btVector3 dir;
    SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* s)
        : ClosestConvexResultCallback(from, to), self(s), dir((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ProxyInfo* info = proxyOf(o);
        return o != self && info && !info->empty && !info->trigger();
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(dir) > btScalar(-1e-3)) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct Hit {
    bool hit = false;
    btScalar travel = 0;  ///< how far the capsule may go (skin kept)
    btScalar distance = 0;  ///< how far away the hit is along the motion
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
};

struct Mover {
    btDiscreteDynamicsWorld& world;
    const btCollisionObject* self;
    const btConvexShape* shape;
    btScalar skin;
    btScalar halfSegment;  ///< half the distance between the capsule's cap centres
    btScalar cosSlope;
    uint8_t flags = kCollisionNone;
    btScalar gapBelow = BT_LARGE_FLOAT;  ///< distance to the ground last hit moving down

    /// Sweeps one skin width further than asked, so that what lies within the skin counts as touched.
    Hit sweep(const btVector3& from, const btVector3& motion) const {
        Hit h;
        const btScalar len = motion.length();
        if (len < SIMD_EPSILON) return h;
        const btVector3 to = from + motion * ((len + skin) / len);
        SweepCallback cb(from, to, self);
        world.convexSweepTest(shape, btTransform(btQuaternion::getIdentity(), from),
                              btTransform(btQuaternion::getIdentity(), to), cb, 0);
        h.travel = len;
        if (!cb.hasHit()) return h;
        h.hit = true;
        h.distance = (len + skin) * cb.m_closestHitFraction;
        h.travel = std::clamp(h.distance - skin, btScalar(0), len);
        h.normal = cb.m_hitNormalWorld.normalized();
        h.point = cb.m_hitPointWorld;
        return h;
    }

    /// Whether the surface straight below `p` (within 10 cm) is walkable ground.
    bool walkableBelow(const btVector3& p) const {
        struct Ray : btCollisionWorld::ClosestRayResultCallback {
            const btCollisionObject* self;
            Ray(const btVector3& a, const btVector3& b, const btCollisionObject* s) : ClosestRayResultCallback(a, b), self(s) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                const ProxyInfo* info = proxyOf(o);
                return o != self && info && !info->empty && !info->trigger();
            }
        };
        const btVector3 from = p + btVector3(0, btScalar(0.05), 0), to = p - btVector3(0, btScalar(0.05), 0);
        Ray ray(from, to, self);
        world.rayTest(from, to, ray);
        return ray.hasHit() && ray.m_hitNormalWorld.normalized().y() >= cosSlope;
    }

    void classify(const btVector3& centre, const Hit& h) {
        if (h.point.y() <= centre.y() - halfSegment) flags |= kCollisionBelow;
        else if (h.point.y() >= centre.y() + halfSegment) flags |= kCollisionAbove;
        else flags |= kCollisionSides;
    }

    /// Moves as far as it can along `motion`, sliding along what it hits. Walking (`walk`) never
    /// climbs a wall or a slope steeper than the limit by sliding up it.
    btVector3 slide(btVector3 pos, btVector3 motion, bool walk) {
        const btVector3 wanted = motion;
        for (int i = 0; i < 5 && motion.length2() > btScalar(1e-12); ++i) {
            const Hit h = sweep(pos, motion);
            const btScalar len = motion.length();
            const btVector3 dir = motion / len;
            pos += dir * h.travel;
            if (!h.hit) break;
            if (dir.y() < 0) gapBelow = h.distance - h.travel;
            classify(pos, h);
            btVector3 n = h.normal;
            if (walk && n.y() < cosSlope) {
                n.setY(0);
                if (n.length2() < btScalar(1e-8)) break;
                n.normalize();
            }
            btVector3 rest = dir * (len - h.travel);
            motion = rest - n * rest.dot(n);
            if (motion.dot(wanted) <= 0) break;  // would turn back: stop in the corner
        }
        return pos;
    }
};

}  // namespace

uint8_t Physics::move(CharacterController& cc, Vec3 displacement) {
    World& w = *m_world;
    w.sync();
    ColliderImpl& im = cc.impl();
    if (!im.object || !im.inWorld) return kCollisionNone;
    const auto* capsule = static_cast<const btCapsuleShape*>(im.shape.get());
    Mover m{w.world, im.object.get(), capsule, btScalar(std::max(0.001f, cc.skinWidth)), capsule->getHalfHeight(),
            btCos(btRadians(std::clamp(cc.slopeLimit, 0.0f, 90.0f)))};
    const bool wasGrounded = cc.isGrounded();
    const btVector3 start = im.object->getWorldTransform().getOrigin();
    btVector3 pos = start;
    const btVector3 d = bt(displacement);
    const btVector3 horizontal(d.x(), 0, d.z());

    if (horizontal.length2() > btScalar(1e-12)) {
        const btVector3 flat = m.slide(pos, horizontal, true);
        const uint8_t flatFlags = m.flags;
        pos = flat;
        const btScalar flatGain = (flat - start).dot(horizontal);
        if (wasGrounded && cc.stepOffset > 0 && flatGain < horizontal.length2() * btScalar(0.999)) {
            // Blocked on the ground: try again one step higher, then settle onto what lies there.
            m.flags = kCollisionNone;
            const Hit up = m.sweep(start, btVector3(0, cc.stepOffset, 0));
            btVector3 stepped = m.slide(start + btVector3(0, up.travel, 0), horizontal, true);
            const Hit down = m.sweep(stepped, btVector3(0, -(up.travel + 2 * m.skin), 0));
            stepped += btVector3(0, -std::min(down.travel, up.travel), 0);
            // It must have landed higher, on walkable ground: the capsule may rest on the step's edge,
            // so look at the surface just past the contact point.
            const btVector3 probe = down.point + horizontal.normalized() * btScalar(0.02);
            if (down.hit && stepped.y() > start.y() + btScalar(1e-3) && m.walkableBelow(probe) &&
                (stepped - start).dot(horizontal) > flatGain + btScalar(1e-4)) {
                pos = stepped;
                m.flags |= kCollisionBelow;
            } else {
                m.flags = flatFlags;
            }
        }
    }
    if (d.y() != 0) pos = m.slide(pos, btVector3(0, d.y(), 0), false);
    if (d.y() < 0 && m.gapBelow < m.skin) {
        // Sliding over an edge can leave the capsule resting on the ground without its skin: lift it
        // back, so that the next move does not start touching.
        const Hit up = m.sweep(pos, btVector3(0, m.skin - m.gapBelow, 0));
        pos += btVector3(0, up.travel, 0);
    }

    const btVector3 moved = pos - start;
    if (moved.length2() > 0) {
        im.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
        w.world.updateSingleAabb(im.object.get());
        cc.transform().translate(lt(moved));
    }
    return m.flags;
}

}  // namespace lt
