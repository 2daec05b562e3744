#pragma once
// The sight-cone chaser: walks from patrol point to patrol point, notices the player through its
// cone (FieldOfView) or a short-range sight sphere around its eye point, runs after them and, once
// the player is also inside the catch sphere, catches them: the player's character controller is
// switched off, the roaming body `witchAi` hidden and the catch object `witchObj` shown (what that
// object plays or shows is level data). The behaviour is chosen anew every frame from the three tests.
// With a start clearance, a chaser switched on (released by the cut scene, restored with the progress)
// close to the player or in their view starts at one of its patrol points instead, out of sight.
#include <memory>
#include <vector>

#include "game/enemies/StuckWatch.h"
#include "runtime/anim/Animator.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/Routine.h"
#include "runtime/nav/NavMeshAgent.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class FieldOfView;

class EnemyAi : public Component {
public:
    Ref<NavMeshAgent> agent;                 ///< the agent on this object (creation step)
    Ref<GameObject> player;                  ///< level data: the player, chased, faced and stopped (else the object tagged "Player")
    LayerMask whatIsGround;                  ///< level data: what counts as ground below a patrol point
    LayerMask whatIsPlayer;                  ///< level data: what the sight and catch spheres detect
    std::vector<Ref<GameObject>> walkPointTrans;  ///< level data: the patrol points
    int randomNo = 0;                        ///< index of the current patrol point
    bool walkPointSet = false;               ///< a patrol point is chosen and walked to
    float sightRange = 0;                    ///< sight sphere radius, m; 3 while patrolling, 6 while chasing
    float attackRange = 0;                   ///< level data: catch sphere radius, m
    bool playerInSightRange = false;         ///< this frame's sight-sphere test
    bool playerInAttackRange = false;        ///< this frame's catch-sphere test
    Ref<Animator> enemyRun;                  ///< level data: the body's animator ("isRun", "isAttack")
    Vec3 sighVector{0};                      ///< level data: world offset from the enemy to its eye point
    Ref<FieldOfView> fieldOfView;            ///< the cone read for the cone result (creation step)
    Ref<GameObject> witchObj;                ///< level data: the catch object, shown at the catch
    Ref<GameObject> witchAi;                 ///< level data: the roaming enemy object, hidden at the catch
    Ref<AudioSource> Footsteps;              ///< level data: plays the footstep clips
    std::shared_ptr<AudioClip> clip;         ///< level data: first step of a pair
    std::shared_ptr<AudioClip> clip2;        ///< level data: second step of a pair
    bool isFootstep = false;                 ///< a footstep pair is under way
    float startClearance = 0;                ///< level data: m; a chaser switched on nearer the player, or in view, starts elsewhere (0: where placed)

    void awake() override;
    void start() override;
    void update() override;

    void Patroling();
    void SearchWalkPoint();
    void ChasePlayer();
    void AttackPlayer();

    static void describe(Describe<EnemyAi>& d);

private:
    void findFieldOfView();
    void keepClearOfPlayer();
    bool playerMaySee(Vec3 at) const;
    GameObject* patrolPoint() const;
    void startFootsteps(float gap);
    void setRun(bool run);
    Routine NextFootStep(float speed);
    StuckWatch m_stuck;  // gives up a patrol point the enemy cannot get nearer to
};

}  // namespace lt::game
