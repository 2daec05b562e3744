/*
 * Forwards an agent's requests and state questions to the NavService, which does the planning and
 * moving. Every forwarding method looks the service up afresh and, when there is none, does
 * nothing or answers with a neutral value: false, zero or PathInvalid. Enabling registers the
 * agent and disabling removes it, while destination() and isOnNavMesh() answer from fields that
 * the service keeps in the agent as its friend.
 */
#include "runtime/nav/NavMeshAgent.h"

#include "runtime/core/Engine.h"
#include "runtime/nav/NavService.h"

namespace lt {

void NavMeshAgent::describe(Describe<NavMeshAgent>& d) {
    d.doc("Walks the navmesh to a destination, steered round other agents.");
    d.field("speed", &NavMeshAgent::speed, "top speed, m/s (3.5)");
    d.field("acceleration", &NavMeshAgent::acceleration, "speeding up and braking, m/s² (8)");
    d.field("angularSpeed", &NavMeshAgent::angularSpeed, "turning rate while moving, degrees/s (120)");
    d.field("stoppingDistance", &NavMeshAgent::stoppingDistance, "stops this far from the end of the path, m (0)");
    d.field("radius", &NavMeshAgent::radius, "for steering round other agents, m (0.5)");
    d.field("height", &NavMeshAgent::height, "m (2)");
    d.field("baseOffset", &NavMeshAgent::baseOffset, "the object's origin sits this far above the navmesh, m (0)");
    d.field("isStopped", &NavMeshAgent::isStopped, "holds still, keeping its path (false)");
    d.field("updateRotation", &NavMeshAgent::updateRotation, "turns to face where it walks (true)");
    d.field("autoBraking", &NavMeshAgent::autoBraking, "slows down to arrive at the end of the path (true)");
    d.field("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType,
            "steering round other agents: NoObstacleAvoidance walks through them (HighQualityObstacleAvoidance)");
    d.op("ResetPath", &NavMeshAgent::ResetPath);
}

NavService* NavMeshAgent::nav() const { return service<NavService>(); }

void NavMeshAgent::onEnable() {
    if (NavService* n = nav()) n->addAgent(*this);
}

void NavMeshAgent::onDisable() {
    if (NavService* n = nav()) n->removeAgent(*this);
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    NavService* n = nav();
    // The service sees the target only if the agent is active and enabled; otherwise the answer is
    // false and nothing is stored here.
    return n && isActiveAndEnabled() && n->setDestination(*this, target);
}

NavMeshPathStatus NavMeshAgent::CalculatePath(Vec3 target) const {
    NavService* n = nav();
    return n && isActiveAndEnabled() ? n->agentPath(*this, target) : NavMeshPathStatus::PathInvalid;
}

void NavMeshAgent::ResetPath() {
    // Unlike SetDestination and Warp, this does not ask for an enabled agent, so the service may
    // be called for a disabled one.
    if (NavService* n = nav()) n->resetPath(*this);
}

bool NavMeshAgent::Warp(Vec3 position) {
    NavService* n = nav();
    return n && isActiveAndEnabled() && n->warp(*this, position);
}

Vec3 NavMeshAgent::destination() const {
    // Without a target the origin is lowered to mesh level, to match m_target: an origin at y =
    // 1.5 with baseOffset 0.5 gives y = 1.0.
    return m_hasTarget ? m_target : transform().position() - Vec3(0, baseOffset, 0);
}

float NavMeshAgent::remainingDistance() const {
    NavService* n = nav();
    // 0 also stands for a missing service, so 0 alone does not prove arrival.
    return n ? n->remainingDistance(*this) : 0.0f;
}

bool NavMeshAgent::hasPath() const {
    NavService* n = nav();
    return n && n->hasPath(*this);
}

bool NavMeshAgent::pathPending() const {
    NavService* n = nav();
    return n && n->pathPending(*this);
}

Vec3 NavMeshAgent::velocity() const {
    NavService* n = nav();
    return n ? n->velocity(*this) : Vec3(0);
}

// Index 0 is a valid crowd slot; -1 marks an agent outside the crowd.
bool NavMeshAgent::isOnNavMesh() const { return m_crowdIndex >= 0; }

}  // namespace lt
