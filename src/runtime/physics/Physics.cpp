/*
 * Keeps a Bullet world in agreement with the game's colliders and rigid bodies and advances it.
 * Changes are not applied where they happen: registration, moves and edited fields only queue a
 * component on a dirty list, and sync later rebuilds or repositions what is queued. Solid
 * colliders under a rigid body become children of that body's compound shape, while static
 * geometry, triggers and characters get a collision object of their own. Each step compares
 * fields, syncs, simulates, writes active bodies back to their transforms and syncs again before
 * trigger events. Bullet holds raw pointers to shapes and objects owned by the components, so the
 * order of detaching and freeing matters throughout.
 */
#include "runtime/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/core/Scene.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/PhysicsImpl.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/physics/WheelCollider.h"
#include "runtime/scene/Mesh.h"

namespace lt {

using namespace detail;
using Kind = ProxyInfo::Kind;

namespace detail {

ProxyInfo* proxyOf(const btCollisionObject* o) { return o ? static_cast<ProxyInfo*>(o->getUserPointer()) : nullptr; }

// Stores the object's layers as a bit set in Bullet's filter group and returns true only if that
// changed it. A body takes the union of its children's layers: children on layers 0 and 8 give
// 0x101. With no layer found, all 32 bits are set. PairFilter does not read the group, so a new
// layer leaves existing pairs valid.
bool refreshLayers(btCollisionObject& o) {
    btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    const ProxyInfo* info = proxyOf(&o);
    if (!proxy || !info) return false;
    uint32_t bits = 0;
    if (info->kind == ProxyInfo::Kind::Body) {
        for (const Collider* c : info->body->impl().children) bits |= 1u << c->gameObject().layer();
    } else if (info->collider) {
        bits = 1u << info->collider->gameObject().layer();
    }
    const int group = static_cast<int>(bits ? bits : ~0u);
    if (proxy->m_collisionFilterGroup == group) return false;
    proxy->m_collisionFilterGroup = group;
    return true;
}

// Two solid objects pair only if at least one is dynamic, so static against static or kinematic
// costs nothing. A trigger needs just one mobile side, which lets a kinematic body set it off.
// Objects without a ProxyInfo, and bodies without colliders, never pair.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const ProxyInfo* a = proxyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const ProxyInfo* b = proxyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b || a->empty || b->empty) return false;
    // A body never pairs with what it carries (`body` is the body itself or the body a trigger moves
    // with), nor an object's colliders with each other.
    if (a->body && a->body == b->body) return false;
    if (a->collider && b->collider && &a->collider->gameObject() == &b->collider->gameObject()) return false;
    if (a->trigger() || b->trigger()) return a->mobile() || b->mobile();
    return a->dynamic || b->dynamic;
}

}  // namespace detail

namespace {

/// Contacts are computed only between objects that respond to them: trigger pairs are checked by
/// the service itself after the step.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    const auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Skipping the callback drops only the contact computation; the pair itself stays in the
    // broadphase cache.
    if (a->hasContactResponse() && b->hasContactResponse()) btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

// Mirrored objects have negative scale; the absolute value keeps shape sizes positive, so (-2, 1,
// 1) counts as (2, 1, 1).
Vec3 absScale(const Transform& t) { return glm::abs(t.lossyScale()); }

// Leaves scale out, since a btTransform holds only rotation and origin; rebuildCollider works the
// scale into the shape instead.
btTransform objectPose(const GameObject& o) {
    return btTransform(bt(o.transform().rotation()), bt(o.transform().position()));
}

bool isCharacter(const Collider& c) { return dynamic_cast<const CharacterController*>(&c) != nullptr; }

/// The collider's world pose: its object's pose moved to the shape's centre. A character's capsule
/// stays upright.
btTransform colliderPose(const Collider& c, const ColliderShape& s) {
    const Transform& t = c.transform();
    // The centre goes through the full transform, so an offset centre follows the object's scale
    // and rotation even where the capsule itself stays upright.
    const btVector3 origin = bt(t.transformPoint(s.center));
    if (isCharacter(c)) return btTransform(btQuaternion::getIdentity(), origin);
    return btTransform(bt(t.rotation()), origin);
}

// Tolerates about 1e-5 units of distance and about 0.05 degrees of rotation. The dot product is
// taken as an absolute value because q and -q are the same rotation. This test lets sync ignore
// poses that writeBack has just copied out of Bullet; without it they would count as moves by the
// game and keep waking the body.
bool samePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < btScalar(1e-10) &&
           btFabs(a.getRotation().dot(b.getRotation())) > btScalar(1 - 1e-7);
}

