// The cone-view patroller (EnemyP) and the simple patrollers (enemyPaterolling, AiNew, EnemyAIManual)
// on a real Bullet world and a navmesh baked from the level's floor.
#include <gtest/gtest.h>

#include <vector>

#include "EnemyLevel.h"
#include "game/enemies/AiNew.h"
#include "game/enemies/CatchZone.h"
#include "game/enemies/EnemyAIManual.h"
#include "game/enemies/EnemyP.h"
#include "game/enemies/enemyPaterolling.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/Rigidbody.h"

using namespace lt;
using namespace lt::game;
using namespace lt::test;

namespace {

// Adds up the log lines for all four point indexes, so the caller need not know which point is
// picked next. The sum leaves 0 as soon as one index is logged, and that is the signal the first
// test waits for.
int indexLines(World& w) { return w.log().count("0") + w.log().count("1") + w.log().count("2") + w.log().count("3"); }

// The player's place decides how the patroller begins: from {18, 1, 18} it goes on patrolling,
// while {0, 1, 6} or {0, 1, 5} puts the player in its view and starts a chase. The template's
// children are reached by paths such as watcher/enemy.
std::vector<Json> watcherLevel(Vec3 at) {
    return {floor(), player(at), object("watcher", Json::array(), {{"template", "ConeViewPatroller"}})};
}

}  // namespace

TEST(ConeViewPatroller, WalksToAPointWaitsThereAndPicksTheNext) {
    World w;
    ASSERT_TRUE(loads(w, watcherLevel({18, 1, 18})));
    auto* enemy = w.get<EnemyP>("watcher/enemy");
    int arrivedFrame = -1;
    int frame = 0;
    for (; frame < 10 * 60 && indexLines(w) == 0; ++frame) {
        w.step();
        // The wait timer stays at startWaitTime while the patroller walks, so the first frame on
        // which it reads less marks the arrival. The check on arrivedFrame keeps later frames of
        // the same wait from moving the mark.
        if (arrivedFrame < 0 && enemy->m_WaitTime < enemy->startWaitTime) {
            arrivedFrame = frame;
            EXPECT_LT(glm::distance(enemy->transform().position(), Vec3(0, 0, 8)), 1.0f);
            EXPECT_TRUE(enemy->navMeshAgent->isStopped);
            EXPECT_EQ(enemy->navMeshAgent->speed, 0);
        }
    }
    ASSERT_GE(arrivedFrame, 0);
    EXPECT_NEAR((frame - arrivedFrame) / 60.0f, enemy->startWaitTime, 0.05f);  // the wait, then the log line
    EXPECT_EQ(enemy->m_WaitTime, enemy->startWaitTime);
    EXPECT_FALSE(enemy->navMeshAgent->isStopped);
    EXPECT_EQ(enemy->navMeshAgent->speed, enemy->speedWalk);
    EXPECT_TRUE(enemy->m_IsPatrol);
}

TEST(ConeViewPatroller, ChasesToTheLastSightingWaitsAndPatrolsAgainOnceThePlayerIsAway) {
    World w;
    ASSERT_TRUE(loads(w, watcherLevel({0, 1, 6})));
    auto* enemy = w.get<EnemyP>("watcher/enemy");
    w.step(2);
    ASSERT_FALSE(enemy->m_IsPatrol);
    EXPECT_EQ(enemy->navMeshAgent->speed, enemy->speedRun);
    EXPECT_EQ(w.log().count("Player Caught"), 2);  // one line per chasing frame
    w.obj("player")->transform().setPosition({18, 1, -18});  // out of sight and far away
    int frames = 0;
    for (; frames < 12 * 60 && !enemy->m_IsPatrol; ++frames) w.step();
    ASSERT_TRUE(enemy->m_IsPatrol);
    EXPECT_LT(glm::distance(enemy->transform().position(), Vec3(0, 0, 6)), 1.5f);
    EXPECT_EQ(enemy->navMeshAgent->speed, enemy->speedWalk);
    const int lines = w.log().count("Player Caught");
    w.step(30);
    EXPECT_EQ(w.log().count("Player Caught"), lines);
}

