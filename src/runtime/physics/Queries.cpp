// Ray and sphere queries, and the debug view's collider outlines.
#include <algorithm>
#include <bit>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "runtime/core/GameObject.h"
#include "runtime/core/Scene.h"
#include "runtime/physics/Overlap.h"
#include "runtime/physics/PhysicsImpl.h"
#include "runtime/physics/Rigidbody.h"

namespace lt {

using namespace detail;
using Kind = ProxyInfo::Kind;

// --- Queries -------------------------------------------------------------------------------------------

namespace {

// Reads the layer from the game object at the time of the call, so it is the exact test behind the
// coarser layer bits in the broadphase proxies.
bool layerIn(const Collider& c, LayerMask mask) { return mask.contains(c.gameObject().layer()); }

/// Whether any collider a Bullet object stands for could pass the query's filter.
bool candidate(const ProxyInfo* info, LayerMask mask, QueryTriggers triggers) {
    // An empty body has only its placeholder sphere as a shape, which stands for no collider, so a
    // query must never report it.
    if (!info || info->empty) return false;
    if (info->kind == Kind::Body) {
        // The children of one compound may lie on different layers. One match is enough to let the
        // body through here, so callers must test the layer again for the child they actually hit.
        for (const Collider* c : info->body->impl().children)
            if (layerIn(*c, mask)) return true;
        return false;
    }
    if (info->trigger() && triggers == QueryTriggers::Ignore) return false;
    return layerIn(*info->collider, mask);
}

// Keeps the closest accepted hit of one ray. Bullet asks needsCollision per object and then hands
// each hit to addSingleResult, which finds the collider behind it. If `collider` is still null
// after the ray test, nothing was accepted.
struct RayCallback : btCollisionWorld::RayResultCallback {
    LayerMask mask;
    QueryTriggers triggers;
    btVector3 from, to;
    Collider* collider = nullptr;
    btVector3 normal, point;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // The filter group holds layer bits, or all bits while the layers are unknown. This cheap
        // test may therefore let too much through but is not the final word; candidate() reads the
        // colliders' real layers.
        if (!(static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask.bits)) return false;
        return candidate(proxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask, triggers);
    }
    // Returning m_closestHitFraction unchanged rejects a hit: the ray keeps its present length and
    // objects further along can still be found.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const ProxyInfo* info = proxyOf(r.m_collisionObject);
        Collider* c = info->collider;
        btTransform pose = r.m_collisionObject->getWorldTransform();
        const btCollisionShape* shape = r.m_collisionObject->getCollisionShape();
        if (info->kind == Kind::Body) {
            // Compound children report their index as the triangle index.
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            const auto& children = info->body->impl().children;
            // Without a valid child index the hit cannot be traced to a collider, so it is
            // dropped. A missing m_localShapeInfo gives -1 and ends here too.
            if (child < 0 || child >= static_cast<int>(children.size())) return m_closestHitFraction;
            c = children[size_t(child)];
            if (!layerIn(*c, mask)) return m_closestHitFraction;
            // The inside test below needs the child's own world pose, which is the body's pose
            // times the child's pose in the compound.
            pose = pose * info->body->impl().compound->getChildTransform(child);
            shape = c->impl().shape.get();
        }
        // On equal fractions the hit accepted first stays.
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        // Only the shape that was hit is tested, so a ray starting inside one child of a body can
        // still hit another child of it.
        if (containsPoint(shape, pose, from)) return m_closestHitFraction;  // the ray starts inside it
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        // Bullet reports some normals in the object's space; those are turned by the object's
        // rotation so that `normal` is in world space either way.
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point = from.lerp(to, r.m_hitFraction);
        return r.m_hitFraction;
    }
};

// A query whose layers hold at most this many objects tests them one by one.
constexpr size_t kFewObjects = 16;

