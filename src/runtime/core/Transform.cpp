/*
 * Each node of the tree stores a local position, rotation and scale, and its world matrix is
 * computed only when asked for. Setters write the local values and end in markDirty, which flags
 * the whole subtree. The next world read passes through updateWorld, which refreshes the ancestors
 * it depends on first. World-space setters convert their argument through the parent and land in
 * the same local fields. Re-parenting relinks both sides of the tree and then has the owner's
 * scene update the active state.
 */
#include "runtime/core/Transform.h"

#include <algorithm>

#include "runtime/core/GameObject.h"
#include "runtime/core/Scene.h"

namespace lt {

void Transform::markDirty() {
    // The world pose of this transform and every descendant changes.
    m_dirty = true;
    // The walk goes on through nodes that are already dirty, so the version grows on every change
    // even if nobody read the pose in between.
    ++m_version;
    m_owner->scene().noteMoved(*this);
    for (Transform* c : m_children) c->markDirty();
}

void Transform::updateWorld() const {
    if (!m_dirty) return;
    // Scale acts on a point first, then rotation, then translation: with scale 2 and position (5,
    // 0, 0), the local point (1, 0, 0) lands at (7, 0, 0).
    Mat4 local = glm::translate(Mat4(1), m_localPosition) * glm::mat4_cast(m_localRotation) *
                 glm::scale(Mat4(1), m_localScale);
    if (m_parent) {
        m_world = m_parent->localToWorldMatrix() * local;
        // The rotation is cached beside the matrix because the matrix has scale mixed into its
        // axes.
        m_worldRotation = glm::normalize(m_parent->rotation() * m_localRotation);
    } else {
        m_world = local;
        m_worldRotation = m_localRotation;
    }
    m_dirty = false;
}

void Transform::setLocalPosition(Vec3 p) {
    if (p == m_localPosition) return;
    m_localPosition = p;
    markDirty();
}

void Transform::setLocalRotation(Quat q) {
    m_localRotation = glm::normalize(q);
    markDirty();
}

void Transform::setLocalScale(Vec3 s) {
    if (s == m_localScale) return;
    m_localScale = s;
    markDirty();
}

void Transform::setLocal(Vec3 position, Quat rotation, Vec3 scale) {
    m_localPosition = position;
    m_localRotation = glm::normalize(rotation);
    m_localScale = scale;
    markDirty();
}

Vec3 Transform::position() const {
    if (!m_parent) return m_localPosition;
    return Vec3(localToWorldMatrix()[3]);
}

Quat Transform::rotation() const {
    if (!m_parent) return m_localRotation;
    updateWorld();
    return m_worldRotation;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = m_localScale;
    // Nothing is cached here: a local 3 under a parent of 2 gives 6, worked out anew at each call.
    for (const Transform* p = m_parent; p; p = p->m_parent) s *= p->m_localScale;
    return s;
}

const Mat4& Transform::localToWorldMatrix() const {
    updateWorld();
    return m_world;
}

void Transform::setPosition(Vec3 p) {
    if (m_parent)
        setLocalPosition(Vec3(m_parent->worldToLocalMatrix() * Vec4(p, 1)));
    else
        setLocalPosition(p);
}

void Transform::setRotation(Quat q) {
    // World rotation is parent * local, so the local one is inverse(parent) * world.
    if (m_parent)
        setLocalRotation(glm::inverse(m_parent->rotation()) * q);
    else
        setLocalRotation(q);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    if (m_parent) {
        // The fields are written directly so that the subtree is marked once, not once per setter.
        m_localPosition = Vec3(m_parent->worldToLocalMatrix() * Vec4(p, 1));
        m_localRotation = glm::normalize(glm::inverse(m_parent->rotation()) * q);
    } else {
        m_localPosition = p;
        m_localRotation = glm::normalize(q);
    }
    markDirty();
}

void Transform::rotateAround(Vec3 axis, float degrees) {
    if (glm::length(axis) < 1e-8f) return;
    // Multiplying from the left turns about a world axis; from the right it would turn about a
    // local one.
    setRotation(glm::angleAxis(glm::radians(degrees), glm::normalize(axis)) * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - position();
    if (glm::length(dir) < 1e-8f) return;
    dir = glm::normalize(dir);
    Vec3 up = worldUp;
    // An up vector parallel to dir spans no plane with it. Looking straight up with up (0, 1, 0)
    // gives a dot of 1, so kForward stands in.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = std::abs(dir.y) > 0.9f ? kForward : kUp;
    // quatLookAtLH gives a rotation whose +z points along dir (our forward is +z).
    setRotation(glm::quatLookAtLH(dir, up));
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &ancestor) return true;
    return false;
}

bool Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return true;
    // isChildOf also counts the transform itself, so this one test refuses both itself and its
    // descendants and keeps the tree free of cycles.
    if (parent && parent->isChildOf(*this)) return false;
    Vec3 wp{};
    Quat wr{};
    Vec3 ws{};
    // The world pose has to be read before the links change, since it depends on the old parent.
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    if (m_parent) {
        auto& sib = m_parent->m_children;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    if (worldPositionStays) {
        if (parent) {
            m_localPosition = Vec3(parent->worldToLocalMatrix() * Vec4(wp, 1));
            m_localRotation = glm::normalize(glm::inverse(parent->rotation()) * wr);
            const Vec3 ps = parent->lossyScale();
            // A world scale of 6 under a parent scale of 2 becomes a local 3; an axis where the
            // parent is 0 keeps the world value instead of dividing by zero.
            m_localScale = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                ps.z != 0 ? ws.z / ps.z : ws.z);
        } else {
            m_localPosition = wp;
            m_localRotation = wr;
            m_localScale = ws;
        }
    }
    markDirty();
    m_owner->scene().propagateActive(*m_owner, parent ? parent->gameObject().activeInHierarchy() : true);
    if (!m_owner->activeInHierarchy()) m_owner->scene().routines().dropInactive();
    return true;
}

void Transform::detachChildren() {
    while (!m_children.empty()) m_children.back()->setParent(nullptr, true);
}

// Each part is matched against direct children only, and the first of equal names wins. "Arm/Hand"
// looks for Arm here, then Hand under Arm; an empty path gives this transform.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->m_children)
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

}  // namespace lt