TEST(ConeViewPatroller, OnceCaughtTheChaseNeitherRunsOnNorEnds) {
    World w;
    ASSERT_TRUE(loads(w, watcherLevel({0, 1, 6})));
    auto* enemy = w.get<EnemyP>("watcher/enemy");
    w.step(2);
    // Called directly, so that the effect of being caught is seen without a catch zone switching
    // the enemy off.
    enemy->CaughtPlayer();
    const int lines = w.log().count("Player Caught");
    w.obj("player")->transform().setPosition({18, 1, -18});
    w.stepSeconds(10);
    EXPECT_FALSE(enemy->m_IsPatrol);
    EXPECT_EQ(w.log().count("Player Caught"), lines);
}

TEST(ConeViewPatroller, APlayerWhoWalksIntoItsCatchZoneIsCaughtOnceAndStops) {
    World w;
    ASSERT_TRUE(loads(w, watcherLevel({0, 1, 5})));
    auto* enemy = w.get<EnemyP>("watcher/enemy");
    // The catch switches the enemy's object off, which ends the loop; otherwise it gives up after
    // 5 s. The component pointer taken before is still used afterwards, on the inactive object.
    for (int frame = 0; frame < 5 * 60 && w.obj("watcher/enemy")->activeSelf(); ++frame) w.step();
    ASSERT_FALSE(w.obj("watcher/enemy")->activeSelf()) << "it ran up to the player it saw, and caught them";
    EXPECT_TRUE(enemy->m_CaughtPlayer);
    EXPECT_FALSE(w.get<CharacterController>("player")->enabled());
    EXPECT_TRUE(w.obj("watcher/witchObj")->activeSelf());
    w.step();
    EXPECT_EQ(audio(w).playCount("stinger"), 1);
    EXPECT_TRUE(w.obj("watcher/caughtScreen")->activeInHierarchy());
    EXPECT_EQ(w.log().count("Player caught by \"Watcher\""), 1);
    // A zone that has caught stays quiet, whoever comes by again.
    w.obj("watcher/enemy")->setActive(true);
    w.obj("watcher/witchObj")->setActive(false);
    w.step(3);
    EXPECT_FALSE(w.obj("watcher/witchObj")->activeSelf());
}

// The zone is a sphere: it reaches through the yard's fence. A player on the far side of a wall is
// not caught, and is once nothing stands between (here: the wall taken away while they stay).
TEST(ConeViewPatroller, ItsCatchZoneDoesNotReachThroughAWall) {
    World w;
    // The fence fills x from -0.1 to 0.1. The zone's centre is at x = -0.7 with radius 1.1, so it
    // reaches x = 0.4 on the player's side, far enough to overlap the capsule standing at x = 0.6.
    // Only the fence between them prevents the catch.
    ASSERT_TRUE(loads(w, {floor(), wall("fence", {0, 1.5f, 0}, {0.2f, 3, 6}), player({0.6f, 1, 0}),
                          object("caughtScreen", Json::array(), {{"active", false}}),
                          object("zone", {component("SphereCollider", {{"isTrigger", true}, {"radius", 1.1}}),
                                          component("Rigidbody", {{"isKinematic", true}}),
                                          component("CatchZone", {{"caughtObject", "#caughtScreen"}})},
                                 {{"position", {-0.7, 0, 0}}})}));
    w.step(10);
    EXPECT_FALSE(w.get<CatchZone>("zone")->caught) << "caught through the fence";
    EXPECT_TRUE(w.get<CharacterController>("player")->enabled());
    // The player does not move, so they never enter the zone afresh; the zone has to look again
    // while they stay inside it, or this catch would be missed.
    w.obj("fence")->setActive(false);
    w.step(3);
    EXPECT_TRUE(w.get<CatchZone>("zone")->caught);
    EXPECT_TRUE(w.obj("caughtScreen")->activeSelf());
    EXPECT_FALSE(w.get<CharacterController>("player")->enabled());
}

namespace {

/// A thrower or a walker standing 1 m up at the origin, facing +z, with no navmesh under it, and
/// the player at `at`; the projectile pattern is hidden.
std::vector<Json> throwLevel(const char* type, Vec3 at, float sight = 6, float attack = 4) {
    Json fields = {{"whatIsPlayer", {"PlayerBody"}}, {"sightRange", sight}, {"attackRange", attack}, {"timeBetweenAttacks", 1}};
    // Only the thrower is given a projectile and health. The comparison goes through std::string
    // because two const char pointers would be compared by address, not by their text.
    if (std::string(type) == "enemyPaterolling") fields.update({{"projectile", "#bullet"}, {"health", 10}});
    return {player(at),
            object("bullet", {component("SphereCollider", {{"radius", 0.1}}), component("Rigidbody", {{"mass", 2}})},
                   {{"active", false}, {"position", {0, -50, 0}}}),
            object("enemy", {component("NavMeshAgent"), component(type, fields)}, {{"position", {0, 1, 0}}})};
}

}  // namespace