/// Bullet's damping factor that gives v × (1 − drag·dt) per step of dt.
btScalar dampingFor(float drag, float dt) {
    // Bullet multiplies velocity by (1 - damping)^dt, so the wanted factor is raised to 1/dt to
    // cancel that. With drag 1 and dt 0.02, keep is 0.98, 0.98^50 is about 0.364 and the damping
    // is about 0.636. Drag of 50 or more at that dt leaves nothing to keep and returns 1, a full
    // stop in one step.
    if (drag <= 0 || dt <= 0) return 0;
    const float keep = 1 - drag * dt;
    if (keep <= 0) return 1;
    return btClamped(btScalar(1 - std::pow(keep, 1 / dt)), btScalar(0), btScalar(1));
}

// The cylinder length is the distance between the centres of the two caps, not the total height.
// Any axis other than 0 or 2 gives a capsule along Y.
std::unique_ptr<btCollisionShape> makeCapsule(int axis, btScalar radius, btScalar cylinder) {
    switch (axis) {
    case 0: return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    case 2: return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    default: return std::make_unique<btCapsuleShape>(radius, cylinder);
    }
}

}  // namespace

// --- World -------------------------------------------------------------------------------------------

Physics::World::World() {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&nearCallback);
    // Static geometry does not move by itself: its bounds are refreshed only when its object moves.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(bt(gravity));
}

// Takes everything out of Bullet but frees none of it, because the components own their bodies and
// objects. The registered components must therefore still be alive here. Clearing inWorld keeps
// later code from removing them a second time.
Physics::World::~World() {
    for (Rigidbody* b : bodies) {
        BodyImpl& im = b->impl();
        dropVehicle(*b);
        if (im.inWorld) world.removeRigidBody(im.body.get());
        im.inWorld = false;
    }
    for (Collider* c : colliders)
        if (c->impl().inWorld) {
            world.removeCollisionObject(c->impl().object.get());
            c->impl().inWorld = false;
        }
}

// Queues the collider for the next sync. A pending rebuild survives a later pose-only mark, and
// the queued flag keeps the collider from entering the list twice.
void Physics::World::markCollider(Collider& c, bool rebuild) {
    ColliderImpl& im = c.impl();
    im.rebuild = im.rebuild || rebuild;
    im.poseDirty = true;
    if (!im.queued) {
        im.queued = true;
        dirtyColliders.push_back(&c);
    }
}

// Works like markCollider. It may be called while sync is in its collider pass, because bodies are
// handled after that pass.
void Physics::World::markBody(Rigidbody& b, bool rebuild) {
    BodyImpl& im = b.impl();
    im.rebuild = im.rebuild || rebuild;
    im.poseDirty = true;
    if (!im.queued) {
        im.queued = true;
        dirtyBodies.push_back(&b);
    }
}

namespace {
// Walks from the collider's own object towards the root, so the nearest body wins when bodies are
// nested. Characters never belong to a body, even when parented under one.
Rigidbody* findOwner(const Physics::World& w, const Collider& c) {
    if (isCharacter(c)) return nullptr;
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (auto it = w.bodyOf.find(&t->gameObject()); it != w.bodyOf.end()) return it->second;
    return nullptr;
}
}  // namespace

