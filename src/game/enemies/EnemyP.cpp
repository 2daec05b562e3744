/*
 * Runs a patrol and a chase, chosen each frame by m_IsPatrol. The view test comes first and can
 * clear that flag, so a sighting starts the chase in the same frame. Both modes share one
 * countdown, m_WaitTime, and one arrival test, and the chase hands back to the patrol by refilling
 * the countdown and setting the flag. After start, speed and halting go through Move and Stop.
 */
#include "game/enemies/EnemyP.h"

#include <limits>
#include <string>

#include "game/enemies/Sight.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/core/Time.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Physics.h"

namespace lt::game {

void EnemyP::start() {
    m_playerInRange = false;
    m_IsPatrol = true;
    m_CaughtPlayer = false;
    m_WaitTime = startWaitTime;
    m_PlayerPosition = Vec3(0);
    m_CurrentWaypointIndex = 0;
    navMeshAgent = getComponent<NavMeshAgent>();
    if (navMeshAgent) {
        navMeshAgent->isStopped = false;
        navMeshAgent->speed = speedWalk;
    }
    headForWaypoint();
}

void EnemyP::update() {
    EnviromentView();
    if (m_IsPatrol) Patroling();
    else Chasing();
}

bool EnemyP::headForWaypoint() {
    // With no patrol points (or a removed one) the enemy stays where it is.
    if (m_CurrentWaypointIndex < 0 || m_CurrentWaypointIndex >= static_cast<int>(waypoints.size())) return false;
    GameObject* point = waypoints[static_cast<size_t>(m_CurrentWaypointIndex)].get();
    if (!point || !navMeshAgent) return false;
    navMeshAgent->SetDestination(point->transform().position());
    return true;
}

bool EnemyP::arrived() const {
    // A remaining distance equal to the stopping distance counts as arrived. Without an agent the
    // answer is false, so neither mode gets as far as its countdown.
    return navMeshAgent && !(navMeshAgent->remainingDistance() > navMeshAgent->stoppingDistance);
}

void EnemyP::EnviromentView() {
    auto* physics = service<Physics>();
    if (!physics) return;
    const Vec3 self = transform().position();
    // Every collider in reach is judged in turn: the last one decides m_playerInRange, while any one
    // seen starts the chase.
    for (Collider* c : physics->overlapSphere(self, viewRadius, playerMask)) {
        const Vec3 target = c->gameObject().transform().position();
        const Vec3 direction = sight::directionTo(self, target);
        const float distance = glm::distance(self, target);
        // viewAngle is the full opening, so 90 admits directions less than 45 degrees to either
        // side of forward.
        if (sight::angleBetween(transform().forward(), direction) < viewAngle / 2) {
            RaycastHit hit;
            // The ray ends at the target's position, so an obstacle behind the player does not
            // hide them.
            if (physics->raycast(self, direction, distance, obstacleMask, hit)) {
                m_playerInRange = false;
            } else {
                m_playerInRange = true;
                m_IsPatrol = false;
            }
        }
        // The overlap query can report a collider whose edge is in reach while its object's
        // position lies beyond viewRadius.
        if (distance > viewRadius) m_playerInRange = false;
        if (m_playerInRange) m_PlayerPosition = target;
    }
}

void EnemyP::Patroling() {
    headForWaypoint();
    if (!arrived()) return;
    // The countdown falls only on frames when the agent has arrived, so the time spent walking to
    // a point does not shorten the wait there.
    if (m_WaitTime <= 0) {
        NextPoint();
        Move(speedWalk);
        m_WaitTime = startWaitTime;
    } else {
        Stop();
        m_WaitTime -= time().deltaTime;
    }
}

void EnemyP::NextPoint() {
    if (waypoints.empty()) return;
    // The current point can be drawn again, which means another full wait at the same place.
    m_CurrentWaypointIndex = Random::range(0, static_cast<int>(waypoints.size()));
    Log::info(std::to_string(m_CurrentWaypointIndex));
    headForWaypoint();
}

void EnemyP::Chasing() {
    if (!m_CaughtPlayer) {
        Move(speedRun);
        // The goal is the position EnviromentView stored, so once an obstacle blocks the view the
        // enemy runs to where the player was last seen.
        if (navMeshAgent) navMeshAgent->SetDestination(m_PlayerPosition);
        Log::info("Player Caught");
    }
    if (!arrived()) return;
    GameObject* player = scene().findWithTag("Player");
    // With no tagged player the distance is infinite, which passes the 6 m test below and lets the
    // chase end.
    const float playerDistance = player ? glm::distance(transform().position(), player->transform().position())
                                        : std::numeric_limits<float>::infinity();
    // With the countdown spent, a player 5 m away still holds the enemy in the chase, while one at
    // 6 m releases it. Once m_CaughtPlayer is set, this way back to the patrol is closed.
    if (m_WaitTime <= 0 && !m_CaughtPlayer && playerDistance >= 6) {
        m_IsPatrol = true;
        Move(speedWalk);
        m_WaitTime = startWaitTime;
        headForWaypoint();
        return;
    }
    if (playerDistance >= 2.5f) Stop();
    m_WaitTime -= time().deltaTime;
}

void EnemyP::Move(float speed) {
    if (!navMeshAgent) return;
    navMeshAgent->isStopped = false;
    navMeshAgent->speed = speed;
}

void EnemyP::Stop() {
    if (navMeshAgent) {
        navMeshAgent->isStopped = true;
        navMeshAgent->speed = 0;
    }
    // The halt is temporary: Wait gives the agent its walking speed back one second after this
    // call.
    startRoutine(Wait());
}

Routine EnemyP::Wait() {
    co_await seconds(1);
    Move(speedWalk);
}

void EnemyP::CaughtPlayer() { m_CaughtPlayer = true; }

void EnemyP::describe(Describe<EnemyP>& d) {
    d.doc("cone-view patroller: random patrol points with a wait at each, chases the last sighting");
    d.field("startWaitTime", &EnemyP::startWaitTime, "seconds at a patrol point and at the end of a chase (4)");
    d.field("speedWalk", &EnemyP::speedWalk, "patrol speed, m/s (6)");
    d.field("speedRun", &EnemyP::speedRun, "chase speed, m/s (9)");
    d.field("viewRadius", &EnemyP::viewRadius, "reach of the view, m (15)");
    d.field("viewAngle", &EnemyP::viewAngle, "full opening angle of the view cone, degrees (90)");
    d.field("playerMask", &EnemyP::playerMask, "layers the player is looked for on");
    d.field("obstacleMask", &EnemyP::obstacleMask, "layers that block the view");
    d.field("waypoints", &EnemyP::waypoints, "the patrol points");
    d.op("CaughtPlayer", &EnemyP::CaughtPlayer);
}

}  // namespace lt::game
