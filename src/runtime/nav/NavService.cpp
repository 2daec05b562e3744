#include "runtime/nav/NavService.h"

#include <algorithm>
#include <cmath>

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/nav/NavFlags.h"
#include "runtime/nav/NavMeshAgent.h"
#include "runtime/nav/NavMeshObstacle.h"

namespace lt {

namespace {

constexpr int kMaxAgents = 512;
constexpr float kMaxAgentRadius = 2.0f;
constexpr int kQueryNodes = 4096;
constexpr int kMaxStraightPath = 256;
// How far from its object an agent looks for the mesh when it is placed or warped.
constexpr Vec3 kPlacementExtents{2, 3, 2};
// A destination off the mesh goes to the nearest point in the first of these boxes that holds mesh.
constexpr Vec3 kTargetExtents[] = {{2, 4, 2}, {10, 10, 10}, {50, 50, 50}};

constexpr unsigned char kSteering = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
// Without avoidance: no steering round neighbours and no pushing apart.
constexpr unsigned char kNoAvoidance = kSteering & ~(DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION);

const float* ptr(const Vec3& v) { return &v.x; }
Vec3 vec(const float* p) { return {p[0], p[1], p[2]}; }

bool pending(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// The crowd's view of an agent; level values out of Detour's limits are brought within them.
dtCrowdAgentParams crowdParams(const NavMeshAgent& agent, float maxSpeed) {
    const bool avoid = agent.obstacleAvoidanceType != ObstacleAvoidanceType::NoObstacleAvoidance;
    dtCrowdAgentParams p{};
    p.radius = std::clamp(agent.radius, 0.05f, kMaxAgentRadius);
    p.height = std::max(0.1f, agent.height);
    p.maxAcceleration = std::max(0.0f, agent.acceleration);
    p.maxSpeed = maxSpeed;
    // The crowd pushes apart every pair of neighbours within this range, whatever the flags say: an
    // agent that avoids nobody has no neighbours (1 mm) and walks through the others.
    p.collisionQueryRange = avoid ? p.radius * 12.0f : 0.001f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = avoid ? kSteering : kNoAvoidance;
    return p;
}

// Yaw in degrees of a direction on the ground: 0 along +z, positive turning right (towards +x).
float yawOf(Vec3 d) { return glm::degrees(std::atan2(d.x, d.z)); }

}  // namespace

NavService::NavService(Engine& engine, GeometrySource geometry)
    : m_engine(engine),
      m_geometry(std::move(geometry)),
      m_query(nullptr, dtFreeNavMeshQuery),
      m_crowd(nullptr, dtFreeCrowd),
      m_filter(std::make_unique<dtQueryFilter>()) {
    m_filter->setIncludeFlags(kNavFlagWalk);
}

NavService::~NavService() = default;

bool NavService::leftOutOfBake(const GameObject& object) {
    const auto* o = object.getComponent<NavMeshObstacle>();
    return (o && o->carve) || object.getComponent<NavMeshAgent>();
}

bool NavService::bake() {
    TriangleMesh geometry;
    if (m_geometry) m_geometry(m_engine.scene(), geometry, &NavService::leftOutOfBake);
    std::string error;
    auto mesh = bakeNavMesh(geometry, m_settings, error);
    if (!mesh) {
        Log::error(error);
        setNavMesh(nullptr);
        return false;
    }
    setNavMesh(std::move(mesh));
    return true;
}

void NavService::setNavMesh(std::unique_ptr<BakedNavMesh> mesh) {
    for (NavMeshAgent* a : m_agents) leaveCrowd(*a);
    for (NavMeshObstacle* o : m_obstacles) {
        o->m_obstacle = 0;
        o->m_version = 0;
    }
    m_crowd.reset();
    m_query.reset();
    m_mesh = std::move(mesh);
    m_linesDirty = true;
    m_islandsDirty = true;
    m_tilesDirty = false;
    if (!m_mesh) return;
    m_query.reset(dtAllocNavMeshQuery());
    m_crowd.reset(dtAllocCrowd());
    if (!m_query || dtStatusFailed(m_query->init(m_mesh->navMesh(), kQueryNodes)) || !m_crowd ||
        !m_crowd->init(kMaxAgents, kMaxAgentRadius, m_mesh->navMesh())) {
        Log::error("navmesh: Detour could not start the crowd");
        m_crowd.reset();
        m_query.reset();
        m_mesh.reset();
        return;
    }
    m_crowd->getEditableFilter(0)->setIncludeFlags(kNavFlagWalk);
    // Medium-quality avoidance: good enough steering at a fraction of the default's cost.
    dtObstacleAvoidanceParams avoid = *m_crowd->getObstacleAvoidanceParams(0);
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    m_crowd->setObstacleAvoidanceParams(0, &avoid);
    for (NavMeshObstacle* o : m_obstacles) cut(*o);
    settleTileCache();
    for (NavMeshAgent* a : m_agents) {
        a->m_failedVersion = 0;
        place(*a, feetOf(*a));
    }
}

void NavService::sceneUnloaded() { setNavMesh(nullptr); }

void NavService::sceneLoaded() { bake(); }

// --- Queries -------------------------------------------------------------------------------------

bool NavService::nearestPoly(Vec3 point, Vec3 halfExtents, Vec3& out, unsigned& poly) const {
    if (!m_query) return false;
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(m_query->findNearestPoly(ptr(point), ptr(halfExtents), m_filter.get(), &ref, nearest)) || !ref)
        return false;
    out = vec(nearest);
    poly = ref;
    return true;
}

bool NavService::nearestPoint(Vec3 point, float maxDistance, Vec3& out) const {
    unsigned poly = 0;
    Vec3 p;
    if (!nearestPoly(point, Vec3(maxDistance), p, poly) || glm::distance(p, point) > maxDistance) return false;
    out = p;
    return true;
}

bool NavService::samplePosition(Vec3 point, Vec3 halfExtents, Vec3& out) const {
    unsigned poly = 0;
    return nearestPoly(point, halfExtents, out, poly);
}

NavMeshPathStatus NavService::calculatePath(Vec3 from, Vec3 to) const {
    Vec3 start;
    unsigned startPoly = 0;
    if (!nearestPoly(from, kPlacementExtents, start, startPoly)) return NavMeshPathStatus::PathInvalid;
    return pathBetween(startPoly, to);
}

NavMeshPathStatus NavService::agentPath(const NavMeshAgent& agent, Vec3 target) const {
    if (agent.m_crowdIndex < 0 || !m_crowd) return NavMeshPathStatus::PathInvalid;
    const dtCrowdAgent* ag = m_crowd->getAgent(agent.m_crowdIndex);
    return pathBetween(ag->corridor.getFirstPoly(), target);
}

NavMeshPathStatus NavService::pathBetween(unsigned startPoly, Vec3 target) const {
    Vec3 end;
    unsigned endPoly = 0;
    if (!startPoly || !nearestPoly(target, kTargetExtents[0], end, endPoly)) return NavMeshPathStatus::PathInvalid;
    if (m_islandsDirty) findIslands();
    const int from = islandOf(startPoly);
    return from >= 0 && from == islandOf(endPoly) ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
}

// Numbers the mesh's islands: polygons that walking can go between share a number. Links between
// ground polygons run both ways (the bake makes no one-way off-mesh links), so a flood fill over
// the links finds them.
void NavService::findIslands() const {
    m_islandsDirty = false;
    m_islandOf.clear();
    m_islandBase.clear();
    if (!m_mesh) return;
    const dtNavMesh& nav = *m_mesh->navMesh();
    const int tiles = nav.getMaxTiles();
    m_islandBase.assign(static_cast<size_t>(tiles), 0);
    int total = 0;
    for (int i = 0; i < tiles; ++i) {
        m_islandBase[static_cast<size_t>(i)] = total;
        if (const dtMeshTile* t = nav.getTile(i); t && t->header) total += t->header->polyCount;
    }
    m_islandOf.assign(static_cast<size_t>(total), -1);
    // The query filter's own test (Detour keeps its definition out of the library's interface).
    const auto walkable = [this](const dtPoly& poly) {
        return (poly.flags & m_filter->getIncludeFlags()) != 0 && (poly.flags & m_filter->getExcludeFlags()) == 0;
    };
    std::vector<dtPolyRef> open;
    int island = 0;
    for (int i = 0; i < tiles; ++i) {
        const dtMeshTile* tile = nav.getTile(i);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPolyRef first = nav.getPolyRefBase(tile) | static_cast<dtPolyRef>(p);
            int& mark = m_islandOf[static_cast<size_t>(m_islandBase[static_cast<size_t>(i)] + p)];
            if (mark >= 0 || !walkable(tile->polys[p])) continue;
            mark = island;
            open.push_back(first);
            while (!open.empty()) {
                const dtMeshTile* t = nullptr;
                const dtPoly* poly = nullptr;
                nav.getTileAndPolyByRefUnsafe(open.back(), &t, &poly);
                open.pop_back();
                for (unsigned k = poly->firstLink; k != DT_NULL_LINK; k = t->links[k].next) {
                    const dtPolyRef next = t->links[k].ref;
                    const dtMeshTile* nt = nullptr;
                    const dtPoly* np = nullptr;
                    if (!next || dtStatusFailed(nav.getTileAndPolyByRef(next, &nt, &np))) continue;
                    unsigned salt = 0, it = 0, ip = 0;
                    nav.decodePolyId(next, salt, it, ip);
                    int& m = m_islandOf[static_cast<size_t>(m_islandBase[it] + static_cast<int>(ip))];
                    if (m >= 0 || !walkable(*np)) continue;
                    m = island;
                    open.push_back(next);
                }
            }
            ++island;
        }
    }
}

