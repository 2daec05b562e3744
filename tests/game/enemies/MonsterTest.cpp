// The bell-ringing monster (MonsterAi): its bell, wandering, chase, catch and death screen.
#include <gtest/gtest.h>

#include "EnemyLevel.h"
#include "game/enemies/MonsterAi.h"
#include "runtime/nav/NavMeshAgent.h"

using namespace lt;
using namespace lt::game;
using namespace lt::test;

TEST(BellMonster, ChasesWithinTheChaseRadiusCatchesWithinTheCatchDistanceAndTurnsOnlyAboutTheVertical) {
    struct Case {
        Vec3 player;
        bool agentOff;
        // Turning is how the test tells a chase, because without a navmesh the monster cannot
        // walk.
        bool turns;  // chased (it turns towards the player only while chasing)
        bool caught;
    };
    // Both limits include their edge: 20 m is chased and 20.001 is not, 5 m is caught and 5.001 is
    // not. The row (3, 4, 0) is 5 m away only if height counts. The last row is well within the
    // catch distance, but with the agent off the monster turns and does not catch.
    const Case cases[] = {
        {{20.001f, 0, 0}, false, false, false},
        {{20, 0, 0}, false, true, false},
        {{5.001f, 0, 0}, false, true, false},
        {{5, 0, 0}, false, true, true},
        {{3, 4, 0}, false, true, true},  // 5 m away, above it
        {{3, 0, 0}, true, true, false},
    };
    for (const Case& c : cases) {
        // No navmesh: the monster stands at the origin facing +z and the distances stay exact.
        World w;
        // The player is a bare object without a collider, so the result rests on the distance
        // between the two positions alone.
        ASSERT_TRUE(loads(w, {object("player", Json::array(), {{"position", {c.player.x, c.player.y, c.player.z}}}),
                              object("body"), object("scare", Json::array(), {{"active", false}}),
                              object("death", Json::array(), {{"active", false}}),
                              object("monster", {component("NavMeshAgent"),
                                                 component("MonsterAi", {{"player", "#player"}, {"EnemyAI", "#body"},
                                                                         {"EnemyJumpScare", "#scare"}, {"DeathScreen", "#death"}})})}));
        // Done before the first step, so the monster never has a frame with the agent on.
        if (c.agentOff) w.get<NavMeshAgent>("monster")->setEnabled(false);
        w.step();
        // The monster starts out facing +z, where x is 0, and the players all stand towards +x. A
        // positive x therefore means it has begun to turn to them.
        const Vec3 forward = w.obj("monster")->transform().forward();
        EXPECT_EQ(forward.x > 0.01f, c.turns) << c.player.x << "," << c.player.y;
        // The row with the player 4 m up is the one that would tilt the monster if it looked
        // straight at them.
        EXPECT_NEAR(forward.y, 0, 1e-5f) << c.player.x << "," << c.player.y;
        EXPECT_EQ(w.obj("scare")->activeSelf(), c.caught) << c.player.x << "," << c.player.y;
        // The body gives way to the jump scare, so one must be hidden exactly when the other is
        // shown.
        EXPECT_EQ(w.obj("body")->activeSelf(), !c.caught) << c.player.x << "," << c.player.y;
    }
}