TEST(SimplePatrollers, InTheAttackSphereTheyFaceThePlayerAndOnlyTheThrowerThrowsOncePerPause) {
    struct Case {
        const char* type;
        // The first throw comes on the first frame and the next ones 1 s apart, at about 0, 1 and
        // 2 s, so 3 copies exist at 2.5 s.
        int thrownIn2_5s;
    };
    for (const Case c : {Case{"enemyPaterolling", 3}, Case{"AiNew", 0}}) {
        World w;
        ASSERT_TRUE(loads(w, throwLevel(c.type, {3, 1, 0})));
        w.step();
        const Transform& t = w.obj("enemy")->transform();
        // The enemy starts out facing +z and the player stands on +x, so one frame has to turn it
        // a full 90 degrees; 0.999 allows an error of about 2.5 degrees.
        EXPECT_GT(glm::dot(t.forward(), Vec3(1, 0, 0)), 0.999f) << c.type;
        EXPECT_EQ(countNamed(w, "bullet"), c.thrownIn2_5s ? 1 : 0) << c.type;
        w.stepSeconds(2.5f);
        EXPECT_EQ(countNamed(w, "bullet"), c.thrownIn2_5s) << c.type;
    }
}

TEST(SimplePatrollers, AThrownCopyFliesForwardAndUpByImpulsesSoHeavierIsSlower) {
    World w;
    ASSERT_TRUE(loads(w, throwLevel("enemyPaterolling", {3, 1, 0})));
    w.step();
    GameObject* thrown = nullptr;
    // A search by name alone could return the hidden pattern, so the active flag picks out the
    // copy.
    for (GameObject* o : w.scene().roots())
        if (o->name() == "bullet" && o->activeSelf()) thrown = o;
    ASSERT_TRUE(thrown);
    EXPECT_EQ(thrown->transform().rotation(), Quat(1, 0, 0, 0));
    w.step();
    const Vec3 v = thrown->getComponent<Rigidbody>()->velocity();  // mass 2: 32 / 2 forward, 8 / 2 up
    EXPECT_NEAR(v.x, 16, 0.1f);
    // The wider tolerance leaves room for gravity, which takes off about 0.16 m/s in each 1/60 s
    // frame.
    EXPECT_NEAR(v.y, 4, 0.5f);
    EXPECT_NEAR(v.z, 0, 0.1f);
}

TEST(SimplePatrollers, LeavingAndReenteringTheAttackSphereDoesNotShortenThePause) {
    World w;
    ASSERT_TRUE(loads(w, throwLevel("enemyPaterolling", {3, 1, 0})));
    Transform& p = w.obj("player")->transform();
    w.step();
    EXPECT_EQ(countNamed(w, "bullet"), 1);
    p.setPosition({5, 1, 0});  // sight only
    w.stepSeconds(0.3f);
    p.setPosition({3, 1, 0});
    w.stepSeconds(0.5f);
    // Only about 0.8 s have passed since the first throw. If leaving the sphere cancelled the
    // pause, a second copy would already be here; at about 1.05 s the original pause is over and
    // the throw is due.
    EXPECT_EQ(countNamed(w, "bullet"), 1);
    w.stepSeconds(0.25f);
    EXPECT_EQ(countNamed(w, "bullet"), 2);
}

TEST(SimplePatrollers, InsideTheAttackSphereButOutsideTheSightSphereNothingHappens) {
    World w;
    // Sight is 2 and attack 5 with the player at 3 m: within reach but not seen. Both spheres must
    // hold the player before the enemy turns or throws.
    ASSERT_TRUE(loads(w, throwLevel("enemyPaterolling", {3, 1, 0}, 2, 5)));
    w.stepSeconds(1);
    EXPECT_EQ(countNamed(w, "bullet"), 0);
    EXPECT_EQ(w.obj("enemy")->transform().rotation(), Quat(1, 0, 0, 0));
}

