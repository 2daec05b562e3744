#pragma once
#include <string_view>
#include <vector>

#include "runtime/core/Math.h"

namespace lt {

class GameObject;

/// Position, rotation and per-axis scale of a scene object, local to its parent. World values are
/// derived on demand and cached until this transform or an ancestor changes.
class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *m_owner; }

    // Local values.
    Vec3 localPosition() const { return m_localPosition; }
    Quat localRotation() const { return m_localRotation; }
    Vec3 localScale() const { return m_localScale; }
    Vec3 localEulerAngles() const { return quatToEuler(m_localRotation); }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(eulerToQuat(degrees)); }
    /// Sets all three local values with one change notification.
    void setLocal(Vec3 position, Quat rotation, Vec3 scale);

    // World values.
    Vec3 position() const;
    Quat rotation() const;
    /// World scale as the product of the local scales up the chain (exact without skewing rotations).
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 degrees) { setRotation(eulerToQuat(degrees)); }
    void setPositionAndRotation(Vec3 p, Quat q);

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    Vec3 transformPoint(Vec3 p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
    Vec3 inverseTransformPoint(Vec3 p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1)); }
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }

    /// Moves by `delta` in world space.
    void translate(Vec3 delta) { setPosition(position() + delta); }
    /// Turns by Euler angles (degrees) about the local axes.
    void rotate(Vec3 degrees) { setLocalRotation(m_localRotation * eulerToQuat(degrees)); }
    /// Turns by `degrees` about `axis` given in world space.
    void rotateAround(Vec3 axis, float degrees);
    /// Turns so that forward points at `target` (world), keeping `worldUp` up.
    void lookAt(Vec3 target, Vec3 worldUp = kUp);

    // Hierarchy.
    Transform* parent() const { return m_parent; }
    /// Re-parents; with `worldPositionStays` the world pose is kept, else the local values are.
    /// A parent that is this transform or one of its descendants is refused.
    bool setParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return m_children; }
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* child(int i) const { return m_children.at(static_cast<size_t>(i)); }
    /// Unparents every child, each keeping its world pose.
    void detachChildren();
    /// A descendant by name, or a path of names separated by '/'; nullptr if none.
    Transform* find(std::string_view path) const;
    Transform* root();
    bool isChildOf(const Transform& ancestor) const;

    /// Grows whenever the world pose of this transform changes (its own or an ancestor's).
    uint32_t version() const { return m_version; }

private:
    friend class Scene;
    friend class GameObject;
    void markDirty();
    void updateWorld() const;

    GameObject* m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vec3 m_localPosition{0};
    Quat m_localRotation{1, 0, 0, 0};
    Vec3 m_localScale{1};

    mutable bool m_dirty = true;
    mutable Mat4 m_world{1};
    mutable Quat m_worldRotation{1, 0, 0, 0};
    uint32_t m_version = 1;
};

}  // namespace lt
