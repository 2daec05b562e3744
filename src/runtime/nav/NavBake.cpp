/*
 * Turns a level's static triangles into a Detour navmesh that can be re-cut at run time where
 * doors stand. Checked settings size a grid of tiles, worker threads voxelise the tiles into
 * layers with Recast, and a tile cache holds those layers and builds the mesh polygons from them.
 * Door boxes are cut or lifted first and take full effect when the navmesh is settled, so a caller
 * settles after a group of changes. The same bounds and budget tests run before a bake and on
 * level data, where a failure is reported against the widest collider. A separate grid over the
 * walkable triangles answers height queries with the real surface instead of the voxelised one.
 */
#include "runtime/nav/NavBake.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <atomic>
#include <cstring>
#include <iomanip>
#include <mutex>
#include <sstream>
#include <thread>

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourTileCache.h>
#include <recastnavigation/DetourTileCacheBuilder.h>
#include <recastnavigation/Recast.h>

#include "runtime/nav/NavFlags.h"
#include "runtime/nav/NavMeshAgent.h"
#include "runtime/nav/NavMeshObstacle.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/scene/Describe.h"
#include "runtime/scene/LevelCheck.h"
#include "runtime/scene/Mesh.h"

namespace lt {

// --- Settings ----------------------------------------------------------------------------------------

namespace {

// One row per key of the "navigation" section: the loader's checks, the schema and fromJson all
// read this table.
struct SettingKey {
    const char* name;
    // A row sets one of these two member pointers and leaves the other null. Code tests `whole`
    // first and falls back to `real`, so a row with neither would dereference a null member
    // pointer.
    float NavBakeSettings::*real;
    int NavBakeSettings::*whole;
    // Both ends are allowed values; fromJson rejects what lies strictly outside them and the
    // schema publishes them as minimum and maximum.
    double lo, hi;
    const char* doc;
};

// These ranges judge a key on its own. Limits that depend on two keys, such as tileSize against
// agentRadius and cellSize, are applied at the end of fromJson, so a value inside its range here
// can still be changed there.
const SettingKey kKeys[] = {
    {"agentRadius", &NavBakeSettings::agentRadius, nullptr, 0.05, 10, "agent radius in metres (0.5)"},
    {"agentHeight", &NavBakeSettings::agentHeight, nullptr, 0.1, 20, "agent height in metres (2)"},
    {"agentClimb", &NavBakeSettings::agentClimb, nullptr, 0, 10, "highest step in metres (0.4)"},
    {"agentMaxSlope", &NavBakeSettings::agentMaxSlope, nullptr, 0, 89, "steepest walkable slope in degrees (45)"},
    {"cellSize", &NavBakeSettings::cellSize, nullptr, 0.05, 2, "horizontal voxel size in metres (0.3)"},
    {"cellHeight", &NavBakeSettings::cellHeight, nullptr, 0.02, 2, "vertical voxel size in metres (0.2)"},
    {"tileSize", nullptr, &NavBakeSettings::tileSize, 16, 224, "tile edge in cells (48)"},
    {"edgeMaxError", &NavBakeSettings::edgeMaxError, nullptr, 0.1, 10, "wall simplification error in cells (1.3)"},
    {"maxObstacles", nullptr, &NavBakeSettings::maxObstacles, 1, 4096, "door areas shut at once (256)"},
};

std::string validKeys() {
    std::string s;
    for (const SettingKey& k : kKeys) s += (s.empty() ? "" : ", ") + std::string(k.name);
    return s;
}

// std::to_string writes six decimals, so the trailing zeros go first and then a point left bare:
// 0.05 goes from "0.050000" to "0.05", and 10 from "10.000000" through "10." to "10".
std::string range(const SettingKey& k) {
    auto num = [](double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    };
    return (k.whole ? "a whole number from " : "a number from ") + num(k.lo) + " to " + num(k.hi);
}

/// The cells a tile's field reaches past its edges: the agent's radius (the walkable area is eroded by
/// it) and three more. The settings, the bake and its budget all measure a tile with it.
int tileBorder(const NavBakeSettings& s) { return static_cast<int>(std::ceil(s.agentRadius / s.cellSize)) + 3; }

}  // namespace

// Starts from the defaults and overwrites them key by key, so a rejected value costs that one
// setting and the rest still apply. With a null ctx the same fallbacks happen without messages,
// which is how checkNavBakeBudget calls it.
NavBakeSettings NavBakeSettings::fromJson(const Json& section, ReadContext* ctx) {
    NavBakeSettings s;
    if (!section.is_object()) {
        if (ctx) ctx->error("expected an object of navmesh bake settings (" + validKeys() + "), found " + section.dump());
        return s;
    }
    for (auto it = section.begin(); it != section.end(); ++it) {
        const SettingKey* key = nullptr;
        for (const SettingKey& k : kKeys)
            if (it.key() == k.name) key = &k;
        if (!key) {
            if (ctx) {
                // The pointer scope makes the error name the offending key rather than the whole
                // section; it ends with this block.
                ScopedPointer p(*ctx, it.key());
                ctx->error("unknown navigation setting \"" + it.key() + "\"; valid: " + validKeys());
            }
            continue;
        }
        const Json& v = it.value();
        // A float without a fraction passes as a whole number, so 48.0 is accepted for tileSize
        // and 48.5 is not.
        const bool number = key->whole ? (v.is_number_integer() || (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>()))
                                       : v.is_number();
        // The type test has to come first: reading a string or an object as a double would throw.
        // The range test then keeps the later cast to int within what an int holds.
        if (!number || v.get<double>() < key->lo || v.get<double>() > key->hi) {
            if (ctx) {
                ScopedPointer p(*ctx, it.key());
                ctx->error("expected " + range(*key) + ", found " + v.dump());
            }
            continue;
        }
        if (key->whole) s.*(key->whole) = static_cast<int>(v.get<double>());
        else s.*(key->real) = v.get<float>();
    }
    // Recast needs a few cells of clearance, and a tile with its border must fit in 255 cells.
    if (s.agentHeight / s.cellHeight < 3) {
        if (ctx) {
            ScopedPointer p(*ctx, "agentHeight");
            ctx->error("agentHeight must be at least 3 cell heights (" + std::to_string(3 * s.cellHeight) +
                       " m with cellHeight " + std::to_string(s.cellHeight) + ")");
        }
        // The height is raised rather than the voxel size lowered. With cellHeight 1 and the
        // default height of 2 m, the agent becomes 3 m tall. This waits until the loop is over
        // because the two keys may come in either order.
        s.agentHeight = 3 * s.cellHeight;
    }
    // With the defaults this is ceil(0.5 / 0.3) + 3 = 5 cells, so a 48-cell tile is voxelised as
    // 58. With agentRadius 5 and cellSize 0.25 it is 23, and a tileSize of 224 comes down to 255 -
    // 46 = 209.
    const int border = tileBorder(s);
    if (s.tileSize + 2 * border > 255) {
        if (ctx) {
            ScopedPointer p(*ctx, "tileSize");
            ctx->error("tileSize " + std::to_string(s.tileSize) + " is too large for agentRadius/cellSize: use at most " +
                       std::to_string(255 - 2 * border));
        }
        s.tileSize = 255 - 2 * border;
    }
    return s;
}

// Built from the same rows as the checks, so a new key needs no edit here. Refusing additional
// properties matches fromJson's error on unknown keys; the limits that tie two keys together are
// not expressed in the schema.
Json NavBakeSettings::schema() {
    Json props = Json::object();
    for (const SettingKey& k : kKeys)
        props[k.name] = {{"type", k.whole ? "integer" : "number"}, {"minimum", k.lo}, {"maximum", k.hi}, {"description", k.doc}};
    return {{"type", "object"}, {"properties", props}, {"additionalProperties", false}};
}

// --- Ground snapping ---------------------------------------------------------------------------------

namespace {
// |n.y| / len is the cosine of the triangle's slope, so a larger value means flatter ground: a 30°
// ramp gives 0.866 and passes a 45° limit of 0.707. Triangles with next to no area fail the length
// test, which also prevents a division by zero.
bool walkableNormal(const Vec3& a, const Vec3& b, const Vec3& c, float cosSlope) {
    // Either winding counts: colliders are solid from both sides.
    const Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    return len > 1e-12f && std::fabs(n.y) / len >= cosSlope;
}
}  // namespace

// Keeps the walkable triangles as loose corners, three in a row, so that kept triangle t starts at
// m_verts[3 * t]. Steeper triangles are dropped, which means snap cannot land on a wall.
GroundGrid::GroundGrid(const TriangleMesh& mesh, float maxSlopeDegrees) {
    const size_t triCount = mesh.indices.size() / 3;
    // Five degrees of slack beyond the agent's slope, capped at 89: a 45° setting keeps triangles
    // up to 50°, so ground right at the limit is not lost to rounding.
    const float cosSlope = std::cos(glm::radians(std::min(89.0f, maxSlopeDegrees + 5.0f)));
    Vec2 lo(1e30f), hi(-1e30f);
    for (size_t t = 0; t < triCount; ++t) {
        const Vec3& a = mesh.vertices[mesh.indices[3 * t]];
        const Vec3& b = mesh.vertices[mesh.indices[3 * t + 1]];
        const Vec3& c = mesh.vertices[mesh.indices[3 * t + 2]];
        if (!walkableNormal(a, b, c, cosSlope)) continue;
        for (const Vec3* v : {&a, &b, &c}) {
            m_verts.push_back(*v);
            lo = glm::min(lo, Vec2(v->x, v->z));
            hi = glm::max(hi, Vec2(v->x, v->z));
        }
    }
    // Without walkable ground there are no bounds to size a grid from; snap treats a width of 0 as
    // having no ground and returns the height it was given.
    if (m_verts.empty()) return;
    m_origin = lo;
    // The cell grows on large levels so that a side stays within kMaxCellsPerSide: an extent
    // divided by (max - 1) gives at most max - 1 whole cells, plus the one added below. The y of
    // these Vec2 values is the world's z.
    m_cell = std::max(kCell, std::max(hi.x - lo.x, hi.y - lo.y) / static_cast<float>(kMaxCellsPerSide - 1));
    // The extra cell takes in points lying exactly on the far edge, whose index equals the
    // truncated quotient.
    m_width = static_cast<int>((hi.x - lo.x) / m_cell) + 1;
    m_height = static_cast<int>((hi.y - lo.y) / m_cell) + 1;
    const size_t cells = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    // Two passes (count, then fill) keep every cell's triangles in one flat array.
    m_cellStart.assign(cells + 1, 0);
    // Calls f for the cells under the triangle's ground bounds, which may include some that the
    // triangle itself misses; snap's inside test sorts those out. Both passes must visit the same
    // cells, or the fill would run past the room that was counted.
    auto forCells = [&](size_t tri, auto&& f) {
        const Vec3* v = &m_verts[3 * tri];
        const float x0 = std::min({v[0].x, v[1].x, v[2].x}), x1 = std::max({v[0].x, v[1].x, v[2].x});
        const float z0 = std::min({v[0].z, v[1].z, v[2].z}), z1 = std::max({v[0].z, v[1].z, v[2].z});
        const int cx0 = static_cast<int>((x0 - m_origin.x) / m_cell), cx1 = static_cast<int>((x1 - m_origin.x) / m_cell);
        const int cz0 = static_cast<int>((z0 - m_origin.y) / m_cell), cz1 = static_cast<int>((z1 - m_origin.y) / m_cell);
        for (int z = cz0; z <= cz1; ++z)
            for (int x = cx0; x <= cx1; ++x) f(static_cast<size_t>(z) * static_cast<size_t>(m_width) + static_cast<size_t>(x));
    };
    const size_t kept = m_verts.size() / 3;
    // Counts go one slot to the right so that the running sum turns them into start offsets:
    // counts of 2, 0 and 3 become 0, 2, 2, 5, and cell i owns the range from entry i up to entry i
    // + 1.
    for (size_t t = 0; t < kept; ++t) forCells(t, [&](size_t cell) { ++m_cellStart[cell + 1]; });
    for (size_t i = 1; i <= cells; ++i) m_cellStart[i] += m_cellStart[i - 1];
    m_cellTris.resize(m_cellStart[cells]);
    // A moving write position per cell; m_cellStart itself has to stay intact for snap.
    std::vector<uint32_t> fill(m_cellStart.begin(), m_cellStart.end() - 1);
    for (size_t t = 0; t < kept; ++t) forCells(t, [&](size_t cell) { m_cellTris[fill[cell]++] = static_cast<uint32_t>(t); });
}

// Returns the highest surface at (x, z) whose height lies between y - below and y + above, and y
// itself when there is none. With y = 1 and 0.5 both ways, floors at 0.8, 1.4 and 4 give 1.4; the
// floor at 4 belongs to another storey.
float GroundGrid::snap(float x, float y, float z, float below, float above) const {
    if (m_width == 0) return y;
    // floor, not a plain cast: a cast would round -0.5 to 0 and take a point just outside the grid
    // for one in the first cell.
    const int cx = static_cast<int>(std::floor((x - m_origin.x) / m_cell));
    const int cz = static_cast<int>(std::floor((z - m_origin.y) / m_cell));
    if (cx < 0 || cz < 0 || cx >= m_width || cz >= m_height) return y;
    const size_t cell = static_cast<size_t>(cz) * static_cast<size_t>(m_width) + static_cast<size_t>(cx);
    float best = -1e30f;
    for (uint32_t i = m_cellStart[cell]; i < m_cellStart[cell + 1]; ++i) {
        const Vec3* v = &m_verts[3 * m_cellTris[i]];
        // Barycentric coordinates of (x, z) in the triangle's ground projection.
        const float d = (v[1].z - v[2].z) * (v[0].x - v[2].x) + (v[2].x - v[1].x) * (v[0].z - v[2].z);
        // d is twice the signed area of the projection, so a triangle seen edge-on has no usable
        // coordinates. Its sign cancels in the divisions below, which lets either winding work.
        if (std::fabs(d) < 1e-12f) continue;
        const float u = ((v[1].z - v[2].z) * (x - v[2].x) + (v[2].x - v[1].x) * (z - v[2].z)) / d;
        const float w = ((v[2].z - v[0].z) * (x - v[2].x) + (v[0].x - v[2].x) * (z - v[2].z)) / d;
        // The small negative margin accepts points a hair outside an edge; otherwise rounding
        // could drop a point on the seam between two triangles from both of them.
        constexpr float eps = -1e-4f;
        if (u < eps || w < eps || 1 - u - w < eps) continue;
        const float h = u * v[0].y + w * v[1].y + (1 - u - w) * v[2].y;
        if (h >= y - below && h <= y + above) best = std::max(best, h);
    }
    // The start value of -1e30 stands for nothing found, and the looser threshold avoids an exact
    // float comparison.
    return best > -1e29f ? best : y;
}

// --- Baking ------------------------------------------------------------------------------------------

namespace {

// A door area's box, kept by the navmesh itself where the tile cache cannot cut boxes (below).
struct DoorBox {
    float lo[3], hi[3];
    // False marks a free slot that the next cut may take over. The corners outlive the flag,
    // because lifting a box still needs them to find its tiles.
    bool cut = false;
};
// Those cuts: a slot per box, and the tiles to rebuild at the next settle.
struct DoorCuts {
    // A box's handle is its index here plus one, so slots are reused in place and not erased or
    // reordered.
    std::vector<DoorBox> boxes;
    // Holds a tile once however many boxes touch it, so one settle rebuilds it once.
    std::vector<dtCompressedTileRef> stale;
};

// Layers are kept as they are: the cache lives in memory for one level only.
struct PassThroughCompressor : dtTileCacheCompressor {
    // While a tile is rebuilt by the navmesh's own door cuts: its layer's header, and the boxes that
    // are marked unwalkable in its cells as the layer is unpacked.
    const dtTileCacheLayerHeader* marking = nullptr;
    // Points at the slots in DoorCuts; boxes whose cut flag is off are skipped.
    const std::vector<DoorBox>* boxes = nullptr;
    // Horizontal and vertical voxel size in metres, copied from the cache's parameters by settleIn
    // before the first rebuild.
    float cs = 0, ch = 0;