TEST(SimplePatrollers, DamageDestroysTheThrowerHalfASecondAfterItsHealthRunsOut) {
    struct Case {
        std::vector<int> hits;  // 0.2 s apart, against 10 hit points
        int fatalHit;           // index of the hit that leaves 0 or less, -1 for none
    };
    // Against 10 hit points, {4} leaves 6, {10} leaves exactly 0, which already counts as dead,
    // and {6, 6} leaves -2 at index 1. The third hit of {6, 6, 6} lands during the countdown and
    // must not restart it.
    const Case cases[] = {{{4}, -1}, {{10}, 0}, {{12}, 0}, {{6, 6}, 1}, {{6, 6, 6}, 1}};
    for (const Case& c : cases) {
        World w;
        ASSERT_TRUE(loads(w, throwLevel("enemyPaterolling", {20, 1, 20})));
        w.step();
        for (int hit : c.hits) {
            w.get<enemyPaterolling>("enemy")->TakeDamage(hit);
            w.stepSeconds(0.2f);
        }
        const std::string name = std::to_string(c.hits.size()) + " hits of " + std::to_string(c.hits.front());
        if (c.fatalHit >= 0) {
            // Each hit is followed by 0.2 s, the fatal one included. For {6, 6, 6} that makes 0.2
            // * (3 - 1) = 0.4 s, leaving 0.05 s to run to 0.45 s; the 0.2 s after the check lead
            // to 0.65 s, past the removal.
            const float sinceFatal = 0.2f * static_cast<float>(c.hits.size() - c.fatalHit);
            w.stepSeconds(0.45f - sinceFatal);
            EXPECT_TRUE(w.obj("enemy")) << name;  // not before half a second
        }
        w.stepSeconds(0.2f);
        EXPECT_EQ(w.obj("enemy") == nullptr, c.fatalHit >= 0) << name;
    }
}

TEST(ConeViewPatroller, AtTheLastSightingItStopsUnlessThePlayerIsCloserThanTwoAndAHalfMetres) {
    struct Case {
        float distance;
        bool stopped;
    };
    // 2 and 4 m lie on either side of the 2.5 m limit: at 2 m the agent keeps its running speed,
    // at 4 m it is stopped with speed 0.
    for (const Case c : {Case{2, false}, Case{4, true}}) {
        // No navmesh: the agent has no path, so it reads as arrived at once.
        World w;
        ASSERT_TRUE(loads(w, {player({0, 1, c.distance}),
                              object("enemy", {component("NavMeshAgent"), component("EnemyP", {{"playerMask", {"PlayerBody"}}})},
                                     {{"position", {0, 1, 0}}})}));
        w.step();
        auto* enemy = w.get<EnemyP>("enemy");
        ASSERT_FALSE(enemy->m_IsPatrol) << c.distance;
        EXPECT_EQ(enemy->navMeshAgent->isStopped, c.stopped) << c.distance;
        EXPECT_EQ(enemy->navMeshAgent->speed, c.stopped ? 0 : enemy->speedRun) << c.distance;
        // The wait counts down in both cases, by one frame of 1/60 s, whether or not the agent was
        // stopped.
        EXPECT_NEAR(enemy->m_WaitTime, enemy->startWaitTime - 1.0f / 60, 1e-4f) << c.distance;
    }
}

TEST(SimplePatrollers, APatrolPointOverAHoleIsNeverWalkedTo) {
    World w;
    // The island's top is at y = 0 and spans 1.5 m each way from the origin, while a range of 10
    // reaches far past its edges, so a point over empty space can come up and has to be turned
    // down.
    ASSERT_TRUE(loads(w, {player({30, 1, 30}), wall("island", {0, -0.5f, 0}, {3, 1, 3}, "Ground"),
                          object("enemy", {component("AiNew", {{"whatIsGround", {"Ground"}}, {"walkPointRange", 10}})},
                                 {{"position", {0, 1, 0}}})}));
    auto* enemy = w.get<AiNew>("enemy");
    for (int frame = 0; frame < 600 && !enemy->walkPointSet; ++frame) w.step();
    ASSERT_TRUE(enemy->walkPointSet);
    EXPECT_LE(std::abs(enemy->walkPoint.x), 1.5f);
    EXPECT_LE(std::abs(enemy->walkPoint.z), 1.5f);
    EXPECT_EQ(enemy->walkPoint.y, 1);
}

