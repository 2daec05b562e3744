#pragma once
// The navigation service: bakes the level's navmesh when a level is entered, runs the Detour crowd
// that moves every NavMeshAgent, keeps door areas (NavMeshObstacle) cut out of the mesh while they
// are shut, and shows the mesh's polygon edges in the debug view.
//
// Frame hook: advance (step 6 of the frame, after update steps and timed routines, before the
// renderer). In order: door areas that opened, shut or moved rebuild their tiles (completely, so
// the crowd never walks through a door shut this frame); agents pick up changed speeds and
// teleports; the crowd moves; agents' transforms follow.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/DebugDraw.h"
#include "runtime/core/Service.h"
#include "runtime/nav/NavBake.h"
#include "runtime/nav/NavFlags.h"

class dtCrowd;
class dtNavMeshQuery;
class dtQueryFilter;

namespace lt {

class Engine;
class GameObject;
class NavMeshAgent;
class NavMeshObstacle;
class Scene;

class NavService : public Service, public DebugDrawSource {
public:
    /// Where the static geometry comes from (collectStaticGeometry in the game).
    using GeometrySource =
        std::function<void(Scene& scene, TriangleMesh& out, const std::function<bool(const GameObject&)>& skip)>;

    NavService(Engine& engine, GeometrySource geometry);
    ~NavService() override;

    /// Bake settings for the next bake (the level's "navigation" settings section).
    void setSettings(const NavBakeSettings& settings) { m_settings = settings; }
    const NavBakeSettings& settings() const { return m_settings; }

    /// Bakes the current scene's static geometry now (sceneLoaded does this for every level).
    bool bake();
    /// Takes a mesh baked elsewhere (a loader thread, a benchmark); agents and door areas move onto it.
    void setNavMesh(std::unique_ptr<BakedNavMesh> mesh);
    const BakedNavMesh* navMesh() const { return m_mesh.get(); }
    /// Objects whose colliders stay out of the static bake, with their children: door areas (they
    /// cut the mesh themselves) and agents (their colliders walk about with them).
    static bool leftOutOfBake(const GameObject& object);

    /// The navmesh point nearest `point` within `maxDistance` metres (horizontally and vertically).
    bool nearestPoint(Vec3 point, float maxDistance, Vec3& out) const;
    /// The navmesh point nearest `point` among the polygons that touch the box `point ± halfExtents`.
    bool samplePosition(Vec3 point, Vec3 halfExtents, Vec3& out) const;
    /// Whether a path leads from `from` to `to` (each end snapped to the mesh within 2 m across and
    /// 4 m up or down): Complete when the polygon of `to` can be reached, Partial when only a point
    /// short of it can. Answered from the mesh's islands (the polygons linked to one another), worked
    /// out once per change of the mesh, so a query costs two polygon lookups and allocates nothing.
    NavMeshPathStatus calculatePath(Vec3 from, Vec3 to) const;

    // Service hooks.
    void advance(float dt) override;
    void sceneUnloaded() override;
    void sceneLoaded() override;
    void debugLines(std::vector<DebugLine>& out) const override;

private:
    friend class NavMeshAgent;
    friend class NavMeshObstacle;

    // What the components call.
    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    bool setDestination(NavMeshAgent& agent, Vec3 target);
    void resetPath(NavMeshAgent& agent);
    bool warp(NavMeshAgent& agent, Vec3 position);
    float remainingDistance(const NavMeshAgent& agent) const;
    bool hasPath(const NavMeshAgent& agent) const;
    bool pathPending(const NavMeshAgent& agent) const;
    Vec3 velocity(const NavMeshAgent& agent) const;
    void addObstacle(NavMeshObstacle& obstacle);
    void removeObstacle(NavMeshObstacle& obstacle);

    NavMeshPathStatus agentPath(const NavMeshAgent& agent, Vec3 target) const;
    NavMeshPathStatus pathBetween(unsigned startPoly, Vec3 target) const;
    bool nearestPoly(Vec3 point, Vec3 halfExtents, Vec3& out, unsigned& poly) const;
    bool place(NavMeshAgent& agent, Vec3 feet);
    void leaveCrowd(NavMeshAgent& agent);
    void syncAgent(NavMeshAgent& agent);
    void writeBack(NavMeshAgent& agent, float dt);
    bool cut(NavMeshObstacle& obstacle);
    void uncut(NavMeshObstacle& obstacle);
    void settleTileCache();
    void findIslands() const;
    int islandOf(unsigned poly) const;
    Vec3 feetOf(const NavMeshAgent& agent) const;

    Engine& m_engine;
    GeometrySource m_geometry;
    NavBakeSettings m_settings;
    std::unique_ptr<BakedNavMesh> m_mesh;
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> m_query;
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> m_crowd;
    std::unique_ptr<dtQueryFilter> m_filter;
    std::vector<NavMeshAgent*> m_agents;        // active and enabled, in or waiting for the crowd
    std::vector<NavMeshObstacle*> m_obstacles;  // active, enabled, carving
    // Island number of every polygon (-1: not walkable), tile by tile from m_islandBase[tile].
    mutable std::vector<int> m_islandOf;
    mutable std::vector<int> m_islandBase;
    mutable bool m_islandsDirty = true;
    bool m_tilesDirty = false;                  // door changes wait for the tile cache
    mutable bool m_linesDirty = true;
    mutable std::vector<DebugLine> m_lines;
};

}  // namespace lt