    // The data is copied byte for byte, so the output is exactly as long as the input.
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxSize, int* compressedSize) override {
        if (bufferSize > maxSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, static_cast<size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, static_cast<size_t>(compressedSize));
        *bufferSize = compressedSize;
        // The marks go into the unpacked copy and the stored layer stays whole. Lifting a door
        // therefore needs no undo: the tile is rebuilt with one box fewer.
        if (marking && boxes) markBoxes(buffer, compressedSize);
        return DT_SUCCESS;
    }

    // The layer is its heights, then its areas, one byte a cell; a cell whose floor lies in a box
    // (its column and its height, in the layer's voxels) becomes unwalkable, as the tile cache marks
    // its own box obstacles.
    void markBoxes(unsigned char* grid, int size) const {
        const int w = marking->width, h = marking->height;
        // The heights and the areas take w * h bytes each, so a 48 × 48 layer needs at least 4608
        // bytes before both can be indexed.
        if (size < 2 * w * h) return;
        const unsigned char* heights = grid;
        unsigned char* areas = grid + w * h;
        const float* orig = marking->bmin;
        const float ics = 1.0f / cs, ich = 1.0f / ch;
        for (const DoorBox& b : *boxes) {
            if (!b.cut) continue;
            // Both ends of the voxel range are inclusive, so a partly covered cell is closed too.
            // With 0.3 m cells, a box from 1 m to 2 m past the layer's corner covers cells 3 to 6.
            int x0 = static_cast<int>(std::floor((b.lo[0] - orig[0]) * ics));
            // Heights count in voxels from the layer's own lower bound, the same base as the
            // stored height bytes.
            const int y0 = static_cast<int>(std::floor((b.lo[1] - orig[1]) * ich));
            int z0 = static_cast<int>(std::floor((b.lo[2] - orig[2]) * ics));
            int x1 = static_cast<int>(std::floor((b.hi[0] - orig[0]) * ics));
            const int y1 = static_cast<int>(std::floor((b.hi[1] - orig[1]) * ich));
            int z1 = static_cast<int>(std::floor((b.hi[2] - orig[2]) * ics));
            if (x1 < 0 || x0 >= w || z1 < 0 || z0 >= h) continue;
            x0 = std::max(x0, 0), z0 = std::max(z0, 0), x1 = std::min(x1, w - 1), z1 = std::min(z1, h - 1);
            // The height test keeps the cut to the door's own storey: a floor above or below the
            // box in the same column keeps its area and stays walkable.
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x)
                    if (const int y = heights[x + z * w]; y >= y0 && y <= y1) areas[x + z * w] = DT_TILECACHE_NULL_AREA;
        }
    }
};

