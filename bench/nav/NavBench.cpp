// Navmesh bake of a 150 × 150 m town, and the crowd through the navigation service beside a bare
// dtCrowd on the same mesh with the same agents, parameters and destinations.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "runtime/core/Engine.h"
#include "runtime/nav/NavFlags.h"
#include "runtime/nav/NavMeshAgent.h"
#include "runtime/nav/NavService.h"

#include "NavFixture.h"

using namespace lt;
using lt::test::addBox;

namespace {

// A ramp rising along +x from `lo` to `hi`.
void addRamp(TriangleMesh& m, Vec3 lo, Vec3 hi) {
    // Taken before the corners are appended, so b is the index of this ramp's first corner
    // whatever the mesh already holds.
    const uint32_t b = static_cast<uint32_t>(m.vertices.size());
    m.vertices.insert(m.vertices.end(), {{lo.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}});
    // Both triangles are wound so that their normals point up: for 0, 2, 1 the cross product is
    // (-dz*dy, dz*dx, 0), whose y is positive when hi lies beyond lo in x and z. Recast judges
    // walkable slope from that y, so reversed winding would make the ramp unwalkable.
    m.indices.insert(m.indices.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
}

// The level's layout at its real size: ground, a grid of houses with gardens and fences, the
// station platform with a ramp and stairs, the rail yard's crates, lamp posts and park trees.
TriangleMesh town() {
    TriangleMesh m;
    addBox(m, {-75, -1, -75}, {75, 0, 75});
    // The seed is fixed, so a given standard library lays out the same town on every run and bake
    // times can be compared.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> jitter(-1.5f, 1.5f);
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 6; ++col) {
            // Houses stand 22 m apart, shifted by up to 1.5 m on each axis. The 15 m fences of
            // neighbours in a row therefore keep at least 22 - 15 - 3 = 4 m between them, which
            // leaves lanes for the agents.
            const float x = -60.0f + 22.0f * static_cast<float>(col) + jitter(rng);
            const float z = -55.0f + 22.0f * static_cast<float>(row) + jitter(rng);
            addBox(m, {x, 0, z}, {x + 9, 6, z + 8});                       // house
            addBox(m, {x - 0.5f, 6, z - 0.5f}, {x + 9.5f, 7.5f, z + 8.5f});  // roof slab
            addBox(m, {x - 3, 0, z + 10}, {x + 12, 1.1f, z + 10.3f});      // garden fence
            addBox(m, {x + 10, 0, z + 2}, {x + 11, 0.9f, z + 3});          // bin
        }
    addBox(m, {-70, 0, 58}, {70, 1.2f, 66});  // platform
    // Rises 1.2 m over 6 m, about 11 degrees, and its top edge meets the platform's edge at x =
    // -70.
    addRamp(m, {-76, 0, 58}, {-70, 1.2f, 62});
    for (int s = 0; s < 6; ++s) addBox(m, {60.0f + 0.3f * static_cast<float>(s), 0, 54}, {61, 0.2f * static_cast<float>(s + 1), 58});
    for (int i = 0; i < 40; ++i) {
        // Crates are 1.2 m wide at a 3.3 m pitch, so there are 2.1 m gaps between them. Their
        // heights cycle from 1.2 to 1.5 m.
        const float x = -70.0f + 3.3f * static_cast<float>(i);
        addBox(m, {x, 0, 46}, {x + 1.2f, 1.2f + 0.05f * static_cast<float>(i % 7), 47.2f});  // crates
        addBox(m, {x + 0.5f, 0, -68}, {x + 0.7f, 4, -67.8f});                            // lamp posts
    }
    for (int i = 0; i < 30; ++i) {
        // Six trees to a row: i % 6 picks the column and the integer division i / 6 the row, so i
        // = 13 stands at x = 49, z = -20.
        const float x = 45.0f + 4.0f * static_cast<float>(i % 6), z = -30.0f + 5.0f * static_cast<float>(i / 6);
        addBox(m, {x, 0, z}, {x + 0.6f, 5, z + 0.6f});  // trees
    }
    return m;
}

// Built on the first call and shared from then on. The benchmarks call it ahead of their timed
// loops, so generating the town is not measured.
const TriangleMesh& townMesh() {
    static const TriangleMesh mesh = town();
    return mesh;
}

void BM_BakeTown(benchmark::State& state) {
    const TriangleMesh& mesh = townMesh();
    std::string error;
    int polys = 0, tiles = 0;
    for (auto _ : state) {
        auto baked = bakeNavMesh(mesh, {}, error);
        if (!baked) state.SkipWithError(error.c_str());
        else {
            // Overwritten by each bake, so the counters report the last successful one.
            polys = baked->polyCount();
            tiles = baked->tileCount();
        }
        // The baked mesh is destroyed at the end of each iteration, so the measured time includes
        // freeing it.
        benchmark::DoNotOptimize(baked);
    }
    state.counters["polys"] = polys;
    state.counters["tiles"] = tiles;
    state.counters["triangles"] = static_cast<double>(mesh.indices.size() / 3);
}
BENCHMARK(BM_BakeTown)->Unit(benchmark::kMillisecond);

// Agents start at random points of the mesh and walk to random points; one that comes within a
// metre of its destination gets the next one. Both variants draw the same points in the same order.
struct Trips {
    // Drawn in the constructor, so that choosing a new destination inside a timed loop costs an
    // array read and not a mesh query.
    std::vector<Vec3> points;
    size_t next = 0;
    explicit Trips(const dtNavMesh& nav) {
        dtNavMeshQuery q;
        q.init(&nav, 2048);
        dtQueryFilter filter;
        filter.setIncludeFlags(kNavFlagWalk);
        auto frand = [] {
            static std::mt19937 r(3);
            return std::uniform_real_distribution<float>(0, 1)(r);
        };
        // Repeats until 4096 points are accepted, so the mesh must have walkable ground below 0.5
        // m or this does not end. The height limit drops points on roofs (7.5 m), on the platform
        // (1.2 m) and on crates (1.2 m and up).
        while (points.size() < 4096) {
            dtPolyRef ref;
            float p[3];
            if (dtStatusSucceed(q.findRandomPoint(&filter, frand, &ref, p)) && p[1] < 0.5f) points.push_back({p[0], p[1], p[2]});
        }
    }
    // Wraps round: the 4097th call returns the first point again.
    Vec3 take() { return points[next++ % points.size()]; }
};

dtCrowdAgentParams agentParams() {
    // Zeroing also selects obstacle avoidance set 0 and query filter 0, the two slots that
    // BM_CrowdBare configures on its crowd.
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2;
    p.maxAcceleration = 8;
    p.maxSpeed = 3.5f;
    // Both ranges scale with the radius: 6 m for neighbours and walls here, 15 m for path
    // shortcuts below.
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    return p;
}

void BM_CrowdThroughService(benchmark::State& state) {
    Engine engine;
    // The geometry callback ignores the scene and the object filter and copies the prepared town,
    // so the level needs no mesh objects.
    auto& nav = engine.addService(std::make_unique<NavService>(
        engine, [](Scene&, TriangleMesh& out, const std::function<bool(const GameObject&)>&) { out = townMesh(); }));
    // The bake has to come before Trips, which samples its points from the finished mesh.
    if (!nav.bake()) return state.SkipWithError("bake failed");
    Trips trips(*nav.navMesh()->navMesh());
    std::vector<NavMeshAgent*> agents;
    std::vector<Vec3> goals;
    for (int64_t i = 0; i < state.range(0); ++i) {
        GameObject& o = engine.scene().createObject("agent");
        o.transform().setPosition(trips.take());
        agents.push_back(&o.addComponent<NavMeshAgent>());
        goals.push_back(trips.take());
        agents.back()->SetDestination(goals.back());
    }
    const float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        for (size_t i = 0; i < agents.size(); ++i)
            if (glm::distance(agents[i]->transform().position(), goals[i]) < 1.0f) {
                goals[i] = trips.take();
                agents[i]->SetDestination(goals[i]);
            }
        // Advances the service directly and not through Engine::frame, so other per-frame work
        // stays out of the figure. The arrival checks above are timed in both variants.
        nav.advance(dt);
    }
}
BENCHMARK(BM_CrowdThroughService)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_CrowdBare(benchmark::State& state) {
    std::string error;
    auto baked = bakeNavMesh(townMesh(), {}, error);
    if (!baked) return state.SkipWithError(error.c_str());
    // Borrowed from baked, which is declared before the crowd and the query and so outlives them.
    dtNavMesh* nav = baked->navMesh();
    Trips trips(*nav);
    dtCrowd crowd;
    // Room for 512 agents of at most 2 m radius; addAgent returns -1 once the crowd is full, so a
    // larger Arg needs a larger limit.
    crowd.init(512, 2.0f, nav);
    crowd.getEditableFilter(0)->setIncludeFlags(kNavFlagWalk);
    // Detour hands out a const pointer, so the set is copied, three fields are changed and the
    // whole is written back; the other weights keep their defaults. Five divisions on two rings
    // plus the centre give 11 candidate velocities in one pass.
    dtObstacleAvoidanceParams avoid = *crowd.getObstacleAvoidanceParams(0);
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    crowd.setObstacleAvoidanceParams(0, &avoid);
    dtNavMeshQuery query;
    query.init(nav, 4096);
    dtQueryFilter filter;
    filter.setIncludeFlags(kNavFlagWalk);
    // Half extents of the search box: 2 m sideways and 4 m up and down around the goal.
    const float ext[3] = {2, 4, 2};
    auto target = [&](int idx, Vec3 goal) {
        dtPolyRef ref;
        float p[3];
        // Passing &goal.x as an array relies on Vec3 being three consecutive floats. The crowd
        // needs the polygon as well as the point, hence this lookup for each new destination.
        query.findNearestPoly(&goal.x, ext, &filter, &ref, p);
        crowd.requestMoveTarget(idx, ref, p);
    };
    const dtCrowdAgentParams params = agentParams();
    std::vector<int> agents;
    std::vector<Vec3> goals;
    for (int64_t i = 0; i < state.range(0); ++i) {
        const Vec3 start = trips.take();
        agents.push_back(crowd.addAgent(&start.x, &params));
        goals.push_back(trips.take());
        target(agents.back(), goals.back());
    }
    const float dt = 1.0f / 60.0f;
    for (auto _ : state) {
        for (size_t i = 0; i < agents.size(); ++i) {
            const float* p = crowd.getAgent(agents[i])->npos;
            if (glm::distance(Vec3(p[0], p[1], p[2]), goals[i]) < 1.0f) {
                goals[i] = trips.take();
                target(agents[i], goals[i]);
            }
        }
        crowd.update(dt, nullptr);
    }
}
// Same agent counts as BM_CrowdThroughService, so the rows can be compared pair by pair.
BENCHMARK(BM_CrowdBare)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
