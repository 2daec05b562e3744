// The town workload through the game's runtime: the level file lasttrain-towngen writes for the seed
// (loaded by the level loader, navmesh baked by the navigation service), boxes as Rigidbody +
// BoxCollider, trigger boxes counting the player in a component, the player as a CharacterController
// moved round the loop by a component that casts a ray every step, NavMeshAgents whose component picks
// targets and makes the two sight tests, and 300 trivial components. Frames go through
// Engine::frame(1/60) with a 1/60 s fixed step; the output lines are the bare floor's, engine=lasttrain.
//
// Phases, as the engine runs them (see docs/performance.md):
//   pscript  fixed steps of the components: the player, then the agents (first to last fixedUpdate)
//   pstep    the services' physicsStep: pose sync, one Bullet step, trigger events
//   proc     update steps: the 300 components
//   other    the rest of Engine::frame: frame start, start steps, the crowd moving the agents
//            (navigation's advance hook), destroys and end of frame
//
//   TOWN_AGENTS=10 TOWN_SEED=12345 bench_town [--level FILE]   (FILE: the town's level file; by default
//   the shipped assets/levels/BenchTown.json for seed 12345, for other seeds the generator's text)
//   bench_town --layout-csv [SEED]                              the layout CSV (md5 against the floor's)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "TownLayout.h"
#include "TownLevel.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Layers.h"
#include "runtime/core/Log.h"
#include "runtime/nav/NavMeshAgent.h"
#include "runtime/nav/NavService.h"
#include "runtime/nav/register.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/physics/StaticGeometry.h"
#include "runtime/render/register.h"
#include "runtime/scene/LevelIds.h"
#include "runtime/scene/Project.h"
#include "runtime/scene/SceneManager.h"

using namespace lt;

