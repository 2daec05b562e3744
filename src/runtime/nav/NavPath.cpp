/*
 * Answers path questions on a baked mesh through Detour: the nearest mesh point, a cornered path
 * between two points, and whether a straight walk is clear. All of them share one query object and
 * one filter that accepts only walkable polygons, and each first checks that the query exists.
 * findPath is const but repaints polygon areas in the mesh while it searches, so nothing else may
 * use that mesh at the same time.
 */
#include "runtime/nav/NavPath.h"

#include <algorithm>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

namespace lt {

namespace {
constexpr int kNodes = 8192;
// A longer path is cut off at this many polygons; its last one is then not the end polygon, so
// findPath reports PathPartial.
constexpr int kMaxPolys = 1024;
constexpr int kMaxCorners = 512;
// Relies on x, y and z lying next to each other as floats.
const float* ptr(const Vec3& v) { return &v.x; }
constexpr unsigned char kAreaAvoid = 1;  // the area polygons of a cost circle wear during one search
}  // namespace

NavPathQuery::NavPathQuery(const BakedNavMesh& mesh)
    : m_mesh(mesh), m_query(dtAllocNavMeshQuery(), dtFreeNavMeshQuery), m_filter(std::make_unique<dtQueryFilter>()) {
    m_filter->setIncludeFlags(kNavFlagWalk);
    // A null m_query is the one sign of an unusable mesh or a failed init.
    if (m_query && (!mesh.navMesh() || dtStatusFailed(m_query->init(mesh.navMesh(), kNodes)))) m_query.reset();
}

NavPathQuery::~NavPathQuery() = default;

bool NavPathQuery::nearestPoint(Vec3 point, Vec3 halfExtents, Vec3& out) const {
    if (!m_query) return false;
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success with a zero ref when no polygon lies in the search box, so both are
    // checked; `out` stays untouched on failure.
    if (dtStatusFailed(m_query->findNearestPoly(ptr(point), ptr(halfExtents), m_filter.get(), &ref, nearest)) || !ref) return false;
    out = {nearest[0], nearest[1], nearest[2]};
    return true;
}

NavMeshPathStatus NavPathQuery::findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners, Vec3 halfExtents,
                                         std::span<const NavCostCircle> avoid) const {
    corners.clear();
    if (!m_query) return NavMeshPathStatus::PathInvalid;
    // The polygons under the circles cost more for this search only; their areas are put back after.
    dtNavMesh* nav = m_mesh.navMesh();
    std::vector<std::pair<dtPolyRef, unsigned char>> marked;
    float cost = 1;
    for (const NavCostCircle& c : avoid) {
        dtPolyRef found[256];
        int n = 0;
        // The search area is a box, not a circle: radius 3 covers 6 by 6 m and 4 m up and down,
        // and a polygon that is found gets the cost over its whole surface.
        const float ext[3] = {c.radius, 4, c.radius};
        m_query->queryPolygons(ptr(c.center), ext, m_filter.get(), found, &n, 256);
        for (int i = 0; i < n; ++i) {
            unsigned char area = 0;
            // Where circles overlap, a polygon is saved only once; a second entry would record
            // kAreaAvoid as its original area and leave it marked for good.
            if (dtStatusFailed(nav->getPolyArea(found[i], &area)) || area == kAreaAvoid) continue;
            marked.emplace_back(found[i], area);
            nav->setPolyArea(found[i], kAreaAvoid);
        }
        // One area has one cost, so the highest wins for all circles: 3 and 5 both become 5, and
        // values below 1 have no effect.
        cost = std::max(cost, c.cost);
    }
    // Puts the areas back on every return below; declared after `marked`, it is destroyed while
    // that list still exists.
    struct Restore {
        dtNavMesh* nav;
        std::vector<std::pair<dtPolyRef, unsigned char>>& marked;
        ~Restore() {
            for (const auto& [ref, area] : marked) nav->setPolyArea(ref, area);
        }
    } restore{nav, marked};
    m_filter->setAreaCost(kAreaAvoid, cost);
    dtPolyRef start = 0, end = 0;
    float a[3], b[3];
    if (dtStatusFailed(m_query->findNearestPoly(ptr(from), ptr(halfExtents), m_filter.get(), &start, a)) || !start ||
        dtStatusFailed(m_query->findNearestPoly(ptr(to), ptr(halfExtents), m_filter.get(), &end, b)) || !end)
        return NavMeshPathStatus::PathInvalid;
    std::vector<dtPolyRef> polys(kMaxPolys);
    int count = 0;
    const dtStatus s = m_query->findPath(start, end, a, b, m_filter.get(), polys.data(), &count, kMaxPolys);
    if (dtStatusFailed(s) || count == 0) return NavMeshPathStatus::PathInvalid;
    // When the end cannot be reached, Detour still succeeds with a path to the closest polygon it
    // found, so success alone does not mean complete.
    const bool complete = polys[static_cast<size_t>(count - 1)] == end && !dtStatusDetail(s, DT_PARTIAL_RESULT);
    float target[3] = {b[0], b[1], b[2]};
    // The corners must end inside the last polygon reached, so the goal is pulled onto it.
    if (!complete) m_query->closestPointOnPoly(polys[static_cast<size_t>(count - 1)], b, target, nullptr);
    std::vector<float> points(kMaxCorners * 3);
    int n = 0;
    if (dtStatusFailed(m_query->findStraightPath(a, target, polys.data(), count, points.data(), nullptr, nullptr, &n, kMaxCorners)))
        return NavMeshPathStatus::PathInvalid;
    for (int i = 0; i < n; ++i) corners.push_back({points[size_t(i) * 3], points[size_t(i) * 3 + 1], points[size_t(i) * 3 + 2]});
    return complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
}

bool NavPathQuery::walkable(Vec3 from, Vec3 to, float& reached) const {
    reached = 0;
    if (!m_query) return false;
    dtPolyRef start = 0;
    float a[3];
    const Vec3 ext{1, 2, 1};
    if (dtStatusFailed(m_query->findNearestPoly(ptr(from), ptr(ext), m_filter.get(), &start, a)) || !start) return false;
    float t = 0, normal[3];
    dtPolyRef path[64];
    int n = 0;
    if (dtStatusFailed(m_query->raycast(start, a, ptr(to), m_filter.get(), &t, normal, path, &n, 64))) return false;
    // Otherwise t is the fraction walked before a wall: 0.4 on a 10 m line means 4 m.
    if (t > 1) {  // FLT_MAX: nothing hit
        reached = 1;
        return true;
    }
    reached = t;
    return false;
}

}  // namespace lt
