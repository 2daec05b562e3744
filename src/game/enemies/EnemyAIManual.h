#pragma once
// A walker that loops through its waypoints in order. It never looks for the player.
#include <vector>

#include "runtime/nav/NavMeshAgent.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class EnemyAIManual : public Component {
public:
    Ref<NavMeshAgent> agent;                 ///< the agent on this object (start step)
    std::vector<Ref<GameObject>> waypoints;  ///< level data: the points, walked in order, then again
    int waypointIndex = 0;                   ///< the current point (0)
    Vec3 target{0};                          ///< the current point's position when it was chosen

    void start() override;
    void update() override;

    void UpdateDestination();
    void IterateWaypointIndex();

    static void describe(Describe<EnemyAIManual>& d);
};

}  // namespace lt::game