namespace {

constexpr int kSettle = 180, kWarm = 300, kMeasure = 3000;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kTriesPerFrame = 4;
constexpr float kAgentSpeed = 2.0f;

long long nowUs() {
#ifdef __EMSCRIPTEN__
    // The clock straight from the page's timer: steady_clock goes through clock_gettime's struct in
    // the heap, and the 200 readings a frame at 100 agents would then weigh on the web build's frames.
    return static_cast<long long>(emscripten_get_now() * 1000.0);
#else
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}

long long envInt(const char* name, long long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoll(v, nullptr, 10) : fallback;
}

// Everything the components count and the phase clocks; reset at the first measured frame.
struct Counters {
    bool measuring = false;
    long long picks = 0, tries = 0, pathCalls = 0, pathFail = 0, ov3 = 0, ov6 = 0, rayHits = 0;
    long long enters = 0, exits = 0, fires = 0, physFrames = 0, idleFrames = 0;
    double walked = 0;
    long long psStart = 0, psEnd = 0, idleStart = 0, procEnd = 0;
    // pscript split: the player's ray, the agents' target choices and their sight tests; and the crowd
    long long mark = 0, rayUs = 0, chooseUs = 0, queriesUs = 0, crowdStart = 0, crowdUs = 0;
};
Counters g;

struct Masks {
    LayerMask ray, player;
};
Masks g_masks;

const town::Layout* g_layout = nullptr;

// First fixed step and first update of the frame: the start of pscript and of the idle phase.
class PhaseStart : public Component {
public:
    void fixedUpdate() override {
        g.psStart = nowUs();
        if (g.measuring) ++g.physFrames;
    }
    void update() override {
        g.idleStart = nowUs();
        if (g.measuring) ++g.idleFrames;
    }
};

// Last fixed step and last update of the frame.
class PhaseEnd : public Component {
public:
    void fixedUpdate() override { g.psEnd = nowUs(); }
    void update() override { g.procEnd = nowUs(); }
};

// Walks the loop at 6 m/s by setting its pose, looking 10 m ahead along the street.
class TownPlayer : public Component {
public:
    void awake() override { m_physics = service<Physics>(); }
    void fixedUpdate() override {
        double x, z, hx, hz;
        town::loopPoint(0.1 * m_step++, x, z, hx, hz);
        const Vec3 centre(float(x), 1.0f, float(z));
        transform().setPosition(centre);
        RaycastHit hit;
        const bool seen = m_physics->raycast(centre + Vec3(0, 0.6f, 0), Vec3(float(hx), 0, float(hz)), 10.0f,
                                             g_masks.ray, hit);
        g.mark = nowUs();
        if (g.measuring) {
            g.rayHits += seen ? 1 : 0;
            g.rayUs += g.mark - g.psStart;
        }
    }

private:
    Physics* m_physics = nullptr;
    long long m_step = 0;
};

// Counts the player coming in and going out.
class TownTrigger : public Component {
public:
    void onTriggerEnter(Collider& other) override {
        if (g.measuring && g_masks.player.contains(other.gameObject().layer())) ++g.enters;
    }
    void onTriggerExit(Collider& other) override {
        if (g.measuring && g_masks.player.contains(other.gameObject().layer())) ++g.exits;
    }
};

bool inBuilding(double x, double z, double margin) {
    for (const town::Box& b : g_layout->buildings)
        if (std::fabs(x - b.c[0]) < b.s[0] * 0.5 + margin && std::fabs(z - b.c[2]) < b.s[2] * 0.5 + margin) return true;
    return false;
}

// A random point off the building footprints, on the ground's navmesh near it.
bool samplePoint(const NavService& nav, town::Rng& r, Vec3& out) {
    const double x = r.uni(-74, 74), z = r.uni(-74, 74);
    if (inBuilding(x, z, 0.5)) return false;
    Vec3 p;
    if (!nav.samplePosition(Vec3(float(x), 0, float(z)), Vec3(2, 1, 2), p)) return false;
    const double dx = p.x - x, dz = p.z - z;
    if (std::fabs(p.y) > 0.5f || dx * dx + dz * dz > 4.0) return false;
    out = p;
    return true;
}

// Wanders between random reachable points and looks out for the player within 3 m and 6 m.
class TownAgent : public Component {
public:
    explicit TownAgent(town::Rng rng) : m_rng(rng) {}
    void awake() override {
        m_nav = service<NavService>();
        m_physics = service<Physics>();
        m_agent = getComponent<NavMeshAgent>();
    }
    void start() override {
        m_last = transform().position();
        while (!chooseTarget(1000)) {
        }
        m_moving = true;
    }
    void fixedUpdate() override {
        const Vec3 feet = transform().position();
        if (g.measuring) g.walked += glm::distance(feet, m_last);
        m_last = feet;
        if (!m_moving || glm::distance(feet, m_target) < 1.0f || (!m_agent->pathPending() && !m_agent->hasPath()))
            m_moving = chooseTarget(kTriesPerFrame);
        const long long t = nowUs();
        const Vec3 centre = feet + Vec3(0, 1, 0);
        const bool near = m_physics->checkSphere(centre, 3.0f, g_masks.player);
        const bool far = m_physics->checkSphere(centre, 6.0f, g_masks.player);
        const long long done = nowUs();
        if (g.measuring) {
            g.ov3 += near ? 1 : 0;
            g.ov6 += far ? 1 : 0;
            g.chooseUs += t - g.mark;
            g.queriesUs += done - t;
        }
        g.mark = done;
    }

private:
    bool chooseTarget(int maxTries) {
        for (int i = 0; i < maxTries; ++i) {
            if (g.measuring) ++g.tries;
            Vec3 p;
            if (!samplePoint(*m_nav, m_rng, p)) continue;
            if (g.measuring) ++g.pathCalls;
            if (m_agent->CalculatePath(p) == NavMeshPathStatus::PathComplete && m_agent->SetDestination(p)) {
                m_target = p;
                if (g.measuring) ++g.picks;
                return true;
            }
            if (g.measuring) ++g.pathFail;
        }
        return false;
    }

