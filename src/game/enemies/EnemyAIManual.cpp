/*
 * Keeps an agent walking round a fixed loop of points. Each frame compares the walker's position
 * with the stored target, and within 1 m the index advances before the new destination is chosen,
 * because UpdateDestination reads the index.
 */
#include "game/enemies/EnemyAIManual.h"

namespace lt::game {

void EnemyAIManual::start() {
    agent = getComponent<NavMeshAgent>();
    UpdateDestination();
}

void EnemyAIManual::update() {
    // With no waypoints the walker has nowhere to go and stands.
    if (waypoints.empty()) return;
    if (glm::distance(transform().position(), target) < 1.0f) {
        IterateWaypointIndex();
        UpdateDestination();
    }
}

void EnemyAIManual::UpdateDestination() {
    if (waypointIndex < 0 || waypointIndex >= static_cast<int>(waypoints.size())) return;
    GameObject* point = waypoints[static_cast<size_t>(waypointIndex)].get();
    // A removed point leaves target as it was, so a walker still within 1 m of it advances again
    // on the next frame.
    if (!point) return;
    target = point->transform().position();
    if (agent) agent->SetDestination(target);
}

void EnemyAIManual::IterateWaypointIndex() {
    ++waypointIndex;
    // With three waypoints, 0, 1, 2 is followed by 0 again.
    if (waypointIndex == static_cast<int>(waypoints.size())) waypointIndex = 0;
}

void EnemyAIManual::describe(Describe<EnemyAIManual>& d) {
    d.doc("waypoint walker: its points in order, in a loop");
    d.field("waypoints", &EnemyAIManual::waypoints, "the points, in walking order");
    d.field("waypointIndex", &EnemyAIManual::waypointIndex, "the current point (0)");
}

}  // namespace lt::game