int NavService::islandOf(unsigned poly) const {
    if (!m_mesh) return -1;
    unsigned salt = 0, it = 0, ip = 0;
    m_mesh->navMesh()->decodePolyId(poly, salt, it, ip);
    if (it >= m_islandBase.size()) return -1;
    const size_t i = static_cast<size_t>(m_islandBase[it]) + ip;
    return i < m_islandOf.size() ? m_islandOf[i] : -1;
}

// --- Agents --------------------------------------------------------------------------------------

Vec3 NavService::feetOf(const NavMeshAgent& agent) const {
    return agent.transform().position() - Vec3(0, agent.baseOffset, 0);
}

void NavService::addAgent(NavMeshAgent& agent) {
    if (std::find(m_agents.begin(), m_agents.end(), &agent) == m_agents.end()) m_agents.push_back(&agent);
    agent.m_failedVersion = 0;
    if (m_crowd) place(agent, feetOf(agent));
}

void NavService::removeAgent(NavMeshAgent& agent) {
    leaveCrowd(agent);
    agent.m_hasWaitingTarget = false;
    std::erase(m_agents, &agent);
}

void NavService::leaveCrowd(NavMeshAgent& agent) {
    if (agent.m_crowdIndex >= 0 && m_crowd) m_crowd->removeAgent(agent.m_crowdIndex);
    agent.m_crowdIndex = -1;
    agent.m_hasTarget = false;
    agent.m_remainingFrame = -1;
}

