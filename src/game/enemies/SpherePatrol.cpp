#include "game/enemies/SpherePatrol.h"

#include "runtime/core/Random.h"
#include "runtime/core/Time.h"
#include "runtime/physics/Physics.h"

namespace lt::game {

void SpherePatrol::awake() {
    agent = getComponent<NavMeshAgent>();
    player = findPlayer();
}

// Objects later in the level file are not active yet when this one wakes: look again before the
// first update.
void SpherePatrol::start() {
    if (!player) player = findPlayer();
}

void SpherePatrol::update() {
    auto* physics = service<Physics>();
    if (!physics) return;
    const Vec3 self = transform().position();
    playerInSightRange = physics->checkSphere(self, sightRange, whatIsPlayer);
    playerInAttackRange = physics->checkSphere(self, attackRange, whatIsPlayer);
    if (!playerInSightRange && !playerInAttackRange) Patroling();
    else if (playerInSightRange && !playerInAttackRange) ChasePlayer();
    else if (playerInSightRange && playerInAttackRange) AttackPlayer();
    // Inside the attack sphere only: nothing this frame.
}

void SpherePatrol::Patroling() {
    if (!walkPointSet) SearchWalkPoint();
    if (walkPointSet && agent) agent->SetDestination(walkPoint);
    if (!walkPointSet) return;
    if (glm::distance(transform().position(), walkPoint) < 1.0f || (agent && m_stuck.stuck(*agent, time().deltaTime))) {
        walkPointSet = false;
        m_stuck.reset();
    }
}

void SpherePatrol::SearchWalkPoint() {
    const float randomZ = Random::range(-walkPointRange, walkPointRange);
    const float randomX = Random::range(-walkPointRange, walkPointRange);
    const Vec3 self = transform().position();
    walkPoint = {self.x + randomX, self.y, self.z + randomZ};
    // A point over a hole stays drawn but is never walked to; the next frame draws again.
    RaycastHit hit;
    if (auto* physics = service<Physics>(); physics && physics->raycast(walkPoint, -transform().up(), 2.0f, whatIsGround, hit))
        walkPointSet = true;
}

void SpherePatrol::ChasePlayer() {
    if (agent && player) agent->SetDestination(player->transform().position());
}

void SpherePatrol::AttackPlayer() {
    if (agent) agent->SetDestination(transform().position());
    if (player) transform().lookAt(player->transform().position());
}

}  // namespace lt::game
