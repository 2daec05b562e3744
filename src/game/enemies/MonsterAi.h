#pragma once
// The bell-ringing monster: its bell rings every 10 seconds for as long as it is active, so the player
// hears it coming. Beyond `chaseRadius` it wanders between random spots, pausing at each; within it,
// it walks at the player and turns to face them; within `distToPlayer` it catches them: the roaming
// body is hidden, the jump scare shown, and two seconds later the death screen. The component must
// sit outside `EnemyAI` so that its death-screen routine survives the hiding of the body.
// Besides its rhythm, the bell rings the moment the monster turns on the player, so that nobody is
// caught by a monster they never heard.
#include <memory>
#include <vector>

#include "runtime/anim/Animator.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/Routine.h"
#include "runtime/nav/NavMeshAgent.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class MonsterAi : public Component {
public:
    std::vector<Ref<GameObject>> moveSpots;  ///< level data: the spots it wanders between
    int randomSpot = 0;                      ///< index of the current spot
    float waitTime = 0;                      ///< countdown at a spot, seconds
    float startWaitTime = 1;                 ///< level data: seconds at a spot (1)
    Ref<NavMeshAgent> nav;                   ///< the agent on this object (creation step)
    float distToPlayer = 5;                  ///< level data: catch distance, m (5)
    float randomStrafeStartTime = 0;         ///< last strafe interval drawn, seconds
    float waitStrafeTime = 0;                ///< countdown to the next strafe move, seconds (0)
    float t_minStrafe = 0;                   ///< level data: shortest strafe interval, seconds
    float t_maxStrafe = 0;                   ///< level data: longest strafe interval, seconds
    float chaseRadius = 20;                  ///< level data: chases within this distance, m (20)
    float facePlayerFactor = 20;             ///< level data: fraction of the remaining turn per second (20)
    Ref<GameObject> player;                  ///< level data: the player (else the object tagged "Player")
    Ref<GameObject> strafeRight;             ///< level data: point beside the catch spot (right)
    Ref<GameObject> strafeLeft;              ///< level data: point beside the catch spot (left)
    int randomStrafeDir = 0;                 ///< 0 left, 1 right; drawn at each catch frame
    Ref<Animator> brakkle;                   ///< level data: the monster's animator ("Walk")
    bool isBellRinging = false;              ///< a ring is under way (false)
    Ref<AudioSource> bellRing;               ///< level data: plays the bell
    std::shared_ptr<AudioClip> bellClip;     ///< level data: the bell sound
    Ref<GameObject> DeathScreen;             ///< level data: shown two seconds after a catch
    Ref<GameObject> EnemyJumpScare;          ///< level data: shown at a catch
    Ref<GameObject> EnemyAI;                 ///< level data: the roaming body, hidden at a catch
    bool isChasing = false;                  ///< run-time: the player was within chaseRadius last frame

    void awake() override;
    void start() override;
    void update() override;

    void Patrol();
    void ChasePlayer();
    void FacePlayer();

    static void describe(Describe<MonsterAi>& d);

private:
    float distanceToPlayer() const;
    void pickSpot();
    void walk();
    void ringBell();
    Routine RingBellAfterSomeTime();
    Routine DeathWait();
};

}  // namespace lt::game
