#pragma once
// Baking a level's navmesh: static triangles in, a tiled Detour navmesh with its tile cache out.
//
// The mesh is tiled and every tile keeps its heightfield layers in a dtTileCache, so that door areas
// (NavMeshObstacle) can cut their patch out while they are shut and give it back when they open, by
// rebuilding only the tiles they touch. bakeNavMesh() is pure: it reads only its arguments and
// touches no scene, so a loader thread may call it.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/Math.h"
#include "runtime/physics/StaticGeometry.h"

class dtNavMesh;
class dtTileCache;

namespace lt {

class ReadContext;
using Json = nlohmann::json;

/// The level's "settings": {"navigation": {…}} section. Lengths in metres, angles in degrees.
struct NavBakeSettings {
    float agentRadius = 0.5f;     ///< the walkable area keeps this far from walls
    float agentHeight = 2.0f;     ///< clearance needed under ceilings
    float agentClimb = 0.4f;      ///< highest step an agent walks up
    float agentMaxSlope = 45.0f;  ///< steepest walkable slope
    float cellSize = 0.3f;        ///< horizontal voxel size (smaller: finer mesh, slower bake)
    float cellHeight = 0.2f;      ///< vertical voxel size
    int tileSize = 48;            ///< tile edge in cells
    float edgeMaxError = 1.3f;    ///< how far a simplified wall edge may stray, in cells
    int maxObstacles = 256;       ///< door areas that can be shut at once

    /// Reads a section (missing keys keep their defaults); problems go to `ctx` when given.
    static NavBakeSettings fromJson(const Json& section, ReadContext* ctx);
    /// A JSON Schema of the section.
    static Json schema();
};

/// Finds the real floor under a point of the navmesh. Detour's surface sits up to one cell height
/// above the floor it was voxelised from, so agents are snapped down onto the static triangles.
class GroundGrid {
public:
    GroundGrid() = default;
    GroundGrid(const TriangleMesh& mesh, float maxSlopeDegrees);
    /// The highest upward-facing triangle under (x, z) between `below` and `above` metres of `y`;
    /// `y` itself when there is none.
    float snap(float x, float y, float z, float below, float above) const;

private:
    // Cells of 2 m, or larger over a level so wide that 2 m cells would pass 2048 a side.
    static constexpr float kCell = 2.0f;
    static constexpr int kMaxCellsPerSide = 2048;
    float m_cell = kCell;
    std::vector<Vec3> m_verts;          // three per kept triangle
    std::vector<uint32_t> m_cellStart;  // prefix sums into m_cellTris, one more than cells
    std::vector<uint32_t> m_cellTris;
    Vec2 m_origin{0};
    int m_width = 0;
    int m_height = 0;
};

/// A baked navmesh: the Detour mesh, its tile cache and what they need to live. Move it to the main
/// thread and use it there only.
class BakedNavMesh {
public:
    BakedNavMesh();
    ~BakedNavMesh();
    BakedNavMesh(const BakedNavMesh&) = delete;
    BakedNavMesh& operator=(const BakedNavMesh&) = delete;

    dtNavMesh* navMesh() const;
    dtTileCache* tileCache() const;

    /// Door areas: cuts the world box `lo`..`hi` out of the mesh from the next settle() on. Returns
    /// the cut's handle, 0 when settings().maxObstacles boxes are cut already.
    unsigned cutBox(Vec3 lo, Vec3 hi);
    /// Gives a cut box's patch back from the next settle() on.
    void uncutBox(unsigned box);
    /// Rebuilds every tile that a box was cut from or given back to since the last call.
    void settle();
    const NavBakeSettings& settings() const { return m_settings; }
    const GroundGrid& ground() const { return m_ground; }
    int tileCount() const { return m_tiles; }
    int polyCount() const;
    /// Whether any polygon exists (an empty level bakes to an empty mesh).
    bool empty() const { return polyCount() == 0; }

private:
    friend std::unique_ptr<BakedNavMesh> bakeNavMesh(const TriangleMesh&, const NavBakeSettings&, std::string&);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    NavBakeSettings m_settings;
    GroundGrid m_ground;
    int m_tiles = 0;
};

/// Bakes `mesh` (world space). Null with `error` when the level is too large for the tile limits or
/// Recast fails; an empty mesh gives an empty navmesh. Thread-safe.
std::unique_ptr<BakedNavMesh> bakeNavMesh(const TriangleMesh& mesh, const NavBakeSettings& settings, std::string& error);

class LevelCheck;
/// The level check of the bake's budget: refuses a level whose static colliders would make a grid
/// the bake cannot afford, at the widest of them, so that the validator says what the load would.
void checkNavBakeBudget(LevelCheck& level);

}  // namespace lt
