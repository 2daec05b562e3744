#include "bot/Route.h"

#include <chrono>
#include <cmath>

#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/nav/NavMeshAgent.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/StaticGeometry.h"
#include "runtime/scene/LevelIds.h"

namespace lt::bot {

namespace {

// A player's body: the character controller's capsule (radius 0.4 m, 1.8 m tall) and the step it
// climbs; cells fine enough for house doors and the gaps between fences.
NavBakeSettings playerSettings() {
    NavBakeSettings s;
    s.agentRadius = 0.4f;
    s.agentHeight = 1.8f;
    s.agentClimb = 0.3f;
    s.cellSize = 0.2f;
    s.cellHeight = 0.1f;
    s.tileSize = 48;  // small tiles, small polygons: routes can go round a chaser's patch
    return s;
}

void appendBox(TriangleMesh& mesh, Vec3 lo, Vec3 hi) {
    const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    for (int i = 0; i < 8; ++i) mesh.vertices.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    // Outward faces, counter-clockwise seen from outside.
    const uint32_t faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                   {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : faces)
        for (uint32_t k : f) mesh.indices.push_back(base + k);
}

}  // namespace

Route::Route(Engine& engine) : m_engine(engine) {}
Route::~Route() = default;

void Route::addObstacles(TriangleMesh& mesh) const {
    for (const std::string& id : m_obstacles) {
        const GameObject* o = findLevelObject(m_engine.scene(), id);
        if (!o || !o->activeInHierarchy()) continue;
        for (const Collider* c : o->getComponents<Collider>()) {
            if (!c->isActiveAndEnabled()) continue;  // a zone to keep out of (a trap door, a hole) counts too
            Vec3 lo, hi;
            c->worldBounds(lo, hi);
            const Vec3 size = hi - lo;
            if (std::max(size.x, size.z) < 0.8f) continue;  // small enough to carry: no longer in the way
            // A pillar from below the floor, with room to spare: a capsule brushing past a zone is in it.
            const Vec3 margin{0.5f, 0, 0.5f};
            appendBox(mesh, lo - margin - Vec3{0, 1.5f, 0}, hi + margin);
        }
    }
}

uint64_t Route::signature(const TriangleMesh& mesh) const {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    for (const Vec3& v : mesh.vertices) {
        mix(static_cast<uint64_t>(static_cast<int64_t>(std::lround(v.x * 20))));
        mix(static_cast<uint64_t>(static_cast<int64_t>(std::lround(v.y * 20))));
        mix(static_cast<uint64_t>(static_cast<int64_t>(std::lround(v.z * 20))));
    }
    mix(mesh.indices.size());
    return h;
}

bool Route::refresh(std::string& error, bool force) {
    TriangleMesh mesh;
    // What walks about (the enemies' agents) is no wall.
    collectStaticGeometry(m_engine.scene(), mesh, [](const GameObject& o) { return o.getComponent<NavMeshAgent>() != nullptr; });
    addObstacles(mesh);
    const uint64_t sig = signature(mesh);
    if (!force && m_query && sig == m_signature) return true;
    const auto started = std::chrono::steady_clock::now();
    std::unique_ptr<BakedNavMesh> baked = bakeNavMesh(mesh, playerSettings(), error);
    m_bakeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ++m_bakes;
    if (!baked) return false;
    m_query.reset();
    m_mesh = std::move(baked);
    m_query = std::make_unique<NavPathQuery>(*m_mesh);
    m_signature = sig;
    return true;
}

NavMeshPathStatus Route::plan(Vec3 from, Vec3 to, std::vector<Vec3>& corners, std::span<const NavCostCircle> avoid) const {
    if (!m_query) return NavMeshPathStatus::PathInvalid;
    return m_query->findPath(from, to, corners, {1.5f, 2.5f, 1.5f}, avoid);
}

bool Route::nearest(Vec3 p, float reach, Vec3& out) const {
    return m_query && m_query->nearestPoint(p, {reach, 3, reach}, out);
}

bool Route::straight(Vec3 a, Vec3 b) const {
    float t = 0;
    return m_query && m_query->walkable(a, b, t);
}

float Route::length(const std::vector<Vec3>& corners) {
    float l = 0;
    for (size_t i = 1; i < corners.size(); ++i) l += glm::distance(corners[i - 1], corners[i]);
    return l;
}

}  // namespace lt::bot