// Every polygon the tile cache builds is ground that agents may walk (queries skip flag 0).
struct WalkableFlags : dtTileCacheMeshProcess {
    // Runs for each tile mesh the cache builds, rebuilds after a door change included, so the
    // flags do not have to be restored separately. Ground closed by a door yields no polygon and
    // does not reach this loop.
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            polyAreas[i] = kNavAreaGround;
            polyFlags[i] = kNavFlagWalk;
        }
    }
};

// Recast objects come from its own allocator and must go back through its matching free call, so
// the unique_ptrs in voxeliseTile use these deleters instead of delete.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* h) const { rcFreeHeightField(h); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* h) const { rcFreeCompactHeightfield(h); }
};
struct LayerSetDeleter {
    void operator()(rcHeightfieldLayerSet* l) const { rcFreeHeightfieldLayerSet(l); }
};

// A plain handle with no destructor: copying it between vectors copies the pointer alone. Until
// the tile cache accepts a blob, bakeNavMesh has to free it on its error paths.
struct LayerBlob {
    unsigned char* data = nullptr;  // dtAlloc'ed; the tile cache frees it once added
    int size = 0;
};

// The smallest power of two that is not below v: 5 gives 8, 8 stays 8, and 0 gives 1.
unsigned nextPow2(unsigned v) {
    unsigned p = 1;
    while (p < v) p <<= 1;
    return p;
}
// Rounds up, so 5 and 8 both give 3. bakeNavMesh passes a power of two, for which the result is
// exact.
unsigned ilog2(unsigned v) {
    unsigned r = 0;
    while ((1u << r) < v) ++r;
    return r;
}

// What every tile's voxelisation reads; shared read-only by the workers.
struct VoxelJob {
    // The references point at bakeNavMesh's argument and locals, so the workers must be joined
    // before that function returns.
    const TriangleMesh& mesh;
    const std::vector<unsigned char>& triAreas;
    const std::vector<std::vector<int>>& tileTris;
    dtTileCacheCompressor* compressor;  // stateless
    // The corner where the tile grid starts; tile (0, 0) begins here, before its border is added.
    Vec3 bmin;
    float top;
    // These are lengths in metres, while the values on the next line count cells or voxels (tilesX
    // counts tiles).
    float cs, ch, tileWorld;
    int tilesX, fieldSize, border, walkableHeight, walkableClimb, walkableRadius;
};

