#pragma once
// The cone-view patroller: walks between randomly chosen patrol points, waiting at each, and watches
// a cone in front of it. Seeing the player, it runs for the spot of the last sighting; there it waits,
// and it patrols again only once the wait has run out and the player is at least 6 m away. It catches
// nobody itself: CaughtPlayer (for an animation event or a zone) only marks the player as caught.
// It moves by its navigation agent alone; its animation carries no motion of its own.
#include <vector>

#include "runtime/core/Routine.h"
#include "runtime/nav/NavMeshAgent.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class EnemyP : public Component {
public:
    Ref<NavMeshAgent> navMeshAgent;        ///< the agent on this object (start step)
    float startWaitTime = 4;               ///< level data: seconds at a patrol point and at the end of a chase (4)
    float speedWalk = 6;                   ///< level data: patrol speed, m/s (6)
    float speedRun = 9;                    ///< level data: chase speed, m/s (9)
    float viewRadius = 15;                 ///< level data: reach of the view, m (15)
    float viewAngle = 90;                  ///< level data: full opening angle of the view cone, degrees (90)
    LayerMask playerMask;                  ///< level data: layers the player is looked for on
    LayerMask obstacleMask;                ///< level data: layers that block the view
    std::vector<Ref<GameObject>> waypoints;  ///< level data: the patrol points
    int m_CurrentWaypointIndex = 0;        ///< the current patrol point
    Vec3 m_PlayerPosition{0};              ///< where the player was last seen
    float m_WaitTime = 4;                  ///< countdown, seconds
    bool m_playerInRange = false;          ///< the player is in sight this frame
    bool m_IsPatrol = true;                ///< patrolling (true) or chasing (false)
    bool m_CaughtPlayer = false;           ///< the player has been caught; never goes back to false

    void start() override;
    void update() override;

    void EnviromentView();
    void Patroling();
    void Chasing();
    void NextPoint();
    void Move(float speed);
    void Stop();
    void CaughtPlayer();

    static void describe(Describe<EnemyP>& d);

private:
    /// Heads for the current patrol point; false when there is none.
    bool headForWaypoint();
    bool arrived() const;
    Routine Wait();
};

}  // namespace lt::game