// Turns the scene's moved objects into marks, then works off both dirty lists. With nothing queued
// it returns early, so calling it before every query is cheap.
void Physics::World::sync() {
    if (scene) {
        scene->takeMoved(moved);
        for (Handle h : moved) {
            GameObject* o = scene->resolve(h);
            // A moved object may have been destroyed since, in which case its handle no longer
            // resolves.
            if (!o) continue;
            if (auto it = collidersOf.find(o); it != collidersOf.end())
                for (Collider* c : it->second) {
                    markCollider(*c, false);
                    // A move may also be a new layer.
                    ColliderImpl& im = c->impl();
                    bool changed = false;
                    // A collider with its own object updates that object's group; a child has
                    // none, so its body's combined group is recomputed.
                    if (im.object && im.inWorld) changed = refreshLayers(*im.object);
                    else if (im.owner && im.owner->impl().inWorld) changed = refreshLayers(*im.owner->impl().body);
                    layerIndexDirty = layerIndexDirty || changed;
                }
            if (auto it = bodyOf.find(o); it != bodyOf.end()) markBody(*it->second, false);
        }
    }
    if (dirtyColliders.empty() && dirtyBodies.empty()) return;
    // Shapes and owners first (they decide which bodies rebuild), then bodies, then collider poses.
    for (size_t i = 0; i < dirtyColliders.size(); ++i) {
        Collider& c = *dirtyColliders[i];
        ColliderImpl& im = c.impl();
        // Comparing owner and scale catches reparenting and rescaling, which arrive here as plain
        // moves. A rebuild may mark the old and the new owner, which the next loop then picks up.
        if (im.rebuild || findOwner(*this, c) != im.owner || absScale(c.transform()) != im.appliedScale) rebuildCollider(c);
    }
    for (size_t i = 0; i < dirtyBodies.size(); ++i) {
        Rigidbody& b = *dirtyBodies[i];
        BodyImpl& im = b.impl();
        // A rebuild also sets the current pose, so the pose update is needed only without one.
        if (im.rebuild) rebuildBody(b);
        else if (im.poseDirty) updateBodyPose(b);
        im.rebuild = im.poseDirty = im.queued = false;
    }
    dirtyBodies.clear();
    for (Collider* c : dirtyColliders) {
        ColliderImpl& im = c->impl();
        // This has to follow the body pass, because rebuildBody assigns the child index that
        // updateColliderPose uses. For a collider that was just rebuilt, the pose normally matches
        // already and nothing happens.
        if (im.poseDirty) updateColliderPose(*c);
        im.poseDirty = im.queued = false;
    }
    dirtyColliders.clear();
}

// Regroups the world's objects into one list per layer from their filter groups. An object with
// several layer bits appears in several lists, and a body without colliders in all 32, so readers
// must expect repeats.
void Physics::World::refreshLayerIndex() {
    layerIndexDirty = false;
    for (auto& members : layerMembers) members.clear();
    const btCollisionObjectArray& all = world.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i) {
        const btBroadphaseProxy* proxy = all[i]->getBroadphaseHandle();
        if (!proxy) continue;
        const auto bits = static_cast<uint32_t>(proxy->m_collisionFilterGroup);
        for (uint32_t layer = 0; layer < 32; ++layer)
            if (bits & (1u << layer)) layerMembers[layer].push_back(all[i]);
    }
}

void Physics::World::wakeAround(const btCollisionObject& o) {
    // Bullet does not wake a sleeping body when what it rests on moves or goes away.
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (const ProxyInfo* info = proxyOf(other); info && info->dynamic) other->activate(true);
            return true;
        }
    } waker;
    // Uses the object's current bounds, widened by 0.05 on each side to reach bodies that rest on
    // it with a small gap. A caller that moves the object must call this before and after the move
    // to cover both places.
    btVector3 mn, mx;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    broadphase.aabbTest(mn - margin, mx + margin, waker);
}

// Undoes everything rebuildCollider set up and is harmless on a collider that was never built. For
// a child, the body's compound still points at the freed shape until rebuildBody runs, so the
// caller must see to that before Bullet uses the body again: sync does it in its body pass, remove
// at once.
void Physics::World::detachCollider(Collider& c) {
    ColliderImpl& im = c.impl();
    if (im.object && im.inWorld) {
        // Neighbours have to be woken while the object still has its shape and pose.
        if (im.proxy.kind == Kind::Static) wakeAround(*im.object);
        world.removeCollisionObject(im.object.get());
        layerIndexDirty = true;
    }
    im.inWorld = false;
    im.object.reset();
    if (Rigidbody* owner = im.owner) {
        BodyImpl& bi = owner->impl();
        if (std::erase(bi.children, &c) > 0) markBody(*owner, true);
        std::erase(bi.attached, &c);
        if (auto* w = dynamic_cast<WheelCollider*>(&c); w && std::erase(bi.wheels, w) > 0) {
            dropVehicle(*owner);  // it points at the wheel; the body's rebuild makes a new one
            markBody(*owner, true);
        }
    }
    im.owner = nullptr;
    im.child = -1;
    // The shape goes before the mesh data, because a scaled triangle mesh points into the shared
    // shape held there.
    im.shape.reset();
    im.meshData.reset();
}

