/*
 * Steers a monster by its distance to the player, measured anew each frame: beyond chaseRadius it
 * patrols random spots, inside it follows and turns towards the player, and within distToPlayer it
 * performs the catch. The bell has its own ten-second rhythm and also sounds when a chase begins.
 * The spot and strafe countdowns fall only on frames that reach their branch, so they pause while
 * the monster does something else. The next ring and the death screen are left to routines.
 */
#include "game/enemies/MonsterAi.h"

#include <algorithm>
#include <limits>

#include "game/enemies/Sight.h"
#include "runtime/core/Random.h"
#include "runtime/core/Time.h"

namespace lt::game {

void MonsterAi::awake() {
    nav = getComponent<NavMeshAgent>();
    // Both the walking and the catch depend on an enabled agent, since ChasePlayer tests
    // isActiveAndEnabled before catching.
    if (nav) nav->setEnabled(true);
}

void MonsterAi::start() {
    // A monster dropped into a level without its player wired goes for the "Player".
    if (!player.isSet()) player = scene().findWithTag("Player");
    // The countdown from the level data is replaced here, and so is randomSpot when there are
    // spots to choose from.
    waitTime = startWaitTime;
    pickSpot();
    walk();
}

void MonsterAi::update() {
    bool rang = false;
    if (!isBellRinging) {
        ringBell();
        rang = true;
        isBellRinging = true;
        // The flag set above stays true until this routine clears it, which keeps the bell from
        // ringing on every frame.
        startRoutine(RingBellAfterSomeTime());
    }
    const bool chase = distanceToPlayer() <= chaseRadius;
    // Turning on the player, it rings at once (unless its rhythm just did); the rhythm goes on as it was.
    if (chase && !isChasing && !rang) ringBell();
    // Stored only after the ring test, which needs last frame's answer to notice the moment a
    // patrol turns into a chase.
    isChasing = chase;
    if (!chase) {
        Patrol();
    } else {
        ChasePlayer();
        FacePlayer();
    }
}

void MonsterAi::ringBell() {
    if (bellRing && bellClip) bellRing->PlayOneShot(bellClip);
}

// A missing player counts as infinitely far away, so the monster goes on patrolling within any
// finite chaseRadius.
float MonsterAi::distanceToPlayer() const {
    return player ? glm::distance(transform().position(), player->transform().position())
                  : std::numeric_limits<float>::infinity();
}

// The same spot may come again. With no spots the monster stands where it is.
void MonsterAi::pickSpot() {
    if (!moveSpots.empty()) randomSpot = Random::range(0, static_cast<int>(moveSpots.size()));
}

void MonsterAi::walk() {
    if (brakkle) brakkle->SetBool("Walk", true);
}

void MonsterAi::Patrol() {
    if (randomSpot < 0 || randomSpot >= static_cast<int>(moveSpots.size())) return;
    GameObject* spot = moveSpots[static_cast<size_t>(randomSpot)].get();
    if (!spot) return;
    const Vec3 target = spot->transform().position();
    if (nav) nav->SetDestination(target);
    // The wait runs while the monster is within 2 m of the spot, not only once it stands exactly
    // on it. If a chase interrupts, waitTime keeps its remainder for the next visit to a spot.
    if (glm::distance(transform().position(), target) < 2.0f) {
        walk();
        if (waitTime <= 0) {
            pickSpot();
            waitTime = startWaitTime;
        } else {
            waitTime -= time().deltaTime;
        }
    }
}

void MonsterAi::ChasePlayer() {
    walk();
    const float d = distanceToPlayer();
    // With chaseRadius 20 and distToPlayer 5, a player 12 m away is followed, while one at exactly
    // 5 m falls through to the catch.
    if (d <= chaseRadius && d > distToPlayer) {
        if (nav && player) nav->SetDestination(player->transform().position());
        return;
    }
    // The catch repeats on every frame its conditions hold, each one starting another death wait.
    if (nav && nav->isActiveAndEnabled() && d <= distToPlayer) {
        startRoutine(DeathWait());
        if (EnemyAI) EnemyAI->setActive(false);
        if (EnemyJumpScare) EnemyJumpScare->setActive(true);
        // Direction and interval are drawn on every catch frame but take effect only when
        // waitStrafeTime has run out. The interval drawn on that frame then becomes the next
        // countdown, and 1 means right, 0 left.
        randomStrafeDir = Random::range(0, 2);
        randomStrafeStartTime = Random::range(t_minStrafe, t_maxStrafe);
        if (waitStrafeTime <= 0) {
            GameObject* side = (randomStrafeDir == 1 ? strafeRight : strafeLeft).get();
            if (side) nav->SetDestination(side->transform().position());
            waitStrafeTime = randomStrafeStartTime;
        } else {
            waitStrafeTime -= time().deltaTime;
        }
    }
}

void MonsterAi::FacePlayer() {
    if (!player) return;
    const Vec3 direction = sight::directionTo(transform().position(), player->transform().position());
    // Dropping the height keeps the body upright when the player stands higher or lower than the
    // monster.
    const Vec3 flat{direction.x, 0, direction.z};
    // Straight above or below there is no way to face: keep the heading.
    if (glm::length(flat) < 1e-5f) return;
    const Quat target = glm::quatLookAtLH(glm::normalize(flat), kUp);
    // At 60 frames a second and a factor of 20, t is 20/60, so a third of the remaining turn is
    // made in one frame. A frame longer than 0.05 s would give more than 1, and the clamp keeps
    // the turn from overshooting the player.
    const float t = std::clamp(time().deltaTime * facePlayerFactor, 0.0f, 1.0f);
    transform().setRotation(glm::slerp(transform().rotation(), target, t));
}

Routine MonsterAi::RingBellAfterSomeTime() {
    co_await seconds(10);
    // The next update sees the cleared flag, rings and starts a new ten-second wait.
    isBellRinging = false;
}

Routine MonsterAi::DeathWait() {
    // Several of these waits can be pending at once. They all show the same screen, so the first
    // to finish decides when it appears.
    co_await seconds(2);
    if (DeathScreen) DeathScreen->setActive(true);
}

void MonsterAi::describe(Describe<MonsterAi>& d) {
    d.doc("bell-ringing monster: wanders its spots, chases within chaseRadius, catches within distToPlayer");
    d.field("moveSpots", &MonsterAi::moveSpots, "the spots it wanders between");
    d.field("randomSpot", &MonsterAi::randomSpot, "index of the current spot (0)");
    d.field("waitTime", &MonsterAi::waitTime, "countdown at a spot, seconds (0)");
    d.field("startWaitTime", &MonsterAi::startWaitTime, "seconds at a spot (1)");
    d.field("distToPlayer", &MonsterAi::distToPlayer, "catch distance, m (5)");
    d.field("waitStrafeTime", &MonsterAi::waitStrafeTime, "countdown to the next strafe move, seconds (0)");
    d.field("t_minStrafe", &MonsterAi::t_minStrafe, "shortest strafe interval, seconds (0)");
    d.field("t_maxStrafe", &MonsterAi::t_maxStrafe, "longest strafe interval, seconds (0)");
    d.field("chaseRadius", &MonsterAi::chaseRadius, "chases within this distance, m (20)");
    d.field("facePlayerFactor", &MonsterAi::facePlayerFactor, "fraction of the remaining turn per second (20)");
    d.field("player", &MonsterAi::player, "the player's object");
    d.field("strafeRight", &MonsterAi::strafeRight, "point beside the catch spot, right");
    d.field("strafeLeft", &MonsterAi::strafeLeft, "point beside the catch spot, left");
    d.field("brakkle", &MonsterAi::brakkle, "the monster's Animator with \"Walk\"");
    d.field("isBellRinging", &MonsterAi::isBellRinging, "a ring is under way (false)");
    d.field("bellRing", &MonsterAi::bellRing, "the bell's source");
    d.field("bellClip", &MonsterAi::bellClip, "the bell sound");
    d.field("DeathScreen", &MonsterAi::DeathScreen, "the death screen, shown two seconds after a catch");
    d.field("EnemyJumpScare", &MonsterAi::EnemyJumpScare, "the jump-scare object, shown at a catch");
    d.field("EnemyAI", &MonsterAi::EnemyAI, "the roaming body, hidden at a catch");
    d.state("isChasing", &MonsterAi::isChasing, "the player was within chaseRadius last frame");
}

}  // namespace lt::game