    town::Rng m_rng;
    NavService* m_nav = nullptr;
    Physics* m_physics = nullptr;
    NavMeshAgent* m_agent = nullptr;
    bool m_moving = false;
    Vec3 m_target{0};
    Vec3 m_last{0};
};

// Around the navigation service's advance hook: the crowd's time.
class CrowdClock : public Service {
public:
    explicit CrowdClock(bool after) : m_after(after) {}
    void advance(float) override {
        if (!m_after) g.crowdStart = nowUs();
        else if (g.measuring) g.crowdUs += nowUs() - g.crowdStart;
    }

private:
    bool m_after;
};

// A trivial per-frame script.
class Ticker : public Component {
public:
    double threshold = 1;
    void update() override {
        m_acc += time().deltaTime;
        if (m_acc >= threshold) {
            m_acc -= threshold;
            if (g.measuring) ++g.fires;
        }
    }

private:
    double m_acc = 0;
};

struct Stats {
    long long p50, p95, max;
    double mean;
};

Stats stats(std::vector<long long> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    double sum = 0;
    for (long long x : v) sum += double(x);
    auto rank = [&](double q) { return v[size_t(std::ceil(q * double(n))) - 1]; };
    return {rank(0.5), rank(0.95), v[n - 1], sum / double(n)};
}

template <class T, class... A>
T& add(GameObject& o, A&&... args) {
    return static_cast<T&>(o.addComponent(std::make_unique<T>(std::forward<A>(args)...), componentType<T>()));
}

struct Town {
    Engine& engine;
    uint32_t seed;
    int agents;
    std::vector<Rigidbody*> boxes;

    int sleeping() const {
        int n = 0;
        for (const Rigidbody* b : boxes) n += b->isSleeping() ? 1 : 0;
        return n;
    }