TEST(BellMonster, TheBellRingsAtStartAndEveryTenSecondsWhileItWanders) {
    World w;
    // The player is about 141 m away, far out of reach, so the monster does nothing but wander
    // during the whole run.
    ASSERT_TRUE(loads(w, {floor(), object("player", Json::array(), {{"position", {100, 0, 100}}}),
                          object("park", Json::array(), {{"template", "BellMonster"}})}));
    auto* monster = w.get<MonsterAi>("park/monster");
    w.step();
    EXPECT_EQ(audio(w).playCount("bell"), 1);
    EXPECT_TRUE(w.get<Animator>("park/body")->GetBool("Walk"));
    int spotsDone = 0;  // waits at a spot that ran out, each followed by a new draw
    for (int frame = 0; frame < 25 * 60; ++frame) {
        // The wait and the spot are read before the step, because the step may start a new wait
        // and draw another spot, and the distance below must be measured to the old one.
        const float waited = monster->waitTime;
        const Vec3 spot = monster->moveSpots[static_cast<size_t>(monster->randomSpot)]->transform().position();
        w.step();
        // A timer that had run out and is now back at its full value marks the frame in which the
        // wait ended.
        if (waited <= 0 && monster->waitTime == monster->startWaitTime) {
            EXPECT_LT(glm::distance(monster->transform().position(), spot), 2.0f);
            ++spotsDone;
        }
    }
    EXPECT_EQ(audio(w).playCount("bell"), 3);  // at 0, 10 and 20 s (each a frame late)
    EXPECT_GE(spotsDone, 1);
}

TEST(BellMonster, CatchesThePlayerShowsTheJumpScareAndTwoSecondsLaterTheDeathScreen) {
    World w;
    ASSERT_TRUE(loads(w, {floor(), player({0, 1, 10}), object("park", Json::array(), {{"template", "BellMonster"}})}));
    int frame = 0;
    // Runs until the body is hidden by the catch, for at most 10 s; the ASSERT below stops the
    // test if that time passed without one.
    for (; frame < 10 * 60 && w.obj("park/body")->activeSelf(); ++frame) w.step();
    ASSERT_FALSE(w.obj("park/body")->activeSelf());
    EXPECT_TRUE(w.obj("park/jumpScare")->activeSelf());
    EXPECT_LE(glm::distance(w.obj("park/monster")->transform().position(), w.obj("player")->transform().position()), 2.5f);
    w.step();
    EXPECT_EQ(audio(w).playCount("stinger"), 1);
    // Together with the single step above this is just over 1.8 s after the catch, still too
    // early. The 0.3 s that follow pass the two-second mark, so the delay is pinned from both
    // sides.
    w.stepSeconds(1.8f);
    EXPECT_FALSE(w.obj("park/deathScreen")->activeSelf());
    w.stepSeconds(0.3f);
    EXPECT_TRUE(w.obj("park/deathScreen")->activeSelf());
    // The ring at the start is the only one, although a chase has taken place.
    EXPECT_EQ(audio(w).playCount("bell"), 1);
}

TEST(BellMonster, TheBellAlsoRingsTheMomentItTurnsOnThePlayerAndKeepsItsRhythm) {
    World w;
    ASSERT_TRUE(loads(w, {floor(), player({18, 1, 18}), object("park", Json::array(), {{"template", "BellMonster"}})}));
    auto* monster = w.get<MonsterAi>("park/monster");
    // Set before the first step. The player is about 25 m from the origin, so with a reach of 8
    // the monster begins by wandering.
    monster->chaseRadius = 8;
    w.step();
    ASSERT_EQ(audio(w).playCount("bell"), 1);  // at the start
    w.stepSeconds(3);
    ASSERT_FALSE(monster->isChasing);
    const Vec3 m = monster->transform().position();
    // With the 1 m of height the distance is about 7.1 m, just inside the reach of 8. It is taken
    // from where the monster is now, since its wandering is random.
    w.obj("player")->transform().setPosition({m.x + 7, 1, m.z});  // within its reach: it turns on the player
    w.step(2);
    EXPECT_TRUE(monster->isChasing);
    EXPECT_EQ(audio(w).playCount("bell"), 2);
    w.stepSeconds(2);
    EXPECT_EQ(audio(w).playCount("bell"), 2) << "once per chase, not every frame";
    // Moves the player out of reach before they are caught, so that the bell can go on.
    w.obj("player")->transform().setPosition({18, 1, 18});
    // Brings the clock to about 10.5 s. A rhythm restarted by the ring at 3 s would not be due
    // before 13 s, so a third ring now shows that it still counts from the start.
    w.stepSeconds(5.5f);
    EXPECT_EQ(audio(w).playCount("bell"), 3) << "the rhythm goes on: 10 s after the start";
}
