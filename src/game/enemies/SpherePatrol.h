#pragma once
// What enemyPaterolling and AiNew share: random patrol points around the enemy, and sight and attack
// spheres around it that choose, each frame, between patrolling, chasing and attacking.
#include "game/enemies/StuckWatch.h"
#include "runtime/nav/NavMeshAgent.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class SpherePatrol : public Component {
public:
    Ref<NavMeshAgent> agent;          ///< the agent on this object (creation step)
    Ref<GameObject> player;           ///< the player (creation step; found by name or tag)
    LayerMask whatIsGround;           ///< level data: what counts as ground below a patrol point
    LayerMask whatIsPlayer;           ///< level data: what the spheres detect
    Vec3 walkPoint{0};                ///< the current patrol point
    bool walkPointSet = false;        ///< a patrol point is chosen
    float walkPointRange = 0;         ///< level data: how far a patrol point may lie along x and z, m
    float timeBetweenAttacks = 0;     ///< level data: seconds between two attacks
    bool alreadyAttacked = false;     ///< an attack happened and its pause has not run out
    float sightRange = 0;             ///< level data: sight sphere radius, m
    float attackRange = 0;            ///< level data: attack sphere radius, m
    bool playerInSightRange = false;  ///< this frame's sight test
    bool playerInAttackRange = false; ///< this frame's attack test

    void awake() override;
    void start() override;
    void update() override;

    void Patroling();
    void SearchWalkPoint();
    void ChasePlayer();
    /// Stops and faces the player; enemyPaterolling also throws.
    virtual void AttackPlayer();

protected:
    template <class T>
    static void describeCommon(Describe<T>& d) {
        d.field("whatIsGround", &SpherePatrol::whatIsGround, "layers that count as ground below a patrol point");
        d.field("whatIsPlayer", &SpherePatrol::whatIsPlayer, "layers the spheres detect");
        d.field("walkPoint", &SpherePatrol::walkPoint, "the current patrol point ([0,0,0])");
        d.field("walkPointSet", &SpherePatrol::walkPointSet, "a patrol point is chosen (false)");
        d.field("walkPointRange", &SpherePatrol::walkPointRange, "how far a patrol point may lie along x and z, m (0)");
        d.field("timeBetweenAttacks", &SpherePatrol::timeBetweenAttacks, "seconds between two attacks (0)");
        d.field("sightRange", &SpherePatrol::sightRange, "sight sphere radius, m (0)");
        d.field("attackRange", &SpherePatrol::attackRange, "attack sphere radius, m (0)");
    }

private:
    /// The scene's player as this kind of enemy finds it.
    virtual GameObject* findPlayer() const = 0;
    StuckWatch m_stuck;  // gives up a patrol point the walker cannot get nearer to
};

}  // namespace lt::game