TEST(SimplePatrollers, TheWaypointWalkerLoopsThroughItsPointsInOrder) {
    World w;
    ASSERT_TRUE(loads(w, {floor(), object("walk", Json::array(), {{"template", "WaypointWalker"}, {"position", {-3, 0, -3}}})}));
    auto* walker = w.get<EnemyAIManual>("walk/walker");
    std::vector<int> order;
    for (int frame = 0; frame < 40 * 60 && order.size() < 6; ++frame) {
        const int before = walker->waypointIndex;
        w.step();
        if (walker->waypointIndex != before) {
            order.push_back(walker->waypointIndex);
            EXPECT_EQ(walker->target, walker->waypoints[static_cast<size_t>(walker->waypointIndex)]->transform().position());
        }
    }
    // It starts on w3's spot: reaching w0 first, then round and round.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 0, 1, 2}));
}

TEST(SimplePatrollers, AWaypointWalkerWithOnePointStaysThere) {
    World w;
    ASSERT_TRUE(loads(w, {floor(), point("only", {2, 0, 0}),
                          object("walker", {component("NavMeshAgent"), component("EnemyAIManual", {{"waypoints", {"#only"}}})})}));
    w.stepSeconds(4);
    auto* walker = w.get<EnemyAIManual>("walker");
    // With a single point the next index has to wrap to 0 straight away, since waypoints[1] does
    // not exist.
    EXPECT_EQ(walker->waypointIndex, 0);
    EXPECT_LT(glm::distance(walker->transform().position(), Vec3(2, 0, 0)), 1.0f);
}

TEST(SimplePatrollers, TheTemplatesPatrolAndTheThrowerThrowsAtThePlayer) {
    World w;
    ASSERT_TRUE(loads(w, {floor(), player({0, 1, 4}),
                          object("thrower", Json::array(), {{"template", "ProjectilePatroller"}}),
                          object("walker", Json::array(), {{"template", "RandomWalker"}, {"position", {-12, 0, -12}}})}));
    w.stepSeconds(3);
    EXPECT_GE(countNamed(w, "Stone"), 2);
    const Vec3 walkerAt = w.obj("walker")->transform().position();
    EXPECT_GT(glm::distance(Vec2(walkerAt.x, walkerAt.z), Vec2(-12, -12)), 0.5f);
}

TEST(SimplePatrollers, WithoutPointsEveryEnemyStandsWhereItIs) {
    const Json kinds[] = {
        component("EnemyAi", {{"whatIsGround", {"Ground"}}}),
        component("EnemyP"),
        component("MonsterAi", {{"player", "#player"}}),
        component("EnemyAIManual"),
    };
    for (const Json& kind : kinds) {
        World w;
        ASSERT_TRUE(loads(w, {floor(), player({19, 1, 19}), object("enemy", {component("NavMeshAgent"), kind}, {{"position", {2, 0, 3}}})}));
        w.stepSeconds(2);
        const Vec3 at = w.obj("enemy")->transform().position();
        EXPECT_LT(glm::distance(Vec2(at.x, at.z), Vec2(2, 3)), 0.05f) << kind["type"];
    }
}

TEST(SimplePatrollers, APatrolPointTheWalkerCannotStandOnIsGivenUpAtTheEndOfItsPath) {
    // The floor's ground reaches under a wall along x = 5..6: a point in the wall passes the ground
    // test, but the walker's path ends short of the wall, where it would wait for ever.
    World w;
    ASSERT_TRUE(loads(w, {floor(), player({-18, 1, -18}), wall("wall", {5.5f, 1.5f, 0}, {1, 3, 40}),
                          object("enemy", {component("NavMeshAgent", {{"speed", 3}}),
                                           component("AiNew", {{"whatIsGround", {"Ground"}}, {"whatIsPlayer", {"PlayerBody"}}, {"walkPointRange", 0}})},
                                 {{"position", {0, 0, 0}}})}));
    auto* enemy = w.get<AiNew>("enemy");
    w.step(2);
    enemy->walkPoint = {5.6f, 0, 0};
    enemy->walkPointSet = true;
    bool gaveUp = false;
    for (int frame = 0; frame < 60 * 12 && !gaveUp; ++frame) {
        w.step();
        // Giving up shows either as a cleared flag or, if a new point was picked within the same
        // frame, as another x. The exact comparison works because the same literal was stored.
        gaveUp = !enemy->walkPointSet || enemy->walkPoint.x != 5.6f;
    }
    EXPECT_TRUE(gaveUp) << "stood at the wall waiting for ever";
    // The wall's face is at x = 5, and at 3 m/s the way there takes under 2 s. A position past 3
    // shows that the point was given up after the walk and not at its start.
    EXPECT_GT(w.obj("enemy")->transform().position().x, 3) << "having walked as far as it could";
}
