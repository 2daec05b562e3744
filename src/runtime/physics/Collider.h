#pragma once
// Colliders: the shapes that physics collides, that queries hit and that trigger zones are made of.
// A collider belongs to the rigid body on its own object or on the nearest ancestor that has one (all
// colliders of a body move with it as one compound); without a body it is static level geometry.
#include <memory>

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/scene/Describe.h"

namespace lt {

struct Mesh;
class Physics;
class Rigidbody;

namespace detail {
struct ColliderImpl;
}

/// What a collider's shape is, in its object's local space (before the object's scale).
struct ColliderShape {
    enum class Kind { None, Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::None;
    Vec3 center{0};
    Vec3 size{1};        ///< box: full edge lengths
    float radius = 0.5f; ///< sphere, capsule
    float height = 2;    ///< capsule: end to end, caps included
    int direction = 1;   ///< capsule axis: 0 = x, 1 = y, 2 = z
    const Mesh* mesh = nullptr;
    bool operator==(const ColliderShape&) const = default;
};

/// Base of every collider. Its fields are read when it is switched on and whenever its object moves
/// or is scaled; colliders of a rigid body are also checked for changed fields (isTrigger, sizes)
/// before every physics step. A static collider whose fields change in play without moving keeps
/// its old shape until it moves or is switched off and on.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    /// Level data: a trigger volume reports who enters and leaves instead of blocking (false).
    bool isTrigger = false;

    /// The rigid body this collider moves with, or nullptr for static geometry.
    Rigidbody* attachedRigidbody() const;
    /// The shape as level data gives it.
    virtual ColliderShape shape() const = 0;
    /// World-space bounds of the collider as physics holds it (all zero while it is not in play).
    void worldBounds(Vec3& min, Vec3& max) const;
    /// Creation order of colliders; overlap queries list colliders in this order.
    uint64_t serial() const { return m_serial; }

    void onEnable() override;
    void onDisable() override;

    /// The physics service's side of the collider (opaque outside src/runtime/physics).
    detail::ColliderImpl& impl() const { return *m_impl; }

private:
    std::unique_ptr<detail::ColliderImpl> m_impl;
    uint64_t m_serial;
};

class BoxCollider : public Collider {
public:
    Vec3 center{0};  ///< level data: the box's centre in the object's local space (0,0,0)
    Vec3 size{1};    ///< level data: edge lengths in local units (1,1,1)
    ColliderShape shape() const override;
    static void describe(Describe<BoxCollider>& d);
};

class SphereCollider : public Collider {
public:
    Vec3 center{0};       ///< level data: local centre (0,0,0)
    float radius = 0.5f;  ///< level data: local radius, scaled by the object's largest scale axis (0.5)
    ColliderShape shape() const override;
    static void describe(Describe<SphereCollider>& d);
};

class CapsuleCollider : public Collider {
public:
    Vec3 center{0};       ///< level data: local centre (0,0,0)
    float radius = 0.5f;  ///< level data: local radius (0.5)
    float height = 2;     ///< level data: local length end to end, caps included (2)
    int direction = 1;    ///< level data: axis 0 = x, 1 = y, 2 = z (1)
    ColliderShape shape() const override;
    static void describe(Describe<CapsuleCollider>& d);
};

/// Static level geometry from a mesh (a primitive or an OBJ model). On a rigid body the mesh's convex
/// hull is used instead, since moving bodies collide only with convex shapes.
class MeshCollider : public Collider {
public:
    std::shared_ptr<Mesh> mesh;  ///< level data: "cube", … or "models/x.obj"; null collides with nothing
    ColliderShape shape() const override;
    static void describe(Describe<MeshCollider>& d);
};

}  // namespace lt