// Rasterises one tile and appends its layers to `out`; a tile that no triangle reaches succeeds
// with none. `tris` and `areas` are scratch buffers that a worker reuses from tile to tile. On
// failure, layers already appended stay in `out` for the caller to free.
bool voxeliseTile(const VoxelJob& job, int tx, int ty, rcContext& ctx, std::vector<int>& tris,
                  std::vector<unsigned char>& areas, std::vector<LayerBlob>& out, std::string& error) {
    const std::vector<int>& list = job.tileTris[static_cast<size_t>(ty * job.tilesX + tx)];
    if (list.empty()) return true;
    const std::string where = "tile (" + std::to_string(tx) + ", " + std::to_string(ty) + ")";
    const float cs = job.cs;
    // The field begins a border before the tile's corner and ends a border after it. With 48 cells
    // of 0.3 m and a border of 5, tile 1 covers 14.4 to 28.8 m from the grid's origin and its
    // field covers 12.9 to 30.3 m.
    float tbmin[3] = {job.bmin.x + static_cast<float>(tx) * job.tileWorld - static_cast<float>(job.border) * cs, job.bmin.y,
                      job.bmin.z + static_cast<float>(ty) * job.tileWorld - static_cast<float>(job.border) * cs};
    float tbmax[3] = {tbmin[0] + static_cast<float>(job.fieldSize) * cs, job.top, tbmin[2] + static_cast<float>(job.fieldSize) * cs};
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, job.fieldSize, job.fieldSize, tbmin, tbmax, cs, job.ch)) {
        error = "navmesh bake: out of memory for the heightfield of " + where;
        return false;
    }
    tris.clear();
    areas.clear();
    for (int t : list) {
        for (size_t k = 0; k < 3; ++k) tris.push_back(static_cast<int>(job.mesh.indices[3 * static_cast<size_t>(t) + k]));
        areas.push_back(job.triAreas[static_cast<size_t>(t)]);
    }
    // Gets the whole mesh's vertices but just this tile's triangles, so the indices need no
    // remapping. Taking the address of the first x relies on Vec3 being three packed floats.
    rcRasterizeTriangles(&ctx, &job.mesh.vertices[0].x, static_cast<int>(job.mesh.vertices.size()), tris.data(), areas.data(),
                         static_cast<int>(areas.size()), *solid, job.walkableClimb);
    // The order matters: this filter turns low obstacles within climbing height walkable, and the
    // next two take away ledges and places without headroom. Run last, it could bring back spans
    // they had removed.
    rcFilterLowHangingWalkableObstacles(&ctx, job.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, job.walkableHeight, job.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, job.walkableHeight, *solid);
    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    std::unique_ptr<rcHeightfieldLayerSet, LayerSetDeleter> lset(rcAllocHeightfieldLayerSet());
    // The area is eroded by the agent's radius before it is split into layers, so a path for the
    // agent's centre keeps its body clear of walls. Passing the border makes Recast leave it out
    // of the layers, which end up the size of the tile.
    if (!chf || !lset || !rcBuildCompactHeightfield(&ctx, job.walkableHeight, job.walkableClimb, *solid, *chf) ||
        !rcErodeWalkableArea(&ctx, job.walkableRadius, *chf) ||
        !rcBuildHeightfieldLayers(&ctx, *chf, job.border, job.walkableHeight, *lset)) {
        error = "navmesh bake: Recast could not build the layers of " + where;
        return false;
    }
    // A tile keeps at most 255 layers; more than that are left out without an error.
    for (int i = 0; i < lset->nlayers && i < 255; ++i) {
        const rcHeightfieldLayer& l = lset->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        header.tlayer = i;
        // markBoxes later measures doors from this lower corner, and reads the width and height
        // set below to find its way through the layer's bytes.
        std::copy(l.bmin, l.bmin + 3, header.bmin);
        std::copy(l.bmax, l.bmax + 3, header.bmax);
        header.width = static_cast<unsigned char>(l.width);
        header.height = static_cast<unsigned char>(l.height);
        header.minx = static_cast<unsigned char>(l.minx);
        header.maxx = static_cast<unsigned char>(l.maxx);
        header.miny = static_cast<unsigned char>(l.miny);
        header.maxy = static_cast<unsigned char>(l.maxy);
        header.hmin = static_cast<unsigned short>(l.hmin);
        header.hmax = static_cast<unsigned short>(l.hmax);
        LayerBlob blob;
        // Allocates blob.data and packs the header and the three grids into it through the job's
        // compressor. Ownership then passes to `out`.
        if (dtStatusFailed(dtBuildTileCacheLayer(job.compressor, &header, l.heights, l.areas, l.cons, &blob.data, &blob.size))) {
            error = "navmesh bake: could not store a layer of " + where;
            return false;
        }
        out.push_back(blob);
    }
    return true;
}

/// The bounds of the triangles the bake voxelises, with an agent's height of room above; false when a
/// corner is not a finite number.
bool bakeBounds(const TriangleMesh& mesh, const NavBakeSettings& s, Vec3& bmin, Vec3& bmax, std::string& error) {
    // An empty mesh gets a unit box instead of inverted bounds, so the bake still has a grid of at
    // least one tile and yields a navmesh without polygons.
    bmin = Vec3(0);
    bmax = Vec3(1);
    if (mesh.indices.size() < 3) return true;
    bmin = Vec3(1e30f);
    bmax = Vec3(-1e30f);
    // Goes through the indices, so a vertex that no triangle uses does not widen the grid. The
    // indices must already be in range; bakeNavMesh checks them first, and appendShape adds valid
    // ones alone.
    for (uint32_t i : mesh.indices) {
        const Vec3& v = mesh.vertices[i];
        // Positions are later cast to tile indices, and casting a NaN or an infinity to int is
        // undefined.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            error = "navmesh bake: the static geometry has a corner that is not a finite number";
            return false;
        }
        bmin = glm::min(bmin, v);
        bmax = glm::max(bmax, v);
    }
    bmax.y += s.agentHeight;
    return true;
}

// What a bake may cost. The voxels of every tile that geometry touches are the work and the memory
// (about 3 bytes and 90 ns a cell): 2^24 cells is some 50 MB and a second or two, about seventy times
// the town's 121 tiles. Beyond, a level is refused with a message before anything is allocated.
constexpr double kMaxBakeCells = 16777216;
// The tile grid itself (one list per tile, occupied or not) and the cell indices Recast computes in int.
constexpr double kMaxTileGrid = 1048576;
// A limit on the level's vertical extent in voxels: at a cellHeight of 0.2 it allows 200000 m.
constexpr double kMaxHeightCells = 1e6;

/// Lengths and counts for messages: "14.4", "1048576", "3.91e+09".
std::string metres(double v) {
    // Below 100, a number with a fraction keeps one decimal; larger ones are rounded to whole
    // numbers, so 250.7 prints as 251. From 1e12 on it switches to three significant digits, as in
    // 3.91e+12.
    std::ostringstream s;
    if (v >= 1e12) s << std::setprecision(3) << v;
    else s << std::fixed << std::setprecision(v < 100 && v != std::floor(v) ? 1 : 0) << v;
    return s.str();
}

