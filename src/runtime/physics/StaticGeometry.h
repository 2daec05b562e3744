#pragma once
// The level's static collision geometry as one triangle soup: what the navmesh is baked from.
#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/core/Math.h"

namespace lt {

class GameObject;
class Scene;

struct TriangleMesh {
    std::vector<Vec3> vertices;     ///< world space
    std::vector<uint32_t> indices;  ///< three per triangle, counter-clockwise seen from outside
};

/// Appends, in world space, the triangles of every static solid collider in the scene: colliders on
/// active objects that are not triggers and do not belong to a rigid body (boxes, spheres and capsules
/// tessellated, mesh colliders as they are). Objects for which `skip` returns true are left out
/// together with their children (door areas, for instance). Main thread only; the result can then be
/// handed to a worker.
void collectStaticGeometry(Scene& scene, TriangleMesh& out,
                           const std::function<bool(const GameObject&)>& skip = {});

}  // namespace lt