/// Visits the Bullet objects on a layer of `mask` whose bounds touch a box, without allocating.
template <class F>
void forEachInBox(Physics::World& w, const btVector3& mn, const btVector3& mx, LayerMask mask, F&& f) {
    // The index is rebuilt only when a query needs it, so several layer changes between two
    // queries cost one rebuild.
    if (w.layerIndexDirty) w.refreshLayerIndex();
    size_t count = 0;
    // `bits &= bits - 1` clears the lowest set bit, so a mask of 0b1010 visits layer 1, then layer
    // 3. Counting stops once the limit is passed. An object on several of these layers is counted
    // more than once, which can only send the query to the trees sooner.
    for (uint32_t bits = mask.bits; bits && count <= kFewObjects; bits &= bits - 1)
        count += w.layerMembers[size_t(std::countr_zero(bits))].size();
    if (count <= kFewObjects) {
        // Few objects on the mask's layers (the player's layer holds one): their broadphase bounds
        // are tested directly, each object once, from the lowest of its layers in the mask.
        for (uint32_t bits = mask.bits; bits; bits &= bits - 1) {
            const int layer = std::countr_zero(bits);
            for (btCollisionObject* o : w.layerMembers[size_t(layer)]) {
                const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
                const uint32_t shared = static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask.bits;
                // Lets an object through only at the lowest layer it shares with the mask. One on
                // layers 2 and 5, with both in the mask, passes at layer 2; at layer 5 the lowest
                // shared bit is still 2, so it is not reported twice.
                if (std::countr_zero(shared) == layer && TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, mn, mx))
                    f(o);
            }
        }
        return;
    }
    // The tree walk checks bounds only, so the visitor applies the layer mask to each leaf before
    // calling f.
    struct Visitor : btDbvt::ICollide {
        F* f;
        uint32_t mask;
        void Process(const btDbvtNode* leaf) override {
            auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
            if (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask)
                (*f)(static_cast<btCollisionObject*>(proxy->m_clientObject));
        }
    } v;
    v.f = &f;
    v.mask = mask.bits;
    const btDbvtVolume box = btDbvtVolume::FromMM(mn, mx);
    // The broadphase keeps moving and resting objects in separate trees, and both must be
    // searched. The walk uses the world's shared queryStack, so f must not start another query
    // from inside it.
    for (btDbvt& set : w.broadphase.m_sets)
        if (set.m_root) set.collideTVNoStackAlloc(set.m_root, box, w.queryStack, v);
}

/// Calls f(collider) for each collider overlapping the sphere that passes the filter.
/// `stop()` ends the search early (checkSphere needs one hit only).
template <class F, class S>
void sphereQuery(Physics::World& w, Vec3 centre, float radius, LayerMask mask, QueryTriggers triggers, F&& f, S&& stop) {
    // The box around the sphere picks the objects to look at; the exact shape test below decides.
    // Near a corner of the box an object can pass the first and fail the second.
    const btVector3 c = bt(centre);
    const btVector3 r(radius, radius, radius);
    forEachInBox(w, c - r, c + r, mask, [&](btCollisionObject* o) {
        // The walk itself is not interrupted: once stop() holds, the remaining objects are still
        // visited but return here before any shape test.
        if (stop()) return;
        const ProxyInfo* info = proxyOf(o);
        if (!candidate(info, mask, triggers)) return;
        if (info->kind == Kind::Body) {
            const BodyImpl& bi = info->body->impl();
            // Index i must mean the same collider in `children` and in the compound, since the
            // shape comes from one and the pose from the other.
            for (size_t i = 0; i < bi.children.size(); ++i) {
                Collider* child = bi.children[i];
                if (layerIn(*child, mask) &&
                    sphereOverlaps(c, radius, child->impl().shape.get(),
                                   o->getWorldTransform() * bi.compound->getChildTransform(int(i)), w.querySphere))
                    f(child);
            }
        } else if (sphereOverlaps(c, radius, o->getCollisionShape(), o->getWorldTransform(), w.querySphere)) {
            f(info->collider);
        }
    });
}

}  // namespace

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
                      QueryTriggers triggers) {
    const float len = glm::length(direction);
    // Written as negated comparisons so that NaN is turned away as well as zero and negative
    // values.
    if (!(len > 0) || !(maxDistance > 0)) return false;
    // Brings pending collider and transform changes into Bullet first, so that the ray meets the
    // scene as it is now.
    sync();
    // The ray needs a finite end point. The replaced length is also the one hit.distance is
    // computed from.
    if (!std::isfinite(maxDistance)) maxDistance = 1e5f;
    RayCallback cb;
    cb.mask = mask;
    cb.triggers = triggers;
    cb.from = bt(origin);
    // Dividing by the length makes the scale of `direction` irrelevant: (0, 0, 2) with a
    // maxDistance of 10 ends 10 units away, not 20.
    cb.to = bt(origin + direction / len * maxDistance);
    // Triangles seen from behind are passed over, so a ray can leave a mesh collider from within
    // without hitting it.
    cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    m_world->world.rayTest(cb.from, cb.to, cb);
    // On a miss `hit` keeps whatever the caller had in it.
    if (!cb.collider) return false;
    hit.point = lt(cb.point);
    hit.normal = glm::normalize(lt(cb.normal));
    // The fraction runs from 0 to 1 along the ray: 0.25 of a 40 unit ray is a distance of 10.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    hit.collider = cb.collider;
    hit.rigidbody = cb.collider->attachedRigidbody();
    // A collider that belongs to a body reports the body's object, which may be a parent of the
    // collider's own; hit.collider still names the exact part.
    hit.object = hit.rigidbody ? &hit.rigidbody->gameObject() : &cb.collider->gameObject();
    return true;
}