/// Whether the tiles that the geometry touches fit the budget. Counts them on a bitmap of the tile
/// grid from each triangle's ground bounds (with the tile border), which is exact for what the bake
/// then voxelises; a triangle that alone covers more than the budget is refused at once.
bool affordable(const TriangleMesh& mesh, Vec3 bmin, Vec3 bmax, const NavBakeSettings& s, std::string& error) {
    // The sums are done in double so that a huge level reaches the limits below as a large number
    // instead of overflowing an int.
    const double cs = s.cellSize, ch = s.cellHeight;
    const int border = tileBorder(s);
    const double ex = static_cast<double>(bmax.x) - bmin.x, ey = static_cast<double>(bmax.y) - bmin.y,
                 ez = static_cast<double>(bmax.z) - bmin.z;
    const double tileWorld = s.tileSize * cs;
    // The same count as in bakeNavMesh, rounded up to cells first and then to tiles: 100 m at 0.3
    // m is 334 cells, and at 48 cells a tile that makes 7. The minimum of 1 covers flat or empty
    // extents.
    const double tw = std::max(1.0, std::ceil(std::ceil(ex / cs) / s.tileSize)), th = std::max(1.0, std::ceil(std::ceil(ez / cs) / s.tileSize));
    const std::string advice = "; make the level's static ground smaller, or raise \"cellSize\" or \"tileSize\" in its navigation settings";
    // Has to come before the casts to int and the bitmap below, whose size is this product.
    if (tw * th > kMaxTileGrid) {
        error = "navmesh bake: the static geometry spans " + metres(ex) + " × " + metres(ez) + " m, " + metres(tw * th) +
                " navmesh tiles of " + metres(tileWorld) + " m; the bake's grid holds at most " + metres(kMaxTileGrid) + advice;
        return false;
    }
    if (ey / ch > kMaxHeightCells) {
        error = "navmesh bake: the static geometry is " + metres(ey) + " m tall, more than " + metres(kMaxHeightCells * ch) +
                " m at cellHeight " + std::to_string(s.cellHeight);
        return false;
    }
    // With the defaults a tile costs 58 × 58 = 3364 cells, so the budget allows 4987 occupied
    // tiles.
    const double cellsPerTile = static_cast<double>(s.tileSize + 2 * border) * (s.tileSize + 2 * border);
    const double maxTiles = std::floor(kMaxBakeCells / cellsPerTile);
    const int w = static_cast<int>(tw), h = static_cast<int>(th);
    std::vector<bool> occupied(static_cast<size_t>(w) * static_cast<size_t>(h), false);
    double count = 0;
    const double pad = border * cs;
    auto refuse = [&] {
        error = "navmesh bake: the static geometry covers more than " + metres(maxTiles) + " navmesh tiles of " +
                metres(tileWorld) + " m (" + metres(kMaxBakeCells) + " voxel columns), more than a bake affords" + advice;
        return false;
    };
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vec3& a = mesh.vertices[mesh.indices[t]];
        const Vec3& b = mesh.vertices[mesh.indices[t + 1]];
        const Vec3& c = mesh.vertices[mesh.indices[t + 2]];
        // Uses the padding and clamping of bakeNavMesh's own triangle lists. The two must change
        // together, or the count stops matching the tiles that are voxelised.
        auto tile = [&](double v, double origin, int n) { return std::clamp(static_cast<int>(std::floor((v - origin) / tileWorld)), 0, n - 1); };
        const int x0 = tile(std::min({a.x, b.x, c.x}) - pad, bmin.x, w), x1 = tile(std::max({a.x, b.x, c.x}) + pad, bmin.x, w);
        const int z0 = tile(std::min({a.z, b.z, c.z}) - pad, bmin.z, h), z1 = tile(std::max({a.z, b.z, c.z}) + pad, bmin.z, h);
        // Decided from the tile range alone, so one enormous triangle is refused without walking
        // its tiles.
        if (static_cast<double>(x1 - x0 + 1) * (z1 - z0 + 1) > maxTiles) return refuse();
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                // For a vector<bool>, auto yields a proxy and not a copied bool, so the assignment
                // below writes into the bitmap.
                auto bit = occupied[static_cast<size_t>(z) * static_cast<size_t>(w) + static_cast<size_t>(x)];
                if (bit) continue;
                bit = true;
                // Reached once per tile, however many triangles share it, and stops at the first
                // tile over the budget.
                if (++count > maxTiles) return refuse();
            }
    }
    return true;
}

}  // namespace

struct BakedNavMesh::Impl {
    // The cache keeps raw pointers to this compressor and to the two members after it. They live
    // beside it in Impl, and the destructor's body frees the cache before the members are
    // destroyed.
    PassThroughCompressor compressor;
    dtTileCacheAlloc alloc;
    WalkableFlags process;
    dtNavMesh* nav = nullptr;
    dtTileCache* cache = nullptr;
    DoorCuts doors;  // door cuts made by the navmesh itself (older tile caches)
    // Either pointer can still be null when a bake gives up early, which Detour's free functions
    // accept. Freeing the cache also releases the layer data it took over.
    ~Impl() {
        dtFreeTileCache(cache);
        dtFreeNavMesh(nav);
    }
};

BakedNavMesh::BakedNavMesh() : m_impl(std::make_unique<Impl>()) {}
BakedNavMesh::~BakedNavMesh() = default;
dtNavMesh* BakedNavMesh::navMesh() const { return m_impl->nav; }
dtTileCache* BakedNavMesh::tileCache() const { return m_impl->cache; }

// --- Door cuts ---------------------------------------------------------------------------------------