    // Frame 180: the player, the agents, the trigger boxes and the 300 components join the town.
    void spawn() {
        Scene& scene = engine.scene();
        auto& nav = *engine.service<NavService>();
        add<PhaseStart>(scene.createObject("phaseStart"));
        GameObject* actors = findLevelObject(scene, "actors");
        add<TownPlayer>(*findLevelObject(scene, "player"));
        for (size_t k = 0; k < g_layout->triggers.size(); ++k)
            add<TownTrigger>(*findLevelObject(scene, "trigger" + std::to_string(k)));
        actors->setActive(true);

        GameObject& group = scene.createObject("agents");
        group.setActive(false);
        const int enemy = Layers::nameToLayer("Enemy");
        for (int i = 0; i < agents; ++i) {
            town::Rng rng(seed, uint32_t(1 + i));
            Vec3 feet;
            while (!samplePoint(nav, rng, feet)) {
            }
            GameObject& o = scene.createObject("agent" + std::to_string(i), &group.transform());
            o.setLayer(enemy);
            o.transform().setPosition(feet);
            auto& capsule = o.addComponent<CapsuleCollider>();
            capsule.isTrigger = true;  // kinematic and without contact response: boxes stay asleep
            capsule.radius = 0.5f;
            capsule.height = 2.0f;
            capsule.center = Vec3(0, 1, 0);
            auto& agent = o.addComponent<NavMeshAgent>();
            agent.speed = kAgentSpeed;
            agent.acceleration = 120.0f;  // full speed within one step
            agent.radius = 0.5f;
            agent.height = 2.0f;
            agent.obstacleAvoidanceType = ObstacleAvoidanceType::NoObstacleAvoidance;
            add<TownAgent>(o, rng);
        }
        group.setActive(true);

        GameObject& scripts = scene.createObject("components");
        scripts.setActive(false);
        for (int i = 0; i < 300; ++i)
            add<Ticker>(scene.createObject("component" + std::to_string(i), &scripts.transform())).threshold =
                0.5 + 0.01 * i;
        scripts.setActive(true);
        add<PhaseEnd>(scene.createObject("phaseEnd"));
    }
};

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return f ? s.str() : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && !std::strcmp(argv[1], "--layout-csv")) {
        const uint32_t s = argc > 2 ? uint32_t(std::strtoul(argv[2], nullptr, 10)) : town::kDefaultSeed;
        std::fputs(town::layoutCsv(town::makeLayout(s)).c_str(), stdout);
        return 0;
    }
    const uint32_t seed = uint32_t(envInt("TOWN_SEED", town::kDefaultSeed));
    const int agents = int(envInt("TOWN_AGENTS", 10));
    std::string levelPath = std::string(LT_ASSETS_DIR) + "/levels/BenchTown.json";
    if (argc > 2 && !std::strcmp(argv[1], "--level")) levelPath = argv[2];
    else if (seed != town::kDefaultSeed) levelPath.clear();

    const town::Layout layout = town::makeLayout(seed);
    g_layout = &layout;
    // The level file must be the generator's town of this seed: a stale file would measure another town.
    std::string text = levelPath.empty() ? town::townLevelText(seed) : readFile(levelPath);
    if (text != town::townLevelText(seed)) {
        std::fprintf(stderr, "bench_town: %s %s; regenerate it with lasttrain-towngen --seed %u --out %s\n",
                     levelPath.c_str(), text.empty() ? "cannot be read" : "is not the generator's town of this seed",
                     seed, levelPath.c_str());
        return 1;
    }
    Log::setStderr(true);
    Project project;
    std::vector<std::string> projectErrors;
    if (!Project::load(LT_ASSETS_DIR, project, projectErrors)) {
        for (const auto& e : projectErrors) std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    // The component types the town's level file uses.
    registerPhysicsTypes();
    registerNavTypes();
    render::registerRenderTypes();
    // Our runtime for this workload: scenes, physics, navigation, as the game assembles them.
    Engine engine;
    auto& scenes = engine.addService(std::make_unique<SceneManager>(engine, std::string(LT_ASSETS_DIR), project.scenes));
    scenes.setDeterministic(true);
    engine.addService(std::make_unique<Physics>());
    engine.addService(std::make_unique<CrowdClock>(false));
    auto& nav = engine.addService(std::make_unique<NavService>(engine, &collectStaticGeometry));
    engine.addService(std::make_unique<CrowdClock>(true));
    engine.time().fixedDeltaTime = kDt;
    g_masks.ray = {LayerMask::of(Layers::nameToLayer("Ground")).bits | LayerMask::of(Layers::nameToLayer("Wall")).bits |
                   LayerMask::of(Layers::nameToLayer("Item")).bits | LayerMask::of(Layers::nameToLayer("Enemy")).bits};
    g_masks.player = LayerMask::of(Layers::nameToLayer("PlayerBody"));

    // Loading the level: parse, objects, colliders, and the navmesh bake of sceneLoaded.
    const long long t0 = nowUs();
    std::vector<LevelError> errors;
    if (!scenes.loadJson(nlohmann::json::parse(text), "BenchTown", &errors)) {
        for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.str().c_str());
        return 1;
    }
    const long long loadUs = nowUs() - t0;
    if (!nav.navMesh() || nav.navMesh()->empty()) return 1;

    // Three more bakes of the loaded town (geometry + Recast + Detour tiles), then making one queryable.
    long long bakes[3];
    std::unique_ptr<BakedNavMesh> baked;
    for (long long& b : bakes) {
        const long long t = nowUs();
        TriangleMesh geometry;
        collectStaticGeometry(engine.scene(), geometry, &NavService::leftOutOfBake);
        std::string err;
        baked = bakeNavMesh(geometry, nav.settings(), err);
        b = nowUs() - t;
        if (!baked) return 1;
    }
    long long sorted[3] = {bakes[0], bakes[1], bakes[2]};
    std::sort(sorted, sorted + 3);
    const int polys = baked->polyCount();
    const long long tLink = nowUs();
    nav.setNavMesh(std::move(baked));
    const long long linkUs = nowUs() - tLink;
    std::printf("BAKE engine=lasttrain seed=%u bake_us=%lld,%lld,%lld bake_median_us=%lld polys=%d tiles=%d load_us=%lld\n",
                seed, bakes[0], bakes[1], bakes[2], sorted[1], polys, nav.navMesh()->tileCount(), loadUs);
    std::printf("RUN engine=lasttrain seed=%u agents=%d polys=%d link_us=%lld\n", seed, agents, polys, linkUs);
    std::fflush(stdout);

    Town town{engine, seed, agents, {}};
    for (size_t i = 0; i < layout.boxes.size(); ++i)
        town.boxes.push_back(findLevelObject(engine.scene(), "box" + std::to_string(i))->getComponent<Rigidbody>());

    std::vector<long long> total, ps, step, proc, other;
    for (auto* v : {&total, &ps, &step, &proc, &other}) v->reserve(kMeasure);
    const int last = kSettle + kWarm + kMeasure;
    long long frameStart = 0, wallStart = 0;
    int sleepingStart = 0;
    for (int f = 0;; ++f) {
        const long long now = nowUs();
        if (f > kSettle + kWarm && f <= last) {
            total.push_back(now - frameStart);
            ps.push_back(g.psEnd - g.psStart);
            step.push_back(g.idleStart - g.psEnd);
            proc.push_back(g.procEnd - g.idleStart);
            other.push_back(now - frameStart - (g.procEnd - g.psStart));
        }
        if (f == kSettle) town.spawn();
        if (f == kSettle + kWarm) {
            const long long psS = g.psStart, psE = g.psEnd, idle = g.idleStart, procE = g.procEnd;
            g = Counters{};
            g.psStart = psS, g.psEnd = psE, g.idleStart = idle, g.procEnd = procE;
            g.measuring = true;
            sleepingStart = town.sleeping();
            wallStart = now;
        }
        if (f == last) {
            g.measuring = false;
            const Stats t = stats(total), a = stats(ps), b = stats(step), c = stats(proc), d = stats(other);
            std::printf("RESULT engine=lasttrain agents=%d frames=%zu", agents, total.size());
            std::printf(" total_p50=%lld total_p95=%lld total_max=%lld total_mean=%.1f", t.p50, t.p95, t.max, t.mean);
            std::printf(" pscript_p50=%lld pscript_p95=%lld pscript_mean=%.1f", a.p50, a.p95, a.mean);
            std::printf(" pstep_p50=%lld pstep_p95=%lld pstep_mean=%.1f", b.p50, b.p95, b.mean);
            std::printf(" proc_p50=%lld proc_p95=%lld proc_mean=%.1f", c.p50, c.p95, c.mean);
            std::printf(" other_p50=%lld other_p95=%lld other_mean=%.1f", d.p50, d.p95, d.mean);
            std::printf(" wall_us=%lld phys_frames=%lld idle_frames=%lld", now - wallStart, g.physFrames, g.idleFrames);
            std::printf(" picks=%lld tries=%lld path_calls=%lld path_fail=%lld walked_m=%lld ov3=%lld ov6=%lld ray_hits=%lld",
                        g.picks, g.tries, g.pathCalls, g.pathFail, (long long)std::llround(g.walked), g.ov3, g.ov6,
                        g.rayHits);
            std::printf(" enters=%lld exits=%lld sleeping=%d,%d fires=%lld link_us=%lld\n", g.enters, g.exits,
                        sleepingStart, town.sleeping(), g.fires, linkUs);
            std::printf("DETAIL engine=lasttrain agents=%d ray_mean=%.1f choose_mean=%.1f crowd_mean=%.1f queries_mean=%.1f\n",
                        agents, g.rayUs / double(kMeasure), g.chooseUs / double(kMeasure), g.crowdUs / double(kMeasure),
                        g.queriesUs / double(kMeasure));
            const char* out = std::getenv("TOWN_FRAMES_CSV");
            if (out && *out) {
                if (FILE* file = std::fopen(out, "w")) {
                    std::fprintf(file, "total_us,phys_script_us,phys_step_us,process_us,other_us\n");
                    for (size_t i = 0; i < total.size(); ++i)
                        std::fprintf(file, "%lld,%lld,%lld,%lld,%lld\n", total[i], ps[i], step[i], proc[i], other[i]);
                    std::fclose(file);
                }
            }
            return 0;
        }
        frameStart = nowUs();
        engine.frame(kDt);
    }
}
