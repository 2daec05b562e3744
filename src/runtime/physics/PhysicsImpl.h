#pragma once
// Bullet's side of the physics service; private to src/runtime/physics.
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "runtime/core/Math.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Physics.h"

namespace lt {

class WheelCollider;

namespace detail {

inline btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 lt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat lt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

/// What one Bullet collision object stands for (its user pointer).
struct ProxyInfo {
    enum class Kind : uint8_t { Static, Trigger, Body, Character };
    Kind kind = Kind::Static;
    Collider* collider = nullptr;  ///< Static, Trigger, Character: the collider it is
    Rigidbody* body = nullptr;     ///< Body: the body; Trigger: the body it moves with, if any
    bool dynamic = false;          ///< a body moved by physics
    bool empty = false;            ///< a body without solid colliders: simulated, collides with nothing
    /// Moves in play (a body, a character, or a trigger carried by a body): only pairs with such a
    /// side produce trigger events.
    bool mobile() const { return kind == Kind::Body || kind == Kind::Character || body != nullptr; }
    bool trigger() const { return kind == Kind::Trigger; }
};

/// Bullet's triangle mesh for one Mesh asset, shared by every mesh collider that uses it.
struct MeshShapeData {
    std::shared_ptr<Mesh> mesh;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

struct ColliderImpl {
    bool registered = false;
    bool rebuild = true;    ///< shape, trigger flag or owner may have changed
    bool poseDirty = true;  ///< its object moved
    bool queued = false;    ///< in the world's dirty list
    Rigidbody* owner = nullptr;
    ColliderShape applied;
    bool appliedTrigger = false;
    Vec3 appliedScale{1};
    std::unique_ptr<btCollisionShape> shape;
    std::shared_ptr<MeshShapeData> meshData;
    std::unique_ptr<btCollisionObject> object;  ///< own object (static, trigger, character), else null
    ProxyInfo proxy;
    int child = -1;         ///< index in the owner's compound
    btTransform local;      ///< pose relative to the owner body (compound children)
    bool inWorld = false;
};

/// The two-wheel-capable vehicle of one body.
struct Vehicle;

struct BodyImpl {
    bool registered = false;
    bool rebuild = true;
    bool poseDirty = true;
    bool queued = false;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  ///< the shape of a body without solid colliders
    std::vector<Collider*> children;             ///< compound child i
    std::vector<Collider*> attached;             ///< own-object colliders that move with the body
    std::vector<WheelCollider*> wheels;
    std::unique_ptr<Vehicle> vehicle;
    ProxyInfo proxy;
    bool inWorld = false;
    // Field values the Bullet body was last built with.
    float mass = -1;
    bool kinematic = false, gravity = true, freeze = false;
    float drag = -1, angularDrag = -1;
    BodyImpl();
    ~BodyImpl();
};

/// Two colliders that overlap with at least one of them a trigger, by component handle; `a` is the
/// one created first.
struct TriggerPair {
    Handle a, b;
    uint64_t sa = 0, sb = 0;  ///< their serials (the order events are delivered in)
    bool operator<(const TriggerPair& o) const { return sa != o.sa ? sa < o.sa : sb < o.sb; }
    bool operator==(const TriggerPair& o) const { return a == o.a && b == o.b; }
};

/// Decides which Bullet objects form pairs: a trigger with something mobile (for trigger events),
/// solids when one of them is a dynamic body (for contacts). Static geometry never pairs with itself.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

ProxyInfo* proxyOf(const btCollisionObject* o);

/// Keeps in the broadphase proxy's filter group the layers of the colliders a Bullet object stands
/// for (bit n = layer n), so that queries pass over objects off their mask without reading the
/// colliders. All bits while unknown (a query then looks at the colliders themselves). True when
/// the bits changed.
bool refreshLayers(btCollisionObject& o);

}  // namespace detail

struct Physics::World {
    World();
    ~World();
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    detail::PairFilter filter;
    Scene* scene = nullptr;
    Vec3 gravity{0, -9.81f, 0};
    float fixedDt = 0.02f;

    std::vector<Collider*> colliders;  ///< every registered collider, character and wheel
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> characters;  ///< registered character controllers
    std::unordered_map<const GameObject*, Rigidbody*> bodyOf;
    std::unordered_map<const GameObject*, std::vector<Collider*>> collidersOf;
    std::vector<Handle> moved;  ///< sync's scratch list of moved objects
    std::vector<Collider*> dirtyColliders;
    std::vector<Rigidbody*> dirtyBodies;
    std::vector<detail::TriggerPair> pairs;  ///< sorted, the overlaps after the last step
    std::vector<detail::TriggerPair> scratchPairs;
    std::unordered_map<const Mesh*, std::weak_ptr<detail::MeshShapeData>> meshCache;
    btAlignedObjectArray<const btDbvtNode*> queryStack;
    /// The Bullet objects on each layer (by their proxies' filter groups; an object of unknown layers
    /// is on all of them), so that a query for a layer with few objects (the player's) tests their
    /// bounds directly instead of walking the broadphase trees. Rebuilt when objects come, go or
    /// change layers.
    std::array<std::vector<btCollisionObject*>, 32> layerMembers;
    bool layerIndexDirty = true;
    void refreshLayerIndex();
    btSphereShape querySphere{1};

    void sync();
    void markCollider(Collider& c, bool rebuild);
    void markBody(Rigidbody& b, bool rebuild);
    void rebuildCollider(Collider& c);
    void updateColliderPose(Collider& c);
    void rebuildBody(Rigidbody& b);
    void updateBodyPose(Rigidbody& b);
    void detachCollider(Collider& c);
    void wakeAround(const btCollisionObject& o);
    void checkFields();
    void writeBack();
    void updateTriggers();
    void rebuildVehicle(Rigidbody& b);
    void dropVehicle(Rigidbody& b);
    void stepVehicles(float dt);
    void poseWheels();
};

}  // namespace lt