namespace {

// Detour's tile cache has cut boxes since 2016 (Debian's 1.5.1 does). An older copy of the library
// (the browser build may be made from one, docs/web.md) cuts only upright cylinders and cannot say
// when it is up to date; with it the navmesh keeps the boxes itself and marks them into each layer
// as the cache rebuilds the tiles they touch.
template <class Cache>
concept CutsBoxes = requires(Cache& c, const float* p, dtObstacleRef* ref, bool* done) {
    c.addBoxObstacle(p, p, ref);
    // The third argument reports whether requests are still pending, and settleIn loops on it. A
    // cache that has box obstacles but not this flag therefore takes the other branch.
    c.update(0.0f, static_cast<dtNavMesh*>(nullptr), done);
};

// Queues the tile layers under a box, skipping those already listed. A box contributes at most 64
// of them, the size of the local array.
template <class Cache>
void touchedTiles(const Cache& cache, const DoorBox& b, std::vector<dtCompressedTileRef>& out) {
    dtCompressedTileRef refs[64];
    int n = 0;
    cache.queryTiles(b.lo, b.hi, refs, &n, 64);
    for (int i = 0; i < n; ++i)
        if (std::find(out.begin(), out.end(), refs[i]) == out.end()) out.push_back(refs[i]);
}

// Returns a handle that is not zero, or 0 when the box could not be placed: an obstacle reference
// from the cache in one branch, a slot number in the other. Handles are good for uncutBoxIn and
// nothing else.
template <class Cache>
unsigned cutBoxIn(Cache& cache, DoorCuts& impl, dtNavMesh* nav, int maxBoxes, Vec3 lo, Vec3 hi) {
    if constexpr (CutsBoxes<Cache>) {
        dtObstacleRef ref = 0;
        dtStatus status = cache.addBoxObstacle(&lo.x, &hi.x, &ref);
        // The cache takes a limited number of requests per update: let it work through them and retry.
        for (int i = 0; i < 64 && dtStatusDetail(status, DT_BUFFER_TOO_SMALL); ++i) {
            // Works off queued requests so that the next attempt finds room. A failure for another
            // reason, such as having no free obstacle left, does not set the detail bit and ends
            // the loop.
            cache.update(0, nav);
            status = cache.addBoxObstacle(&lo.x, &hi.x, &ref);
        }
        return dtStatusFailed(status) ? 0 : ref;
    } else {
        // The slots are created on the first cut and keep that size, which makes maxBoxes the
        // number of doors that can be shut at once.
        if (impl.boxes.empty()) impl.boxes.resize(static_cast<size_t>(maxBoxes));
        auto slot = std::find_if(impl.boxes.begin(), impl.boxes.end(), [](const DoorBox& b) { return !b.cut; });
        if (slot == impl.boxes.end()) return 0;
        std::copy(&lo.x, &lo.x + 3, slot->lo);
        std::copy(&hi.x, &hi.x + 3, slot->hi);
        slot->cut = true;
        // Just notes the tiles; the mesh keeps its old shape here until settleIn rebuilds them.
        touchedTiles(cache, *slot, impl.stale);
        // The added one keeps 0 free to mean failure, so slot 0 is handle 1.
        return static_cast<unsigned>(slot - impl.boxes.begin()) + 1;
    }
}

// Lifts a box by its handle, with the same retry as cutting when the request queue is full. The
// ground opens again once the touched tiles are rebuilt.
template <class Cache>
void uncutBoxIn(Cache& cache, DoorCuts& impl, dtNavMesh* nav, unsigned box) {
    if constexpr (CutsBoxes<Cache>) {
        dtStatus status = cache.removeObstacle(box);
        for (int i = 0; i < 64 && dtStatusDetail(status, DT_BUFFER_TOO_SMALL); ++i) {
            cache.update(0, nav);
            status = cache.removeObstacle(box);
        }
    } else {
        // Ignores 0, a number past the slots and a slot that is already free, so lifting a box
        // twice in a row queues no extra work.
        if (box == 0 || box > impl.boxes.size() || !impl.boxes[box - 1].cut) return;
        impl.boxes[box - 1].cut = false;
        // Queues the tiles now, while the slot still has this box's corners; a later cut may
        // overwrite them.
        touchedTiles(cache, impl.boxes[box - 1], impl.stale);
    }
}

// Brings the mesh in line with the boxes cut and lifted so far. The first branch lets the cache
// drain its own queue; the second rebuilds the noted tiles with the boxes marked into them.
template <class Cache>
void settleIn(Cache& cache, DoorCuts& impl, PassThroughCompressor& c, dtNavMesh* nav) {
    if constexpr (CutsBoxes<Cache>) {
        bool upToDate = false;
        // An update rebuilds at most one tile, so a door across several tiles needs several
        // rounds. The cap bounds the time spent in one call.
        for (int i = 0; i < 1024 && !upToDate; ++i) cache.update(0, nav, &upToDate);
    } else {
        c.boxes = &impl.boxes;
        c.cs = cache.getParams()->cs;
        c.ch = cache.getParams()->ch;
        for (dtCompressedTileRef ref : impl.stale) {
            const dtCompressedTile* tile = cache.getTileByRef(ref);
            // A reference that no longer resolves to a tile has nothing to rebuild.
            if (!tile || !tile->header) continue;
            // The old cache keeps a tile's previous mesh when its new one has no polygon (a door
            // that covers all of it): the tile goes first, and comes back if anything is left.
            nav->removeTile(nav->getTileRefAt(tile->header->tx, tile->header->ty, tile->header->tlayer), nullptr, nullptr);
            // Set just around the rebuild, during which the cache calls decompress. The boxes that
            // are cut all get marked, not just the one that changed, so a second door in the same
            // tile stays shut.
            c.marking = tile->header;
            cache.buildNavMeshTile(ref, nav);
            c.marking = nullptr;
        }
        impl.stale.clear();
    }
}

}  // namespace

// Gives 0 when there is no cache or no room for the box. Call settle before relying on the new
// shape.
unsigned BakedNavMesh::cutBox(Vec3 lo, Vec3 hi) {
    return m_impl->cache ? cutBoxIn(*m_impl->cache, m_impl->doors, m_impl->nav, m_settings.maxObstacles, lo, hi) : 0;
}

// Accepts 0, so the result of a failed cutBox can be handed back without a test.
void BakedNavMesh::uncutBox(unsigned box) {
    if (m_impl->cache && box) uncutBoxIn(*m_impl->cache, m_impl->doors, m_impl->nav, box);
}

void BakedNavMesh::settle() {
    if (m_impl->cache) settleIn(*m_impl->cache, m_impl->doors, m_impl->compressor, m_impl->nav);
}