bool NavService::place(NavMeshAgent& agent, Vec3 feet) {
    Vec3 onMesh;
    unsigned poly = 0;
    if (!m_crowd || !nearestPoly(feet, kPlacementExtents, onMesh, poly)) {
        if (agent.m_crowdIndex >= 0) return false;  // a refused warp: the agent stays where it is
        if (m_crowd && agent.m_failedVersion != agent.transform().version())
            Log::error("NavMeshAgent on \"" + agent.gameObject().name() + "\": no navmesh within 2 m of (" +
                       std::to_string(feet.x) + ", " + std::to_string(feet.y) + ", " + std::to_string(feet.z) +
                       "); it stays where it is until it is moved onto the mesh");
        agent.m_failedVersion = agent.transform().version();
        return false;
    }
    leaveCrowd(agent);
    const dtCrowdAgentParams p = crowdParams(agent, agent.isStopped ? 0.0f : std::max(0.0f, agent.speed));
    const int idx = m_crowd->addAgent(ptr(onMesh), &p);
    if (idx < 0) {
        Log::error("NavMeshAgent on \"" + agent.gameObject().name() + "\": the crowd is full (" +
                   std::to_string(kMaxAgents) + " agents)");
        agent.m_failedVersion = agent.transform().version();
        return false;
    }
    agent.m_crowdIndex = idx;
    agent.m_failedVersion = 0;
    writeBack(agent, 0);
    if (agent.m_hasWaitingTarget) {
        agent.m_hasWaitingTarget = false;
        setDestination(agent, agent.m_waitingTarget);
    }
    return true;
}

