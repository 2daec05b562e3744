/*
 * Walks the scene tree and turns its solid, unmoving colliders into world-space triangles. The
 * walk prunes whole subtrees at inactive, skipped or rigid-body objects, and each collider that
 * remains is converted according to its shape kind. Boxes and spheres reuse the primitive meshes,
 * capsules are built ring by ring, and mesh colliders are copied through their full matrix. All of
 * them append to the same output, so indices are offset by the vertices already there, and winding
 * is swapped where a transform mirrors.
 */
#include "runtime/physics/StaticGeometry.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/GameObject.h"
#include "runtime/core/Scene.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/scene/Mesh.h"

namespace lt {

namespace {

/// Appends `mesh` transformed by `m`, keeping the triangles facing outward under mirroring scales.
void appendMesh(TriangleMesh& out, const Mesh& mesh, const Mat4& m) {
    // The mesh's indices count from zero, so they are shifted past the vertices already in `out`.
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    for (const Vec3& p : mesh.positions) out.vertices.push_back(Vec3(m * Vec4(p, 1)));
    // A negative determinant means the transform turns the shape inside out, as a scale of (-1, 1,
    // 1) does. Swapping two corners of each triangle makes it face outward again.
    const bool mirrored = glm::determinant(Mat3(m)) < 0;
    // The bound drops an incomplete triangle at the end of the index list.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t a = base + mesh.indices[i], b = base + mesh.indices[i + 1], c = base + mesh.indices[i + 2];
        if (mirrored)
            out.indices.insert(out.indices.end(), {a, c, b});
        else
            out.indices.insert(out.indices.end(), {a, b, c});
    }
}

/// A capsule along y of cap radius r and cap-centre half distance h, as rings of quads.
void appendCapsule(TriangleMesh& out, const Mat4& m, float r, float h) {
    // Two caps of 5 rings with 16 points each give 160 vertices. The caps do not share their
    // equator: one ring lies at +h, the other at -h, and the quads between them form the cylinder.
    constexpr int kSegments = 16, kCapRings = 4;
    const float pi = 3.14159265f;
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    int rings = 0;
    auto ring = [&](float y, float radius) {
        for (int s = 0; s < kSegments; ++s) {
            const float a = 2 * pi * float(s) / kSegments;
            out.vertices.push_back(Vec3(m * Vec4(radius * std::sin(a), y, radius * std::cos(a), 1)));
        }
        ++rings;
    };
    for (int i = 0; i <= kCapRings; ++i) {  // top cap, pole to equator
        // With r = 0.5 and h = 1, i = 0 gives a point at y = 1.5 and i = 4 the full radius at y =
        // 1.
        const float t = 0.5f * pi * float(i) / kCapRings;
        ring(h + r * std::cos(t), r * std::sin(t));
    }
    for (int i = 0; i <= kCapRings; ++i) {  // bottom cap, equator to pole
        const float t = 0.5f * pi * float(i) / kCapRings;
        ring(-h - r * std::sin(t), r * std::cos(t));
    }
    const bool mirrored = glm::determinant(Mat3(m)) < 0;
    for (int j = 0; j + 1 < rings; ++j)
        for (int s = 0; s < kSegments; ++s) {
            const uint32_t a = base + uint32_t(j * kSegments + s);
            // The modulo joins the last segment to the first point of the same ring, closing the
            // surface.
            const uint32_t b = base + uint32_t(j * kSegments + (s + 1) % kSegments);
            const uint32_t c = a + kSegments, d = b + kSegments;
            // Going round turns from +z to +x (clockwise seen from above); the next ring lies below.
            // At the poles a ring is one point: its slivers are left out.
            auto tri = [&](uint32_t p, uint32_t q, uint32_t r) {
                const auto& v = out.vertices;
                // The cross product's length is twice the triangle's area. With h = 0 the two
                // equator rings coincide, and their flat quads are dropped here too.
                if (glm::length(glm::cross(v[q] - v[p], v[r] - v[p])) < 1e-9f) return;
                if (mirrored) std::swap(q, r);
                out.indices.insert(out.indices.end(), {p, q, r});
            };
            tri(a, c, b);
            tri(b, c, d);
        }
}

void appendCollider(TriangleMesh& out, const Collider& c) {
    const ColliderShape s = c.shape();
    const Transform& t = c.transform();
    // Sizes must stay positive under mirroring scales. Scale goes into the dimensions below, while
    // `pose` carries only position and rotation.
    const Vec3 scale = glm::abs(t.lossyScale());
    const Mat4 pose = glm::translate(Mat4(1), t.transformPoint(s.center)) * glm::mat4_cast(t.rotation());
    switch (s.kind) {
    case ColliderShape::Kind::None: break;
    case ColliderShape::Kind::Box:
        appendMesh(out, *Mesh::primitive("cube"), pose * glm::scale(Mat4(1), s.size * scale));
        break;
    case ColliderShape::Kind::Sphere: {
        // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 with
        // scale (1, 3, 2) gives a diameter of 3.
        const float d = 2 * s.radius * std::max({scale.x, scale.y, scale.z});
        appendMesh(out, *Mesh::primitive("sphere"), pose * glm::scale(Mat4(1), Vec3(d)));
        break;
    }
    case ColliderShape::Kind::Capsule: {
        const int axis = std::clamp(s.direction, 0, 2);
        // The radius follows the larger scale of the two axes across the capsule; for direction 1
        // those are z and x.
        const float r = s.radius * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        // Height includes the caps: height 2 and radius 0.5 at scale 1 leave h = 0.5. A capsule
        // shorter than its diameter is held at h = 0 and becomes a sphere.
        const float h = std::max(0.0f, s.height * scale[axis] * 0.5f - r);
        // Turn the capsule's y onto its axis.
        Mat4 along(1);
        if (axis == 0) along = glm::mat4_cast(glm::angleAxis(-0.5f * 3.14159265f, kForward));
        if (axis == 2) along = glm::mat4_cast(glm::angleAxis(0.5f * 3.14159265f, kRight));
        appendCapsule(out, pose * along, r, h);
        break;
    }
    case ColliderShape::Kind::Mesh:
        // The full matrix keeps the scale's sign, so this is the case where appendMesh may have to
        // flip the winding.
        if (s.mesh) appendMesh(out, *s.mesh, t.localToWorldMatrix());
        break;
    }
}

void collect(const GameObject& o, TriangleMesh& out, const std::function<bool(const GameObject&)>& skip) {
    if (!o.activeInHierarchy() || o.destroyPending() || (skip && skip(o))) return;
    // isKinematic is not looked at, so what hangs below a kinematic body is left out as well.
    if (o.getComponent<Rigidbody>()) return;  // everything below moves with the body
    // Character controllers are colliders too, but they move in play and so are no part of the
    // static level.
    for (const Collider* c : o.getComponents<Collider>())
        if (c->isActiveAndEnabled() && !c->isTrigger && !dynamic_cast<const CharacterController*>(c)) appendCollider(out, *c);
    for (const Transform* child : o.transform().children()) collect(child->gameObject(), out, skip);
}

}  // namespace

void collectStaticGeometry(Scene& scene, TriangleMesh& out, const std::function<bool(const GameObject&)>& skip) {
    for (const GameObject* root : scene.roots()) collect(*root, out, skip);
}

}  // namespace lt
