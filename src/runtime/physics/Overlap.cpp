/*
 * Answers yes-or-no overlap questions about Bullet shapes and their transforms, without going
 * through a collision world. Spheres, boxes and capsules are solved with direct formulas, concave
 * shapes triangle by triangle through callbacks, and other convex shapes with GJK. Queries are
 * mostly moved into the shape's local space first, which relies on transforms holding no scale.
 * Mere touching counts in the sphere query but not in the shape-pair or point queries.
 */
#include "runtime/physics/Overlap.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace lt::detail {

namespace {

/// Closest point to p on the triangle abc (Ericson, Real-Time Collision Detection 5.1.5).
btVector3 closestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    // Tests the corner and edge regions in turn, returning from the first that holds p, so the
    // last lines run only when p projects inside the face.
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    // Nearest to edge ab. Here d1 - d3 equals the squared length of ab, so the quotient is the
    // fraction of the way from a to b; the other edges work alike.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // For a (0,0,0), b (1,0,0), c (0,1,0) and p (0.25,0.25,1), va is 0.5 and vb and vc are 0.25,
    // giving the point (0.25,0.25,0).
    const btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

/// The point of segment [a, b] closest to p.
btVector3 closestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const btScalar len2 = ab.length2();
    // A segment without length, as in a capsule with no straight part, would divide by zero below.
    if (len2 <= SIMD_EPSILON) return a;
    return a + ab * btClamped((p - a).dot(ab) / len2, btScalar(0), btScalar(1));
}

struct SphereTriangles : btTriangleCallback {
    btVector3 centre;  // in the mesh's space
    btScalar radius2;
    bool hit = false;
    void processTriangle(btVector3* tri, int, int) override {
        // Bullet keeps calling for the remaining triangles after a hit, so the flag skips the
        // costly part.
        if (!hit && (closestOnTriangle(centre, tri[0], tri[1], tri[2]) - centre).length2() <= radius2) hit = true;
    }
};

bool convexOverlap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b, const btTransform& tb) {
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(a, b, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput in;
    in.m_transformA = ta;
    in.m_transformB = tb;
    btPointCollector out;
    gjk.getClosestPoints(in, out, nullptr);
    // A negative distance means penetration; shapes that exactly touch give 0 and do not overlap.
    return out.m_hasResult && out.m_distance < 0;
}

struct ConvexTriangles : btTriangleCallback {
    const btConvexShape* convex;
    btTransform convexInMesh;
    bool hit = false;
    void processTriangle(btVector3* tri, int, int) override {
        if (hit) return;
        btTriangleShape t(tri[0], tri[1], tri[2]);
        // The default collision margin would thicken the triangle and turn near misses into hits.
        t.setMargin(0);
        hit = convexOverlap(&t, btTransform::getIdentity(), convex, convexInMesh);
    }
};

bool concaveConvex(const btConcaveShape* mesh, const btTransform& tm, const btConvexShape* convex, const btTransform& tc) {
    ConvexTriangles cb;
    cb.convex = convex;
    // The convex shape is brought into the mesh's space, so triangles can be used as they come and
    // the bounds below select only those near it.
    cb.convexInMesh = tm.inverseTimes(tc);
    btVector3 mn, mx;
    convex->getAabb(cb.convexInMesh, mn, mx);
    mesh->processAllTriangles(&cb, mn, mx);
    return cb.hit;
}

}  // namespace

// Scratch is overwritten on the general convex path, so concurrent calls must not share one.
bool sphereOverlaps(const btVector3& centre, btScalar radius, const btCollisionShape* shape, const btTransform& t,
                    btSphereShape& scratch) {
    switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
        const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius() + radius;
        return (t.getOrigin() - centre).length2() <= r * r;
    }
    case BOX_SHAPE_PROXYTYPE: {
        const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        const btVector3 p = t.invXform(centre);
        // Clamping gives the box point nearest the centre, or the centre itself when inside. With
        // half extents of 1 and a centre at x = 3, the gap is 2, so a radius of 2 just touches.
        const btVector3 q(btClamped(p.x(), -half.x(), half.x()), btClamped(p.y(), -half.y(), half.y()),
                          btClamped(p.z(), -half.z(), half.z()));
        return (q - p).length2() <= radius * radius;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto* cap = static_cast<const btCapsuleShape*>(shape);
        btVector3 axis(0, 0, 0);
        // Half height leaves out the caps: the capsule is this segment thickened by its radius,
        // and a height of 2 with radius 0.5 gives 0.5.
        axis[cap->getUpAxis()] = cap->getHalfHeight();
        const btVector3 p = t.invXform(centre);
        const btScalar r = cap->getRadius() + radius;
        return (closestOnSegment(p, -axis, axis) - p).length2() <= r * r;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
        const auto* comp = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < comp->getNumChildShapes(); ++i)
            if (sphereOverlaps(centre, radius, comp->getChildShape(i), t * comp->getChildTransform(i), scratch)) return true;
        return false;
    }
    default:
        break;
    }
    if (shape->isConcave()) {
        SphereTriangles cb;
        cb.centre = t.invXform(centre);
        cb.radius2 = radius * radius;
        const btVector3 r(radius, radius, radius);
        static_cast<const btConcaveShape*>(shape)->processAllTriangles(&cb, cb.centre - r, cb.centre + r);
        return cb.hit;
    }
    if (shape->isConvex()) {
        // A touch counts for the other shapes; GJK reports it as distance 0, so pad by a hair.
        scratch.setUnscaledRadius(radius + btScalar(1e-4));
        btTransform ts(btQuaternion::getIdentity(), centre);
        return convexOverlap(&scratch, ts, static_cast<const btConvexShape*>(shape), t);
    }
    return false;
}

// Compounds count as neither convex nor concave in Bullet, so a pair with one, like a pair of two
// concave shapes, returns false.
bool shapesOverlap(const btCollisionShape* a, const btTransform& ta, const btCollisionShape* b, const btTransform& tb) {
    if (a->isConvex() && b->isConvex())
        return convexOverlap(static_cast<const btConvexShape*>(a), ta, static_cast<const btConvexShape*>(b), tb);
    if (a->isConcave() && b->isConvex())
        return concaveConvex(static_cast<const btConcaveShape*>(a), ta, static_cast<const btConvexShape*>(b), tb);
    if (a->isConvex() && b->isConcave())
        return concaveConvex(static_cast<const btConcaveShape*>(b), tb, static_cast<const btConvexShape*>(a), ta);
    return false;
}

// Strictly inside: a point on the surface is out. Shapes other than sphere, box and capsule,
// meshes and compounds included, return false.
bool containsPoint(const btCollisionShape* shape, const btTransform& t, const btVector3& p) {
    const btVector3 q = t.invXform(p);
    switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
        const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
        return q.length2() < r * r;
    }
    case BOX_SHAPE_PROXYTYPE: {
        const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        return btFabs(q.x()) < h.x() && btFabs(q.y()) < h.y() && btFabs(q.z()) < h.z();
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto* cap = static_cast<const btCapsuleShape*>(shape);
        btVector3 axis(0, 0, 0);
        axis[cap->getUpAxis()] = cap->getHalfHeight();
        const btScalar r = cap->getRadius();
        return (closestOnSegment(q, -axis, axis) - q).length2() < r * r;
    }
    default:
        return false;
    }
}

}  // namespace lt::detail