// Sums over the tile slots; an unused slot has no header and is passed over. Without a navmesh the
// result is 0. The count drops or grows as doors change the tiles.
int BakedNavMesh::polyCount() const {
    const dtNavMesh* nav = m_impl->nav;
    int n = 0;
    for (int i = 0; nav && i < nav->getMaxTiles(); ++i)
        if (const dtMeshTile* t = nav->getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

// Runs the whole bake and returns null with a message when a stage fails. `error` must be empty on
// entry: the workers store a message only into an empty string, and a text already there would be
// taken for a failed tile.
std::unique_ptr<BakedNavMesh> bakeNavMesh(const TriangleMesh& mesh, const NavBakeSettings& s, std::string& error) {
    auto baked = std::make_unique<BakedNavMesh>();
    baked->m_settings = s;
    const size_t triCount = mesh.indices.size() / 3;
    // Done before anything else, because the stages after it index the vertices without checking.
    for (uint32_t i : mesh.indices)
        if (i >= mesh.vertices.size()) {
            error = "navmesh geometry has a triangle index " + std::to_string(i) + " past its " +
                    std::to_string(mesh.vertices.size()) + " vertices";
            return nullptr;
        }

    Vec3 bmin, bmax;
    if (!bakeBounds(mesh, s, bmin, bmax, error)) return nullptr;
    const float cs = s.cellSize, ch = s.cellHeight;
    const int ts = s.tileSize;
    // Height and radius round up and the climb rounds down, so voxel rounding does not let an
    // agent through where it would not fit. The defaults give 10 voxels of height, 2 of climb and
    // a radius of 2 cells, which is 0.6 m for a 0.5 m agent.
    const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
    const int walkableClimb = static_cast<int>(std::floor(s.agentClimb / ch));
    const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));
    const int border = tileBorder(s);
    const int fieldSize = ts + 2 * border;
    const float tileWorld = static_cast<float>(ts) * cs;
    // Comes before the per-tile lists are allocated, since their number follows from the level's
    // extent.
    if (!affordable(mesh, bmin, bmax, s, error)) return nullptr;
    const int gw = std::max(1, static_cast<int>(std::ceil((bmax.x - bmin.x) / cs)));
    const int gh = std::max(1, static_cast<int>(std::ceil((bmax.z - bmin.z) / cs)));
    // Integer division rounded up: 334 cells at 48 a tile give (334 + 47) / 48 = 7 tiles.
    const int tw = (gw + ts - 1) / ts, th = (gh + ts - 1) / ts;
    const float cosSlope = std::cos(glm::radians(s.agentMaxSlope));

    // Triangles per tile (with its border), from each triangle's ground bounds.
    std::vector<std::vector<int>> tileTris(static_cast<size_t>(tw) * static_cast<size_t>(th));
    std::vector<unsigned char> triAreas(triCount);
    for (size_t t = 0; t < triCount; ++t) {
        const Vec3& a = mesh.vertices[mesh.indices[3 * t]];
        const Vec3& b = mesh.vertices[mesh.indices[3 * t + 1]];
        const Vec3& c = mesh.vertices[mesh.indices[3 * t + 2]];
        // Steep triangles are kept with the null area: they are still voxelised, so walls block
        // the space they fill even though nobody walks on them.
        triAreas[t] = walkableNormal(a, b, c, cosSlope) ? RC_WALKABLE_AREA : RC_NULL_AREA;
        // Padding puts a triangle near an edge into the neighbouring tile's list as well. With 1.5
        // m of padding and 14.4 m tiles, one from 13.5 to 14 m reaches 12 to 15.5 m and lands in
        // tiles 0 and 1, so both erode around it alike.
        const float pad = static_cast<float>(border) * cs;
        const float x0 = std::min({a.x, b.x, c.x}) - pad, x1 = std::max({a.x, b.x, c.x}) + pad;
        const float z0 = std::min({a.z, b.z, c.z}) - pad, z1 = std::max({a.z, b.z, c.z}) + pad;
        // At the level's rim the padding reaches outside the grid, for example to tile -1, and the
        // clamp folds that back onto the outermost tile.
        const int tx0 = std::clamp(static_cast<int>(std::floor((x0 - bmin.x) / tileWorld)), 0, tw - 1);
        const int tx1 = std::clamp(static_cast<int>(std::floor((x1 - bmin.x) / tileWorld)), 0, tw - 1);
        const int tz0 = std::clamp(static_cast<int>(std::floor((z0 - bmin.z) / tileWorld)), 0, th - 1);
        const int tz1 = std::clamp(static_cast<int>(std::floor((z1 - bmin.z) / tileWorld)), 0, th - 1);
        for (int z = tz0; z <= tz1; ++z)
            for (int x = tx0; x <= tx1; ++x) tileTris[static_cast<size_t>(z * tw + x)].push_back(static_cast<int>(t));
    }

    // Voxelise each tile into heightfield layers (one per storey at that spot). Tiles are
    // independent, so a few workers share them; each keeps its own Recast context and buffers.
    VoxelJob job{mesh, triAreas, tileTris, &baked->m_impl->compressor, bmin, bmax.y, cs, ch, tileWorld, tw,
                 fieldSize, border, walkableHeight, walkableClimb, walkableRadius};
    // A worker writes only the entry of the tile it took, so these vectors need no lock.
    std::vector<std::vector<LayerBlob>> perTile(tileTris.size());
    std::atomic<size_t> nextTile{0};
    std::mutex errorMutex;
    auto work = [&] {
        // False turns off Recast's logging and timing.
        rcContext ctx(false);
        std::vector<int> tris;
        std::vector<unsigned char> areas;
        // The atomic increment hands each tile to exactly one worker; a worker stops when its
        // number is past the last tile.
        for (size_t i; (i = nextTile++) < tileTris.size();) {
            std::string tileError;
            // Splits the index the way the lists were filled, row by row: index = ty * tw + tx.
            if (!voxeliseTile(job, static_cast<int>(i) % tw, static_cast<int>(i) / tw, ctx, tris, areas, perTile[i], tileError)) {
                std::lock_guard lock(errorMutex);
                // Keeps the first message reported. The other tiles are still processed, and the
                // bake is abandoned after the join.
                if (error.empty()) error = tileError;
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown, hence the minimum of one. There
    // are no more than four workers, and no more than there are tiles.
    const size_t workers = std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()), 4, tileTris.size()});
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread does a worker's share itself.
    for (size_t i = 1; i < workers; ++i) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    std::vector<LayerBlob> layers;
    // Collected in tile order, so the order of the layers does not depend on which thread finished
    // first.
    for (auto& tile : perTile) layers.insert(layers.end(), tile.begin(), tile.end());
    // For the failures before the cache has taken over a layer; the blobs do not free themselves.
    auto freeLayers = [&layers] {
        for (LayerBlob& l : layers) dtFree(l.data);
        layers.clear();
    };
    if (!error.empty()) {
        freeLayers();
        return nullptr;
    }

    // With 32-bit polygon references, tile bits + polygon bits may use 22 bits (the rest is the salt).
    const unsigned maxTiles = nextPow2(static_cast<unsigned>(std::max<size_t>(1, layers.size())));
    const unsigned tileBits = ilog2(maxTiles);
    // 14 bits make 16384 tiles, which leaves 8 bits, or 256 polygons, for a tile.
    if (tileBits > 14) {
        freeLayers();
        error = "navmesh bake: the level needs " + std::to_string(layers.size()) +
                " tile layers, more than 16384; raise \"tileSize\" or \"cellSize\" in the navigation settings";
        return nullptr;
    }
    BakedNavMesh::Impl& impl = *baked->m_impl;
    dtNavMeshParams np{};
    np.orig[0] = bmin.x;
    np.orig[1] = bmin.y;
    np.orig[2] = bmin.z;
    np.tileWidth = tileWorld;
    np.tileHeight = tileWorld;
    np.maxTiles = static_cast<int>(maxTiles);
    // Tiles and polygons share the 22 bits: 300 layers round up to 512 tiles, which take 9 bits
    // and leave 13, so a tile can hold 8192 polygons.
    np.maxPolys = 1 << (22 - tileBits);
    dtTileCacheParams tp{};
    std::copy(np.orig, np.orig + 3, tp.orig);
    tp.cs = cs;
    tp.ch = ch;
    tp.width = ts;
    tp.height = ts;
    // The tile cache takes these three in metres, unlike the voxel counts that Recast was given
    // above.
    tp.walkableHeight = s.agentHeight;
    tp.walkableRadius = s.agentRadius;
    tp.walkableClimb = s.agentClimb;
    tp.maxSimplificationError = s.edgeMaxError;
    tp.maxTiles = static_cast<int>(maxTiles);
    tp.maxObstacles = s.maxObstacles;
    impl.nav = dtAllocNavMesh();
    impl.cache = dtAllocTileCache();
    if (!impl.nav || !impl.cache || dtStatusFailed(impl.nav->init(&np)) ||
        dtStatusFailed(impl.cache->init(&tp, &impl.alloc, &impl.compressor, &impl.process))) {
        freeLayers();
        error = "navmesh bake: Detour could not set up the navmesh";
        return nullptr;
    }
    for (size_t i = 0; i < layers.size(); ++i) {
        // With this flag a layer that is accepted belongs to the cache, which frees it.
        if (dtStatusFailed(impl.cache->addTile(layers[i].data, layers[i].size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
            // Starts at i, because the refused layer and those after it are still owned here.
            // Freeing the earlier ones too would release them twice, as the cache does so when
            // `baked` is destroyed.
            for (size_t k = i; k < layers.size(); ++k) dtFree(layers[k].data);
            error = "navmesh bake: the tile cache refused a layer";
            return nullptr;
        }
    }
    // Builds the polygons from the stored layers, several at one position where storeys overlap. A
    // position without layers adds nothing.
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) impl.cache->buildNavMeshTilesAt(tx, ty, impl.nav);
    // Counts grid positions, including those without geometry.
    baked->m_tiles = tw * th;
    baked->m_ground = GroundGrid(mesh, s.agentMaxSlope);
    return baked;
}

// --- The bake's budget, checked on level data ---------------------------------------------------------

namespace {

/// A box of 12 triangles through eight corners.
void appendBox(TriangleMesh& out, const std::array<Vec3, 8>& corner) {
    // The new indices are shifted by the vertices already present, so many shapes can share one
    // mesh. The faces expect a corner's number to encode its side: bit 0 for x, bit 1 for y and
    // bit 2 for z, so corner 5 is high in x and z and low in y.
    const uint32_t base = static_cast<uint32_t>(out.vertices.size());
    out.vertices.insert(out.vertices.end(), corner.begin(), corner.end());
    static const uint32_t faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                          {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : faces)
        for (uint32_t v : f) out.indices.push_back(base + v);
}

/// The triangles a static collider gives the bake, or (for round shapes) a box about them.
void appendShape(TriangleMesh& out, const ColliderShape& shape, const Mat4& world) {
    const Vec3 scale(glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2])));
    // Round shapes take the largest of the three scales, so the box still covers them when the
    // scale is uneven: a sphere of radius 1 scaled by (1, 2, 1) gets a half size of 2.
    const float most = std::max({scale.x, scale.y, scale.z});
    std::array<Vec3, 8> corner;
    // Builds the box along the world's axes. Rotation is left out, which suits shapes whose half
    // size is the same in each direction.
    auto boxAbout = [&](Vec3 centre, Vec3 half) {
        for (int i = 0; i < 8; ++i) corner[static_cast<size_t>(i)] = centre + Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
        appendBox(out, corner);
    };
    switch (shape.kind) {
        case ColliderShape::Kind::None: break;
        case ColliderShape::Kind::Box:
            for (int i = 0; i < 8; ++i) {
                // The corners are placed in the collider's own space and then transformed, so
                // unlike the round shapes a box keeps its rotation and its uneven scale.
                const Vec3 local = shape.center + 0.5f * shape.size * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
                corner[static_cast<size_t>(i)] = Vec3(world * Vec4(local, 1));
            }
            appendBox(out, corner);
            break;
        case ColliderShape::Kind::Sphere: boxAbout(Vec3(world * Vec4(shape.center, 1)), Vec3(shape.radius * most)); break;
        case ColliderShape::Kind::Capsule:
            // The longer of the radius and half the height is used on all three axes, so the box
            // holds the capsule whichever way it points: radius 0.5 and height 2 give a half size
            // of 1.
            boxAbout(Vec3(world * Vec4(shape.center, 1)), Vec3(std::max(shape.radius, 0.5f * shape.height) * most));
            break;
        case ColliderShape::Kind::Mesh:
            if (shape.mesh) {
                const uint32_t base = static_cast<uint32_t>(out.vertices.size());
                const auto& ix = shape.mesh->indices;
                const size_t n = shape.mesh->positions.size();
                for (const Vec3& p : shape.mesh->positions) out.vertices.push_back(Vec3(world * Vec4(p, 1)));
                // Triangles with an index past the positions are dropped, which lets the bounds
                // and budget tests read the vertices unchecked.
                for (size_t t = 0; t + 2 < ix.size(); t += 3)
                    if (ix[t] < n && ix[t + 1] < n && ix[t + 2] < n) out.indices.insert(out.indices.end(), {base + ix[t], base + ix[t + 1], base + ix[t + 2]});
            }
            break;
    }
}

}  // namespace