bool NavService::setDestination(NavMeshAgent& agent, Vec3 target) {
    if (agent.m_crowdIndex < 0) {
        // Awake steps run before the level's bake: the request waits for the agent's placement.
        if (m_crowd) return false;
        agent.m_waitingTarget = target;
        agent.m_hasWaitingTarget = true;
        return true;
    }
    Vec3 onMesh;
    unsigned poly = 0;
    bool found = false;
    for (const Vec3& ext : kTargetExtents)
        if ((found = nearestPoly(target, ext, onMesh, poly))) break;
    if (!found) return false;
    dtCrowdAgent* ag = m_crowd->getEditableAgent(agent.m_crowdIndex);
    // The same destination again (a patrol sets it every frame) changes nothing: the path stays
    // planned, or its plan under way.
    if (agent.m_hasTarget && glm::distance(onMesh, agent.m_target) < 1e-4f &&
        (ag->targetState == DT_CROWDAGENT_TARGET_VALID || pending(ag->targetState)))
        return true;
    // Game code sets a chased destination every frame: small moves slide the end of the current
    // path along instead of planning anew, so the path is never stuck waiting for a plan.
    const bool nudge = agent.m_hasTarget && ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial &&
                       glm::distance(onMesh, agent.m_target) < 1.0f;
    if (nudge && ag->corridor.moveTargetPosition(ptr(onMesh), m_query.get(), m_filter.get()) &&
        ag->corridor.getLastPoly() == poly) {
        std::copy(ag->corridor.getTarget(), ag->corridor.getTarget() + 3, ag->targetPos);
        ag->targetRef = poly;
    } else if (!m_crowd->requestMoveTarget(agent.m_crowdIndex, poly, ptr(onMesh))) {
        return false;
    }
    agent.m_hasTarget = true;
    agent.m_target = onMesh;
    agent.m_remainingFrame = -1;
    return true;
}

void NavService::resetPath(NavMeshAgent& agent) {
    if (agent.m_crowdIndex >= 0) m_crowd->resetMoveTarget(agent.m_crowdIndex);
    agent.m_hasTarget = false;
    agent.m_remainingFrame = -1;
}

bool NavService::warp(NavMeshAgent& agent, Vec3 position) { return place(agent, position); }

float NavService::remainingDistance(const NavMeshAgent& agent) const {
    if (!agent.m_hasTarget) return 0;  // a target implies a place in the crowd
    if (agent.m_remainingFrame == m_engine.time().frameCount) return agent.m_remaining;
    const dtCrowdAgent* ag = m_crowd->getAgent(agent.m_crowdIndex);
    float d = glm::distance(vec(ag->npos), agent.m_target);  // until the crowd has planned
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0) {
        float pts[kMaxStraightPath * 3];
        int n = 0;
        m_query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount(),
                                  pts, nullptr, nullptr, &n, kMaxStraightPath);
        if (n > 0) {
            d = glm::distance(vec(ag->npos), vec(pts));
            for (int i = 1; i < n; ++i) d += glm::distance(vec(pts + 3 * (i - 1)), vec(pts + 3 * i));
            d += glm::distance(vec(pts + 3 * (n - 1)), vec(ag->corridor.getTarget()));  // past a cut-off path
        }
    }
    agent.m_remaining = d;
    agent.m_remainingFrame = m_engine.time().frameCount;
    return d;
}