// Detaches first, then records the owner, shape, trigger flag and scale it builds from;
// checkFields and sync compare against these records to notice changes. The collider ends up as a
// wheel on its body, a child of its body's compound, an object of its own, or nothing at all if it
// has no usable shape.
void Physics::World::rebuildCollider(Collider& c) {
    ColliderImpl& im = c.impl();
    detachCollider(c);
    im.rebuild = false;
    im.poseDirty = true;
    im.owner = findOwner(*this, c);
    im.applied = c.shape();
    im.appliedTrigger = c.isTrigger;
    im.appliedScale = absScale(c.transform());
    const Vec3 s = im.appliedScale;
    const ColliderShape& d = im.applied;

    // A wheel gets no collision shape here; it only joins its body's list and asks for a rebuild,
    // which also rebuilds the vehicle.
    if (auto* wheel = dynamic_cast<WheelCollider*>(&c)) {
        if (im.owner) {
            im.owner->impl().wheels.push_back(wheel);
            markBody(*im.owner, true);
        }
        return;
    }
    switch (d.kind) {
    case ColliderShape::Kind::None: return;
    case ColliderShape::Kind::Box: {
        // Bullet takes half extents, and the minimum keeps a flat box from having zero thickness.
        // Size (2, 0.1, 2) at scale 1 gives (1, 0.05, 1), whose margin below comes to 0.01 instead
        // of 0.04.
        const btVector3 half = bt(glm::max(d.size * s * 0.5f, Vec3(1e-4f)));
        auto box = std::make_unique<btBoxShape>(half);
        // Bullet keeps the margin inside the box; a thin box needs a thinner one.
        box->setMargin(std::min(btScalar(0.04), half[half.minAxis()] * btScalar(0.2)));
        im.shape = std::move(box);
        break;
    }
    case ColliderShape::Kind::Sphere:
        // A sphere cannot be stretched, so the largest scale counts: radius 0.5 at scale (1, 3, 2)
        // becomes 1.5.
        im.shape = std::make_unique<btSphereShape>(std::max(1e-4f, d.radius * std::max({s.x, s.y, s.z})));
        break;
    case ColliderShape::Kind::Capsule: {
        const int axis = std::clamp(d.direction, 0, 2);
        // The two axes across the capsule set the radius and the one along it sets the height. For
        // direction 1, radius 0.5, height 2 and scale (1, 2, 3), the radius is 1.5 and the
        // cylinder 2 * 2 - 3 = 1. A height below two radii leaves a cylinder of 0, which is a
        // sphere.
        const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        const float r = std::max(1e-4f, d.radius * across);
        im.shape = makeCapsule(axis, r, std::max(0.0f, d.height * s[axis] - 2 * r));
        break;
    }
    case ColliderShape::Kind::Mesh: {
        auto* mc = dynamic_cast<MeshCollider*>(&c);
        // Without a mesh or a single full triangle there is no shape, and the collider stays out
        // of the world.
        if (!mc || !mc->mesh || mc->mesh->indices.size() < 3) return;
        const Mesh& mesh = *mc->mesh;
        if (im.owner && !c.isTrigger) {
            // Moving bodies collide with the mesh's convex hull.
            auto hull = std::make_unique<btConvexHullShape>();
            // The scale is baked into the points; passing false puts off the bounds, which are
            // computed once after the loop.
            for (const Vec3& p : mesh.positions) hull->addPoint(bt(p * s), false);
            hull->recalcLocalAabb();
            im.shape = std::move(hull);
            break;
        }
        // Colliders that use the same mesh share one triangle tree. The cache holds only weak
        // references, so the tree is freed with its last collider and built again on the next
        // demand.
        std::shared_ptr<MeshShapeData> data = meshCache[&mesh].lock();
        if (!data) {
            data = std::make_shared<MeshShapeData>();
            data->mesh = mc->mesh;
            // Bullet keeps these pointers instead of copying the arrays, so the mesh's indices and
            // positions must not be reallocated while the data is in use.
            btIndexedMesh part;
            part.m_numTriangles = static_cast<int>(mesh.indices.size() / 3);
            part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh.indices.data());
            part.m_triangleIndexStride = 3 * sizeof(uint32_t);
            part.m_numVertices = static_cast<int>(mesh.positions.size());
            part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh.positions.data());
            part.m_vertexStride = sizeof(Vec3);
            part.m_indexType = PHY_INTEGER;
            part.m_vertexType = PHY_FLOAT;
            data->array = std::make_unique<btTriangleIndexVertexArray>();
            data->array->addIndexedMesh(part, PHY_INTEGER);
            data->shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
            meshCache[&mesh] = data;
        }
        im.meshData = data;
        // The scaled wrapper belongs to this collider alone, which is how differently scaled
        // objects can share one tree. Holding meshData keeps that tree alive for as long as the
        // wrapper needs it.
        im.shape = std::make_unique<btScaledBvhTriangleMeshShape>(data->shape.get(), bt(glm::max(s, Vec3(1e-4f))));
        break;
    }
    }
    const bool character = isCharacter(c);
    if (!character && im.owner && !c.isTrigger) {
        // A child gets no object of its own; rebuildBody places its shape in the compound and
        // assigns its index.
        im.owner->impl().children.push_back(&c);
        markBody(*im.owner, true);
        return;
    }
    // An object of its own: static geometry, a trigger volume (maybe carried by a body) or a character.
    im.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *im.object;
    o.setCollisionShape(im.shape.get());
    o.setFriction(0.6f);
    im.proxy = {};
    im.proxy.collider = &c;
    // Naming the carrying body here is what makes the pair filter ignore a trigger against its own
    // body.
    im.proxy.body = character ? nullptr : im.owner;
    int flags = 0;
    if (character) {
        im.proxy.kind = Kind::Character;
        flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    } else if (c.isTrigger) {
        im.proxy.kind = Kind::Trigger;
        flags = btCollisionObject::CF_NO_CONTACT_RESPONSE |
                (im.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
    } else {
        im.proxy.kind = Kind::Static;
        flags = btCollisionObject::CF_STATIC_OBJECT;
    }
    o.setCollisionFlags(flags);
    o.setUserPointer(&im.proxy);
    o.setWorldTransform(colliderPose(c, d));
    // Mobile objects must never fall asleep, while the others start out asleep.
    o.forceActivationState(im.proxy.mobile() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    world.addCollisionObject(&o, -1, -1);
    // The filter group lives in the broadphase proxy, which exists only once the object has been
    // added, so the real layers replace the -1 here.
    refreshLayers(o);
    layerIndexDirty = true;
    im.inWorld = true;
    if (im.owner) im.owner->impl().attached.push_back(&c);
}

void Physics::World::updateColliderPose(Collider& c) {
    ColliderImpl& im = c.impl();
    if (im.object && im.inWorld) {
        const btTransform t = colliderPose(c, im.applied);
        if (samePose(t, im.object->getWorldTransform())) return;
        const bool support = im.proxy.kind == Kind::Static;  // something may rest on it
        // Bodies resting at the old place lose their support and those at the new place gain one,
        // so both are woken. The world does not refresh the bounds of static objects by itself,
        // hence the explicit update in between.
        if (support) wakeAround(*im.object);
        im.object->setWorldTransform(t);
        world.updateSingleAabb(im.object.get());
        if (support) wakeAround(*im.object);
    } else if (im.child >= 0 && im.owner) {
        BodyImpl& bi = im.owner->impl();
        // Expresses the collider's pose relative to its body, so a child that moves rigidly with
        // the body compares equal and costs nothing more.
        const btTransform local = objectPose(im.owner->gameObject()).inverseTimes(colliderPose(c, im.applied));
        if (samePose(local, im.local)) return;
        im.local = local;
        bi.compound->updateChildTransform(im.child, local);
        if (bi.inWorld) world.updateSingleAabb(bi.body.get());
    }
}

// Builds the compound from the current children and applies every field again. The body is out of
// the world meanwhile, because Bullet reads its shape, flags and mass when it is added.
void Physics::World::rebuildBody(Rigidbody& b) {
    BodyImpl& im = b.impl();
    btRigidBody& rb = *im.body;
    if (im.inWorld) world.removeRigidBody(&rb);
    im.inWorld = false;
    layerIndexDirty = true;
    const btTransform pose = objectPose(b.gameObject());
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(im.children.size()));
    for (size_t i = 0; i < im.children.size(); ++i) {
        ColliderImpl& ci = im.children[i]->impl();
        ci.child = static_cast<int>(i);
        ci.local = pose.inverseTimes(colliderPose(*im.children[i], ci.applied));
        compound->addChildShape(ci.local, ci.shape.get());
    }
    // A body without colliders still falls and moves, but on a placeholder shape; the empty flag
    // keeps it out of every pair.
    im.proxy.empty = im.children.empty();
    rb.setCollisionShape(im.proxy.empty ? static_cast<btCollisionShape*>(im.placeholder.get()) : compound.get());
    // The old compound is freed here, after the body has been switched to its new shape.
    im.compound = std::move(compound);

    im.mass = b.mass;
    im.kinematic = b.isKinematic;
    im.freeze = b.freezeRotation;
    im.gravity = b.useGravity;
    im.drag = b.drag;
    im.angularDrag = b.angularDrag;
    im.proxy.body = &b;
    im.proxy.dynamic = !b.isKinematic;
    // Both flags are cleared first because setting a mass of zero also makes Bullet mark the body
    // static, and a body that turns dynamic must lose that as well.
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.isKinematic) {
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setCollisionFlags(flags);
        const btScalar mass = std::max(1e-4f, b.mass);
        btVector3 inertia(0, 0, 0);
        rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
        rb.setMassProps(mass, inertia);
        // A body with wheels must not fall asleep, so its deactivation is switched off.
        rb.forceActivationState(im.wheels.empty() ? ACTIVE_TAG : DISABLE_DEACTIVATION);
        rb.activate(true);
    }
    rb.setAngularFactor(b.freezeRotation ? 0 : 1);
    rb.updateInertiaTensor();
    rb.setFlags(b.useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    rb.setDamping(dampingFor(b.drag, fixedDt), dampingFor(b.angularDrag, fixedDt));
    rb.setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the difference between these two poses, so
    // setting both keeps a rebuild from looking like a sudden movement.
    rb.setInterpolationWorldTransform(pose);
    world.addRigidBody(&rb, -1, -1);
    refreshLayers(rb);
    layerIndexDirty = true;
    // Adding a body can overwrite its gravity with the world's, so its own value is set
    // afterwards. Bullet stores it as a force computed from the mass, which is why the mass has to
    // be set earlier.
    rb.setGravity(b.useGravity && !b.isKinematic ? bt(gravity) : btVector3(0, 0, 0));
    im.inWorld = true;
    rebuildVehicle(b);
}