// Estimates the bake's cost from the level's colliders without voxelising anything, and reports a
// refusal as an error on one collider. It uses the same two tests as bakeNavMesh, with round
// shapes counted as boxes.
void checkNavBakeBudget(LevelCheck& level) {
    const Json* section = level.settings("navigation");
    // The null context keeps faulty settings silent here; they fall back to usable values and the
    // budget is judged with those. A level without the section uses the defaults.
    const NavBakeSettings s = NavBakeSettings::fromJson(section ? *section : Json::object(), nullptr);
    // The static geometry the bake will see: solid colliders that start in play, on no moving body,
    // agent or door area (the bake leaves those out with everything below them).
    TriangleMesh mesh;
    const CheckedComponent* largest = nullptr;
    // Shapes without vertices also get -1 and do not beat it, so `largest` stays null when there
    // is no geometry to check.
    float largestSpan = -1;
    for (const auto& [collider, at] : level.all<Collider>()) {
        if (collider->isTrigger || dynamic_cast<const CharacterController*>(collider) || !level.startsActive(*at)) continue;
        bool leftOut = false;
        for (const CheckedComponent* c : level.lineage(*at)) {
            const auto* door = dynamic_cast<const NavMeshObstacle*>(c->values);
            // One match anywhere in the lineage is enough. An obstacle whose carve is off does not
            // count, so its collider remains part of the ground.
            leftOut = leftOut || dynamic_cast<const Rigidbody*>(c->values) || dynamic_cast<const NavMeshAgent*>(c->values) || (door && door->carve);
        }
        if (leftOut) continue;
        // Marks where this collider's vertices begin in the shared mesh, so that its span is
        // measured on its own.
        const size_t first = mesh.vertices.size();
        appendShape(mesh, collider->shape(), level.world(*at));
        Vec3 lo(1e30f), hi(-1e30f);
        for (size_t i = first; i < mesh.vertices.size(); ++i) {
            lo = glm::min(lo, mesh.vertices[i]);
            hi = glm::max(hi, mesh.vertices[i]);
        }
        const float span = first < mesh.vertices.size() ? std::max(hi.x - lo.x, hi.z - lo.z) : -1;
        // A later collider has to be strictly wider to replace the current one, so of two equally
        // wide ones the first is named.
        if (!(span <= largestSpan)) {
            largestSpan = span;
            largest = at;
        }
    }
    Vec3 bmin, bmax;
    std::string error;
    // The order matters: affordable works on the bounds that bakeBounds fills in, and whichever
    // test fails leaves its message in `error`.
    if (!largest || (bakeBounds(mesh, s, bmin, bmax, error) && affordable(mesh, bmin, bmax, s, error))) return;
    level.error(*largest, "", error + " (the widest piece of that geometry is this collider)");
}

}  // namespace lt
