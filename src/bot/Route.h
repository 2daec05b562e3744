#pragma once
// The bot's map of where a player can walk: a navmesh baked for a player's body (radius 0.4 m, step
// 0.3 m) from the level's solid geometry as it stands, baked again whenever that changes (a door
// opens, a barrier goes), and routes on it.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "runtime/core/Math.h"
#include "runtime/nav/NavBake.h"
#include "runtime/nav/NavFlags.h"
#include "runtime/nav/NavPath.h"

namespace lt {
class Engine;
class GameObject;
}  // namespace lt

namespace lt::bot {

class Route {
public:
    explicit Route(Engine& engine);
    ~Route();

    /// Objects to keep clear of: moving bodies while they are big (a crate that blocks a gap until
    /// shrunk) and zones that carry a player off (a well's way down).
    void setObstacles(std::vector<std::string> ids) { m_obstacles = std::move(ids); }
    /// Bakes the player's mesh again if the solid geometry changed since the last bake (or `force`).
    /// False (with `error`) when the bake fails.
    bool refresh(std::string& error, bool force = false);
    bool ready() const { return m_query != nullptr; }
    /// Seconds of wall time all bakes took.
    double bakeSeconds() const { return m_bakeSeconds; }
    int bakes() const { return m_bakes; }

    /// A route from `from` to `to` (feet positions): its corners, the first the snapped start.
    /// Routes go round the `avoid` circles where they can.
    NavMeshPathStatus plan(Vec3 from, Vec3 to, std::vector<Vec3>& corners, std::span<const NavCostCircle> avoid = {}) const;
    /// The walkable point nearest `p` within `reach` metres across (and 3 m up or down).
    bool nearest(Vec3 p, float reach, Vec3& out) const;
    /// Whether a straight walk from `a` to `b` stays on the mesh.
    bool straight(Vec3 a, Vec3 b) const;
    /// Length of a route along its corners.
    static float length(const std::vector<Vec3>& corners);

private:
    uint64_t signature(const TriangleMesh& mesh) const;
    void addObstacles(TriangleMesh& mesh) const;

    Engine& m_engine;
    std::vector<std::string> m_obstacles;
    std::unique_ptr<BakedNavMesh> m_mesh;
    std::unique_ptr<NavPathQuery> m_query;
    uint64_t m_signature = 0;
    double m_bakeSeconds = 0;
    int m_bakes = 0;
};

}  // namespace lt::bot