void Physics::World::updateBodyPose(Rigidbody& b) {
    BodyImpl& im = b.impl();
    if (!im.inWorld) return;
    btRigidBody& rb = *im.body;
    const btTransform pose = objectPose(b.gameObject());
    if (samePose(pose, rb.getWorldTransform())) return;
    rb.setWorldTransform(pose);
    // For a kinematic body the interpolation pose stays behind on purpose: Bullet reads the
    // difference as velocity, so the body pushes what it touches.
    if (!im.kinematic) {
        // The game put the body somewhere: it continues from there with its velocity.
        rb.setInterpolationWorldTransform(pose);
        rb.activate(true);
    }
    world.updateSingleAabb(&rb);
}

// The fields are public and change without notice, so they are compared with the values last
// applied. Mass, kinematic and frozen rotation need a full rebuild, which also picks up any drag
// or gravity change; those alone are applied in place. Marking only queues, so the lists walked
// here stay unchanged.
void Physics::World::checkFields() {
    for (Rigidbody* b : bodies) {
        BodyImpl& im = b->impl();
        if (b->mass != im.mass || b->isKinematic != im.kinematic || b->freezeRotation != im.freeze) {
            markBody(*b, true);
        } else if (b->useGravity != im.gravity || b->drag != im.drag || b->angularDrag != im.angularDrag) {
            btRigidBody& rb = *im.body;
            im.gravity = b->useGravity;
            im.drag = b->drag;
            im.angularDrag = b->angularDrag;
            rb.setFlags(b->useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(b->useGravity && !b->isKinematic ? bt(gravity) : btVector3(0, 0, 0));
            rb.setDamping(dampingFor(b->drag, fixedDt), dampingFor(b->angularDrag, fixedDt));
            rb.activate(true);
        }
        for (auto* list : {&im.children, &im.attached})
            for (Collider* c : *list)
                if (c->isTrigger != c->impl().appliedTrigger || !(c->shape() == c->impl().applied)) markCollider(*c, true);
    }
    for (Collider* c : characters)
        if (!(c->shape() == c->impl().applied)) markCollider(*c, true);
}

void Physics::World::writeBack() {
    for (Rigidbody* b : bodies) {
        BodyImpl& im = b->impl();
        // A kinematic body's pose belongs to the game, and a sleeping body has not moved, so
        // neither is written.
        if (!im.inWorld || im.kinematic || !im.body->isActive()) continue;
        const btTransform& t = im.body->getWorldTransform();
        b->transform().setPositionAndRotation(lt(t.getOrigin()), lt(t.getRotation()));
    }
}

// --- Physics --------------------------------------------------------------------------------------------

Physics::Physics() : m_world(std::make_unique<World>()) {}

// Defined here because unique_ptr needs the complete World type to delete it.
Physics::~Physics() = default;

Vec3 Physics::gravity() const { return m_world->gravity; }

void Physics::setGravity(Vec3 g) {
    World& w = *m_world;
    w.gravity = g;
    // Bullet passes the new world gravity on only to bodies that are awake. The loop below reaches
    // the sleeping ones too and wakes them, so that they react to the change.
    w.world.setGravity(bt(g));
    for (Rigidbody* b : w.bodies) {
        BodyImpl& im = b->impl();
        if (!im.gravity || im.kinematic) continue;
        im.body->setGravity(bt(g));
        im.body->activate(true);
    }
}

void Physics::sync() { m_world->sync(); }

void Physics::physicsStep(float fixedDt) {
    World& w = *m_world;
    if (fixedDt != w.fixedDt) {
        w.fixedDt = fixedDt;
        // Damping is computed from the step length, so a new length needs it applied again.
        for (Rigidbody* b : w.bodies) w.markBody(*b, true);
    }
    w.checkFields();
    w.sync();
    w.stepVehicles(fixedDt);
    // Zero substeps makes Bullet take one step of exactly this length instead of dividing or
    // accumulating time.
    w.world.stepSimulation(fixedDt, 0);
    w.writeBack();
    w.poseWheels();
    // Carries the written poses to triggers attached to moving bodies, so the trigger check sees
    // where they are after the step.
    w.sync();
    if (w.scene) w.updateTriggers();
}

// Only records the collider; its shape is built at the next sync. The first component to register
// also decides which scene the world follows.
void Physics::add(Collider& c) {
    World& w = *m_world;
    if (!w.scene) w.scene = &c.scene();
    ColliderImpl& im = c.impl();
    im.registered = true;
    w.colliders.push_back(&c);
    if (isCharacter(c)) w.characters.push_back(&c);
    w.collidersOf[&c.gameObject()].push_back(&c);
    c.scene().watchMoves(c.gameObject(), true);
    w.markCollider(c, true);
}

void Physics::remove(Collider& c) {
    World& w = *m_world;
    ColliderImpl& im = c.impl();
    if (!im.registered) return;
    im.registered = false;
    // Both values are read before detachCollider, which clears them.
    Rigidbody* owner = im.owner;
    const bool wasChild = im.child >= 0;
    w.detachCollider(c);
    // The compound still points at the collider's shape: rebuild the body now, not at the next sync.
    if (owner && wasChild) {
        w.rebuildBody(*owner);
        owner->impl().rebuild = false;
    }
    std::erase(w.colliders, &c);
    std::erase(w.characters, &c);
    if (auto it = w.collidersOf.find(&c.gameObject()); it != w.collidersOf.end()) {
        std::erase(it->second, &c);
        if (it->second.empty()) w.collidersOf.erase(it);
    }
    if (im.queued) std::erase(w.dirtyColliders, &c);
    im.queued = false;
    const Handle h = c.handle();
    // Trigger pairs with this collider are dropped here without an exit event being sent.
    std::erase_if(w.pairs, [h](const TriggerPair& p) { return p.a == h || p.b == h; });
}

void Physics::add(Rigidbody& b) {
    World& w = *m_world;
    if (!w.scene) w.scene = &b.scene();
    // The ignored body is never marked as registered, so removing it later does nothing.
    if (w.bodyOf.count(&b.gameObject())) {
        Log::error("Rigidbody on \"" + b.gameObject().name() + "\": the object already has one; this one is ignored");
        return;
    }
    BodyImpl& im = b.impl();
    im.registered = true;
    w.bodies.push_back(&b);
    w.bodyOf[&b.gameObject()] = &b;
    b.scene().watchMoves(b.gameObject(), true);
    w.markBody(b, true);
    // Colliders in the subtree may now belong to this body.
    std::vector<Transform*> open{&b.transform()};
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        if (auto it = w.collidersOf.find(&t->gameObject()); it != w.collidersOf.end())
            for (Collider* c : it->second) w.markCollider(*c, true);
        // The whole subtree is walked, including parts under a nested body; findOwner still gives
        // those colliders to the nearer body.
        open.insert(open.end(), t->children().begin(), t->children().end());
    }
}

