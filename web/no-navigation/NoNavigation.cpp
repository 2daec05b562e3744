// Navigation for a browser build made without Recast/Detour (web/deps.sh builds them from Debian's
// source package; where the mirror cannot give it, this stands in). Nothing here pretends: a bake
// fails, says why once, and the navigation service carries on with no navmesh, as it does for any
// failed bake, so agents stand still. The functions a failed bake never reaches stop the game if
// anything calls them. Compiled against Debian's Recast/Detour headers for their signatures.
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourPathCorridor.h>
#include <recastnavigation/DetourTileCache.h>
#include <recastnavigation/DetourTileCacheBuilder.h>
#include <recastnavigation/Recast.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<bool> g_said{false};

// exchange() hands back the old value, so even when several threads bake at once exactly one of
// them sees false and prints.
void sayMissing() {
    if (!g_said.exchange(true))
        std::fprintf(stderr,
                     "error: navmesh: this browser build has no Recast/Detour (its source was not available when it "
                     "was built), so no level gets a navmesh and agents stand still; see docs/web.md\n");
}

// Being noreturn, it can end a function that has a result type without a return statement.
[[noreturn]] void unreachable(const char* what) {
    std::fprintf(stderr, "error: navmesh: %s was called in a build without Recast/Detour\n", what);
    std::abort();
}

}  // namespace

// --- Allocation: every bake asks for a heightfield first, and gets none ----------------------------
void* dtAlloc(size_t size, dtAllocHint) { return std::malloc(size); }
// Pairs with the malloc in dtAlloc, so memory from one must go back through the other. Null is
// allowed.
void dtFree(void* ptr) { std::free(ptr); }

// The null returned here is what makes a bake fail. It is the one allocator that reports; the
// others return null silently.
rcHeightfield* rcAllocHeightfield() {
    sayMissing();
    return nullptr;
}
// The matching allocators give out nothing but null, so this and the other empty free functions
// have nothing to release. They still have to accept null, as the clean-up after a failed bake may
// pass it.
void rcFreeHeightField(rcHeightfield*) {}
rcCompactHeightfield* rcAllocCompactHeightfield() { return nullptr; }
void rcFreeCompactHeightfield(rcCompactHeightfield*) {}
rcHeightfieldLayerSet* rcAllocHeightfieldLayerSet() { return nullptr; }
void rcFreeHeightfieldLayerSet(rcHeightfieldLayerSet*) {}
dtNavMesh* dtAllocNavMesh() { return nullptr; }
void dtFreeNavMesh(dtNavMesh*) {}
dtNavMeshQuery* dtAllocNavMeshQuery() { return nullptr; }
void dtFreeNavMeshQuery(dtNavMeshQuery*) {}
dtCrowd* dtAllocCrowd() { return nullptr; }
void dtFreeCrowd(dtCrowd*) {}
dtTileCache* dtAllocTileCache() { return nullptr; }
void dtFreeTileCache(dtTileCache*) {}

// The navigation service keeps a filter whatever the mesh: Detour's defaults.
dtQueryFilter::dtQueryFilter() : m_includeFlags(0xffff), m_excludeFlags(0) {
    // With a cost of 1 for each area, a path's cost is its plain length. The flags above let
    // through any polygon that has at least one flag set.
    for (float& c : m_areaCost) c = 1.0f;
}

// --- Reached only with a heightfield or a mesh, which this build never has ------------------------
bool rcCreateHeightfield(rcContext*, rcHeightfield&, int, int, const float*, const float*, float, float) { return false; }
// Needs a heightfield, and rcAllocHeightfield() never gives one, so a call here means that a
// caller went on after the null.
bool rcRasterizeTriangles(rcContext*, const float*, const int, const int*, const unsigned char*, const int,
                          rcHeightfield&, const int) { unreachable("rcRasterizeTriangles"); }
// The three filters return nothing and so cannot report a failure; returning quietly would look
// like a filter that had done its work.
void rcFilterLowHangingWalkableObstacles(rcContext*, const int, rcHeightfield&) { unreachable("rcFilterLowHangingWalkableObstacles"); }
void rcFilterLedgeSpans(rcContext*, const int, const int, rcHeightfield&) { unreachable("rcFilterLedgeSpans"); }
void rcFilterWalkableLowHeightSpans(rcContext*, int, rcHeightfield&) { unreachable("rcFilterWalkableLowHeightSpans"); }
// This step and the next two can report failure through their result, so they return false and
// leave their output objects untouched.
bool rcBuildCompactHeightfield(rcContext*, const int, const int, rcHeightfield&, rcCompactHeightfield&) { return false; }
bool rcErodeWalkableArea(rcContext*, int, rcCompactHeightfield&) { return false; }
bool rcBuildHeightfieldLayers(rcContext*, rcCompactHeightfield&, const int, const int, rcHeightfieldLayerSet&) { return false; }
// Neither the output pointer nor the size is written, so a caller must look at the status before
// it uses them.
dtStatus dtBuildTileCacheLayer(dtTileCacheCompressor*, dtTileCacheLayerHeader*, const unsigned char*, const unsigned char*,
                               const unsigned char*, unsigned char**, int*) { return DT_FAILURE; }

