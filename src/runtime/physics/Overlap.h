#pragma once
// Exact overlap tests between Bullet shapes, for trigger pairs and sphere queries. None of them
// allocates; all shapes are the collider shapes physics built (box, sphere, capsule, convex hull,
// scaled triangle mesh).
#include <btBulletCollisionCommon.h>

namespace lt::detail {

/// Whether a sphere (world centre, radius) touches or overlaps `shape` at world pose `t`. `scratch`
/// is a sphere shape the caller keeps for the convex-hull case.
bool sphereOverlaps(const btVector3& centre, btScalar radius, const btCollisionShape* shape, const btTransform& t,
                    btSphereShape& scratch);

/// Whether two shapes interpenetrate (touching only does not count). Two triangle meshes never do.
bool shapesOverlap(const btCollisionShape* a, const btTransform& ta, const btCollisionShape* b, const btTransform& tb);

/// Whether a world point lies inside a convex shape at pose `t` (false for meshes).
bool containsPoint(const btCollisionShape* shape, const btTransform& t, const btVector3& p);

}  // namespace lt::detail