void Physics::remove(Rigidbody& b) {
    World& w = *m_world;
    BodyImpl& im = b.impl();
    if (!im.registered) return;
    im.registered = false;
    w.dropVehicle(b);
    if (im.inWorld) w.world.removeRigidBody(im.body.get());
    im.inWorld = false;
    w.layerIndexDirty = true;
    // This must happen before the next sync, since findOwner looks here and would otherwise hand
    // the colliders back to the removed body.
    w.bodyOf.erase(&b.gameObject());
    std::erase(w.bodies, &b);
    if (im.queued) std::erase(w.dirtyBodies, &b);
    im.queued = false;
    // Its colliders become static (or join a body further up) at the next sync.
    std::vector<Collider*> members = im.children;
    members.insert(members.end(), im.attached.begin(), im.attached.end());
    members.insert(members.end(), im.wheels.begin(), im.wheels.end());
    im.children.clear();
    im.attached.clear();
    im.wheels.clear();
    for (Collider* c : members) {
        ColliderImpl& ci = c->impl();
        // Every reference to the body is cleared at once, because it may be gone by the next sync;
        // a carried trigger stays in the world until then with its proxy still in use.
        ci.owner = nullptr;
        ci.child = -1;
        ci.proxy.body = nullptr;
        w.markCollider(*c, true);
    }
}

// Reflects the last sync, so it is null for a collider that has just been added.
Rigidbody* Collider::attachedRigidbody() const { return m_impl->owner; }

// Gives the bounds as of the last sync. A collider that is not in place, such as one without a
// shape or a child not yet in its compound, yields zero for both corners.
void Collider::worldBounds(Vec3& min, Vec3& max) const {
    min = max = Vec3(0);
    const ColliderImpl& im = *m_impl;
    if (!im.shape) return;
    btVector3 mn, mx;
    if (im.object) {
        im.shape->getAabb(im.object->getWorldTransform(), mn, mx);
    } else if (im.owner && im.child >= 0) {
        im.shape->getAabb(im.owner->impl().body->getWorldTransform() * im.local, mn, mx);
    } else {
        return;
    }
    min = lt(mn);
    max = lt(mx);
}

}  // namespace lt