dtStatus dtNavMesh::init(const dtNavMeshParams*) { return DT_FAILURE; }
// No number could stand for failure here: 0 would read as a valid mesh without tiles. The call
// aborts instead, as do the two tile getters below.
int dtNavMesh::getMaxTiles() const { unreachable("dtNavMesh::getMaxTiles"); }
const dtMeshTile* dtNavMesh::getTile(int) const { unreachable("dtNavMesh::getTile"); }
dtPolyRef dtNavMesh::getPolyRefBase(const dtMeshTile*) const { unreachable("dtNavMesh::getPolyRefBase"); }
// The checked lookup has a status to fail with and leaves both output pointers as they were.
dtStatus dtNavMesh::getTileAndPolyByRef(const dtPolyRef, const dtMeshTile**, const dtPoly**) const { return DT_FAILURE; }
// Unlike the checked lookup, this one returns no status, and its caller would go on to use
// pointers that were never set.
void dtNavMesh::getTileAndPolyByRefUnsafe(const dtPolyRef, const dtMeshTile**, const dtPoly**) const {
    unreachable("dtNavMesh::getTileAndPolyByRefUnsafe");
}

dtStatus dtNavMesh::setPolyArea(dtPolyRef, unsigned char) { return DT_FAILURE; }
// The area is not written, so the caller's variable keeps whatever it held before.
dtStatus dtNavMesh::getPolyArea(dtPolyRef, unsigned char*) const { return DT_FAILURE; }

// From here on the queries all answer DT_FAILURE and write none of their outputs. Path counts,
// polygon references and hit points keep the caller's own values, so only the status tells that
// there is no answer.
dtStatus dtNavMeshQuery::init(const dtNavMesh*, const int) { return DT_FAILURE; }
dtStatus dtNavMeshQuery::findPath(dtPolyRef, dtPolyRef, const float*, const float*, const dtQueryFilter*, dtPolyRef*, int*,
                                  const int) const {
    return DT_FAILURE;
}
dtStatus dtNavMeshQuery::queryPolygons(const float*, const float*, const dtQueryFilter*, dtPolyRef*, int*, const int) const {
    return DT_FAILURE;
}
dtStatus dtNavMeshQuery::closestPointOnPoly(dtPolyRef, const float*, float*, bool*) const { return DT_FAILURE; }
// In Detour a search that finds no polygon nearby still succeeds, with a reference of 0. Here the
// status itself fails and the reference is not even cleared.
dtStatus dtNavMeshQuery::findNearestPoly(const float*, const float*, const dtQueryFilter*, dtPolyRef*, float*) const {
    return DT_FAILURE;
}
dtStatus dtNavMeshQuery::raycast(dtPolyRef, const float*, const float*, const dtQueryFilter*, float*, float*, dtPolyRef*,
                                 int*, const int) const {
    return DT_FAILURE;
}
dtStatus dtNavMeshQuery::findStraightPath(const float*, const float*, const dtPolyRef*, const int, float*, unsigned char*,
                                          dtPolyRef*, int*, const int, const int) const {
    return DT_FAILURE;
}

// Keeps none of the allocator, compressor or mesh-process pointers, so they remain entirely the
// caller's.
dtStatus dtTileCache::init(const dtTileCacheParams*, dtTileCacheAlloc*, dtTileCacheCompressor*, dtTileCacheMeshProcess*) {
    return DT_FAILURE;
}
// The tile data is neither kept nor freed, so after this failure the buffer still belongs to the
// caller.
dtStatus dtTileCache::addTile(unsigned char*, const int, unsigned char, dtCompressedTileRef*) { return DT_FAILURE; }
dtStatus dtTileCache::buildNavMeshTilesAt(const int, const int, dtNavMesh*) { return DT_FAILURE; }
// No obstacle reference is written, so there is never a valid one to hand to removeObstacle().
dtStatus dtTileCache::addBoxObstacle(const float*, const float*, dtObstacleRef*) { return DT_FAILURE; }
dtStatus dtTileCache::removeObstacle(const dtObstacleRef) { return DT_FAILURE; }
// The up-to-date flag is not set either, so a loop that waits for it must also stop on a failed
// status.
dtStatus dtTileCache::update(const float, dtNavMesh*, bool*) { return DT_FAILURE; }

bool dtCrowd::init(const int, const float, dtNavMesh*) { return false; }
// -1 is Detour's own answer when a crowd has no free slot, so a caller that copes with a full
// crowd copes with this too.
int dtCrowd::addAgent(const float*, const dtCrowdAgentParams*) { return -1; }
// addAgent() never gives out an index, so there can be no agent to remove, and a void function has
// no way to say so.
void dtCrowd::removeAgent(const int) { unreachable("dtCrowd::removeAgent"); }
// Null is also what Detour returns for an index out of range, which fits the -1 from addAgent().
const dtCrowdAgent* dtCrowd::getAgent(const int) { return nullptr; }
dtCrowdAgent* dtCrowd::getEditableAgent(const int) { return nullptr; }
void dtCrowd::updateAgentParameters(const int, const dtCrowdAgentParams*) { unreachable("dtCrowd::updateAgentParameters"); }
// False is the usual answer for an agent index that is not valid, and no index is valid here.
bool dtCrowd::requestMoveTarget(const int, dtPolyRef, const float*) { return false; }
bool dtCrowd::resetMoveTarget(const int) { return false; }
// Steps all the agents of a crowd, and init() never lets a crowd come up, so reaching this means
// that its false was ignored.
void dtCrowd::update(const float, dtCrowdAgentDebugInfo*) { unreachable("dtCrowd::update"); }
void dtCrowd::setObstacleAvoidanceParams(const int, const dtObstacleAvoidanceParams*) {
    unreachable("dtCrowd::setObstacleAvoidanceParams");
}
const dtObstacleAvoidanceParams* dtCrowd::getObstacleAvoidanceParams(const int) const {
    unreachable("dtCrowd::getObstacleAvoidanceParams");
}
// Returns a bool, yet aborts: false would pass for an ordinary move that did not succeed, and the
// call would go unnoticed.
bool dtPathCorridor::moveTargetPosition(const float*, dtNavMeshQuery*, const dtQueryFilter*) {
    unreachable("dtPathCorridor::moveTargetPosition");
}