bool NavService::hasPath(const NavMeshAgent& agent) const {
    return agent.m_hasTarget && agent.m_crowdIndex >= 0 &&
           m_crowd->getAgent(agent.m_crowdIndex)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavService::pathPending(const NavMeshAgent& agent) const {
    return agent.m_hasTarget && agent.m_crowdIndex >= 0 && pending(m_crowd->getAgent(agent.m_crowdIndex)->targetState);
}

Vec3 NavService::velocity(const NavMeshAgent& agent) const {
    return agent.m_crowdIndex >= 0 ? vec(m_crowd->getAgent(agent.m_crowdIndex)->vel) : Vec3(0);
}

void NavService::syncAgent(NavMeshAgent& agent) {
    if (agent.m_crowdIndex < 0) {
        // Retried once the object has been moved since the failed placement.
        if (agent.m_failedVersion != agent.transform().version()) place(agent, feetOf(agent));
        return;
    }
    // Someone moved the object (a teleport, a respawn): the agent follows.
    if (glm::distance(agent.transform().position(), agent.m_lastWritten) > 1e-3f) {
        const bool had = agent.m_hasTarget;
        const Vec3 target = agent.m_target;
        if (!place(agent, feetOf(agent))) return;
        if (had) setDestination(agent, target);
    }
    const dtCrowdAgent* ag = m_crowd->getAgent(agent.m_crowdIndex);
    dtCrowdAgentParams p = crowdParams(agent, agent.isStopped ? 0.0f : std::max(0.0f, agent.speed));
    if (agent.m_hasTarget && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0 &&
        (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        // The end of the path is in sight of the steering corners: brake so as to stop at the
        // stopping distance.
        float left = glm::distance(vec(ag->npos), vec(ag->cornerVerts));
        for (int i = 1; i < ag->ncorners; ++i)
            left += glm::distance(vec(ag->cornerVerts + 3 * (i - 1)), vec(ag->cornerVerts + 3 * i));
        left -= agent.stoppingDistance;
        if (left <= 0 && agent.stoppingDistance > 0) p.maxSpeed = 0;
        else if (agent.autoBraking) p.maxSpeed = std::min(p.maxSpeed, std::sqrt(2.0f * p.maxAcceleration * std::max(0.0f, left)));
        // Avoidance keeps a radius from the mesh's edge, which is already a radius from the walls:
        // close to the end it would stop agents short of a destination by a wall.
        if (left + agent.stoppingDistance < 4 * p.radius) p.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    }
    const dtCrowdAgentParams& cur = ag->params;
    if (cur.maxSpeed != p.maxSpeed || cur.maxAcceleration != p.maxAcceleration || cur.radius != p.radius ||
        cur.height != p.height || cur.updateFlags != p.updateFlags)
        m_crowd->updateAgentParameters(agent.m_crowdIndex, &p);
}

void NavService::writeBack(NavMeshAgent& agent, float dt) {
    const dtCrowdAgent* ag = m_crowd->getAgent(agent.m_crowdIndex);
    const float ch = m_mesh->settings().cellHeight;
    const float ground = m_mesh->ground().snap(ag->npos[0], ag->npos[1], ag->npos[2], ch + 0.1f, ch);
    Transform& t = agent.transform();
    const Vec3 pos(ag->npos[0], ground + agent.baseOffset, ag->npos[2]);
    Quat rot = t.rotation();
    const Vec3 v(ag->vel[0], 0, ag->vel[2]);
    if (agent.updateRotation && dt > 0 && glm::length(v) > 0.05f) {
        const float current = yawOf(rot * kForward);
        const float delta = std::remainder(yawOf(v) - current, 360.0f);
        const float step = std::clamp(delta, -agent.angularSpeed * dt, agent.angularSpeed * dt);
        rot = eulerToQuat(Vec3(0, current + step, 0));
    }
    t.setPositionAndRotation(pos, rot);
    agent.m_lastWritten = t.position();
    agent.m_remainingFrame = -1;  // it moved: worked out again when next asked
}

// --- Door areas ----------------------------------------------------------------------------------

void NavService::addObstacle(NavMeshObstacle& obstacle) {
    if (std::find(m_obstacles.begin(), m_obstacles.end(), &obstacle) == m_obstacles.end()) m_obstacles.push_back(&obstacle);
    obstacle.m_version = 0;
    if (m_mesh) cut(obstacle);
}

void NavService::removeObstacle(NavMeshObstacle& obstacle) {
    uncut(obstacle);
    std::erase(m_obstacles, &obstacle);
}

bool NavService::cut(NavMeshObstacle& o) {
    if (!m_mesh) return false;
    const Transform& t = o.transform();
    o.m_version = t.version();
    o.m_cutCenter = o.center;
    o.m_cutSize = o.size;
    const NavBakeSettings& s = m_mesh->settings();
    const Vec3 center = t.transformPoint(o.center);
    // Agents keep their radius from a shut door as from any wall; the box reaches a step below and
    // above the floor so that a door hanging just clear of the ground still closes the way.
    Vec3 half = glm::abs(o.size * t.lossyScale()) * 0.5f;
    half += Vec3(s.agentRadius, s.agentClimb, s.agentRadius);
    // Detour 1.5.1 marks turned boxes wrongly, so the cut is the world box round the turned one:
    // exact for doors set square to the axes, a little wider for others.
    const Vec3 ax = t.rotation() * Vec3(half.x, 0, 0), az = t.rotation() * Vec3(0, 0, half.z);
    const Vec3 reach(std::fabs(ax.x) + std::fabs(az.x), half.y, std::fabs(ax.z) + std::fabs(az.z));
    const Vec3 lo = center - reach, hi = center + reach;
    const unsigned ref = m_mesh->cutBox(lo, hi);
    if (!ref) {
        Log::error("NavMeshObstacle on \"" + o.gameObject().name() + "\": more than " + std::to_string(s.maxObstacles) +
                   " door areas are shut; raise \"maxObstacles\" in the navigation settings");
        return false;
    }
    o.m_obstacle = ref;
    m_tilesDirty = true;
    m_islandsDirty = true;
    return true;
}

void NavService::uncut(NavMeshObstacle& o) {
    if (!o.m_obstacle) return;
    if (m_mesh) {
        m_mesh->uncutBox(o.m_obstacle);
        m_tilesDirty = true;
        m_islandsDirty = true;
    }
    o.m_obstacle = 0;
}

void NavService::settleTileCache() {
    if (!m_tilesDirty || !m_mesh) return;
    m_mesh->settle();
    m_tilesDirty = false;
    m_linesDirty = true;
    m_islandsDirty = true;
    // A door that opened or shut changes the best way everywhere: every walking agent plans anew
    // at once rather than when it runs into the change.
    for (NavMeshAgent* a : m_agents)
        if (a->m_hasTarget && a->m_crowdIndex >= 0) {
            Vec3 onMesh;
            unsigned poly = 0;
            if (nearestPoly(a->m_target, kTargetExtents[0], onMesh, poly))
                m_crowd->requestMoveTarget(a->m_crowdIndex, poly, ptr(onMesh));
        }
}

// --- Frame ---------------------------------------------------------------------------------------

void NavService::advance(float dt) {
    if (!m_crowd) return;
    // A door area is cut again when its object moved (a sliding gate) or its box changed, and a
    // failed cut is tried again then.
    for (NavMeshObstacle* o : m_obstacles)
        if (o->m_version != o->transform().version() || o->m_cutCenter != o->center || o->m_cutSize != o->size) {
            uncut(*o);
            cut(*o);
        }
    settleTileCache();
    for (NavMeshAgent* a : m_agents) syncAgent(*a);
    if (dt <= 0) return;
    m_crowd->update(dt, nullptr);
    for (NavMeshAgent* a : m_agents)
        if (a->m_crowdIndex >= 0) writeBack(*a, dt);
}

// --- Debug view ----------------------------------------------------------------------------------

void NavService::debugLines(std::vector<DebugLine>& out) const {
    if (!m_mesh) return;
    if (m_linesDirty) {
        m_lines.clear();
        const dtNavMesh& nav = *m_mesh->navMesh();
        const Color outer{0.1f, 0.9f, 1.0f, 1.0f};
        const Color inner{0.1f, 0.5f, 0.6f, 0.6f};
        for (int i = 0; i < nav.getMaxTiles(); ++i) {
            const dtMeshTile* tile = nav.getTile(i);
            if (!tile || !tile->header) continue;
            for (int p = 0; p < tile->header->polyCount; ++p) {
                const dtPoly& poly = tile->polys[p];
                if (poly.getType() != DT_POLYTYPE_GROUND) continue;
                for (int e = 0; e < poly.vertCount; ++e) {
                    const int next = (e + 1) % poly.vertCount;
                    // Each inner edge is shared by two polygons: draw it from one side only.
                    const unsigned short nei = poly.neis[e];
                    if (nei != 0 && !(nei & DT_EXT_LINK) && nei - 1 < p) continue;
                    const Vec3 a = vec(&tile->verts[3 * poly.verts[e]]);
                    const Vec3 b = vec(&tile->verts[3 * poly.verts[next]]);
                    m_lines.push_back({a, b, nei == 0 ? outer : inner});
                }
            }
        }
        m_linesDirty = false;
    }
    out.insert(out.end(), m_lines.begin(), m_lines.end());
}

}  // namespace lt
