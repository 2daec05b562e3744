#pragma once
// Path queries on a navmesh of one's own: a mesh baked with other settings than the level's (a
// player-sized one, say), searched without any crowd or agent. Main thread, like the mesh itself.
#include <memory>
#include <span>
#include <vector>

#include "runtime/core/Math.h"
#include "runtime/nav/NavBake.h"
#include "runtime/nav/NavFlags.h"

class dtNavMeshQuery;
class dtQueryFilter;

namespace lt {

/// A patch of the mesh a route should rather go round: walking through it costs `cost` times as much.
struct NavCostCircle {
    Vec3 center{0};
    float radius = 1;
    float cost = 10;
};

class NavPathQuery {
public:
    /// Queries `mesh`, which must outlive the query.
    explicit NavPathQuery(const BakedNavMesh& mesh);
    ~NavPathQuery();
    NavPathQuery(const NavPathQuery&) = delete;
    NavPathQuery& operator=(const NavPathQuery&) = delete;

    /// The mesh point nearest `point` among the polygons that touch the box `point ± halfExtents`.
    bool nearestPoint(Vec3 point, Vec3 halfExtents, Vec3& out) const;
    /// The corners of the shortest path from `from` to `to` (each end snapped to the mesh within
    /// `halfExtents`), the first corner being the snapped start and the last the end reached:
    /// Complete when that is `to`'s polygon, Partial when only a point short of it can be reached,
    /// Invalid when either end is off the mesh.
    /// The polygons that touch a circle of `avoid` cost that much more to cross.
    NavMeshPathStatus findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners, Vec3 halfExtents = {1.5f, 2.5f, 1.5f},
                               std::span<const NavCostCircle> avoid = {}) const;
    /// Walks the mesh surface in a straight line from `from` toward `to`: true when nothing blocks
    /// the way; otherwise false with `reached` the fraction (0-1) walked before the mesh's edge.
    bool walkable(Vec3 from, Vec3 to, float& reached) const;

private:
    const BakedNavMesh& m_mesh;
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> m_query;
    std::unique_ptr<dtQueryFilter> m_filter;
};

}  // namespace lt