bool Physics::checkSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers triggers) {
    sync();
    bool found = false;
    sphereQuery(*m_world, center, radius, mask, triggers, [&](Collider*) { found = true; }, [&] { return found; });
    return found;
}

std::vector<Collider*> Physics::overlapSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers triggers) {
    sync();
    std::vector<Collider*> out;
    sphereQuery(*m_world, center, radius, mask, triggers, [&](Collider* c) { out.push_back(c); }, [] { return false; });
    // Objects arrive in an order that depends on the index or the trees. Sorting by serial gives
    // callers the same order for the same set of colliders.
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->serial() < b->serial(); });
    return out;
}

// --- Debug view ------------------------------------------------------------------------------------------

namespace {
struct LineCollector : btIDebugDraw {
    std::vector<DebugLine>* out = nullptr;
    Color color;
    // Bullet's own colour is ignored in favour of `color`, which debugLines sets before each group
    // of shapes.
    void drawLine(const btVector3& from, const btVector3& to, const btVector3&) override {
        out->push_back({lt(from), lt(to), color});
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int) override {}
    int getDebugMode() const override { return DBG_DrawWireframe; }
};
}  // namespace

// Does not sync, so the outlines show the poses Bullet holds at the moment, not transform changes
// still waiting.
void Physics::debugLines(std::vector<DebugLine>& out) const {
    World& w = *m_world;
    LineCollector lines;
    lines.out = &out;
    w.world.setDebugDrawer(&lines);
    const Color solid{0.3f, 1.0f, 0.3f, 1}, trigger{1.0f, 0.6f, 0.1f, 1};
    // Draws colliders that have a Bullet object of their own. Those in a body's compound have none
    // and are drawn with the body below.
    for (Collider* c : w.colliders) {
        const ColliderImpl& im = c->impl();
        if (!im.object || !im.inWorld) continue;
        lines.color = im.proxy.trigger() ? trigger : solid;
        w.world.debugDrawObject(im.object->getWorldTransform(), im.object->getCollisionShape(), btVector3(0, 0, 0));
    }
    lines.color = solid;
    for (Rigidbody* b : w.bodies) {
        const BodyImpl& im = b->impl();
        // An empty body is left out because its placeholder sphere would show up as a collider
        // that does not exist.
        if (im.inWorld && !im.proxy.empty)
            w.world.debugDrawObject(im.body->getWorldTransform(), im.body->getCollisionShape(), btVector3(0, 0, 0));
    }
    // `lines` lives on this stack frame, so the world must let go of it before the function
    // returns.
    w.world.setDebugDrawer(nullptr);
}

}  // namespace lt
