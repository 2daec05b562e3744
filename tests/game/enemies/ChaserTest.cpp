// The sight-cone chaser (EnemyAi with its FieldOfView) and the cone views of the chaser and of the
// cone-view patroller, on a real Bullet world and a navmesh baked from the level's floor.
#include <gtest/gtest.h>

#include <set>

#include "EnemyLevel.h"
#include "game/enemies/EnemyAi.h"
#include "game/enemies/EnemyP.h"
#include "game/enemies/FieldOfView.h"
#include "runtime/physics/CharacterController.h"

using namespace lt;
using namespace lt::game;
using namespace lt::test;

namespace {

/// What stands in front of a cone at (0, 1, 0) looking along +z.
struct ConeCase {
    const char* name;
    Vec3 player;
    // The full opening in degrees, not the half: 90 lets the cone see 45 degrees to each side of
    // +z.
    float angle;
    const char* wallLayer;  // a wall between at z = 2.5, or nullptr
    bool seen;
};

// Both cone tests run on these rows. The capsule's radius is 0.4 m, so at z = 10.6 its near side
// is at 10.2, still past a reach of 10. A player at (5, 1, 0) is exactly 90 degrees off +z, the
// half of 180, and the edge itself does not count. Moving to z = 0.1 makes it about 88.9 degrees,
// which does.
const ConeCase kConeCases[] = {
    {"in front", {0, 1, 5}, 90, nullptr, true},
    {"behind", {0, 1, -5}, 90, nullptr, false},
    {"beyond the reach", {0, 1, 10.6f}, 90, nullptr, false},
    {"exactly at half the angle", {5, 1, 0}, 180, nullptr, false},
    {"just inside the angle", {5, 1, 0.1f}, 180, nullptr, true},
    {"behind a wall", {0, 1, 5}, 90, "Wall", false},
    {"behind a wall on a layer that does not block", {0, 1, 5}, 90, "Default", true},
};

std::vector<Json> coneLevel(const ConeCase& c, Json cone) {
    // The cone component is passed in, so the same scene serves FieldOfView and EnemyP. Its object
    // is always called "eyes", the id both tests look up.
    std::vector<Json> objects{player(c.player), object("eyes", {std::move(cone)}, {{"position", {0, 1, 0}}})};
    // The box fills z = 2.25 to 2.75 across the line from the eyes to a player at z = 5. Only its
    // layer decides whether it blocks, as the masks in both tests name "Wall".
    if (c.wallLayer) objects.push_back(wall("wall", {0, 1, 2.5f}, {4, 3, 0.5f}, c.wallLayer));
    return objects;
}

}  // namespace

TEST(Cone, TheChasersConeSeesOnlyInsideItsAngleAndReachAndNotThroughObstacles) {
    for (const ConeCase& c : kConeCases) {
        // A new world for each row, so no answer or object is left over from the row before.
        World w;
        ASSERT_TRUE(w.load(level(coneLevel(c, component("FieldOfView", {{"radius", 10}, {"angle", c.angle},
                                                                         {"targetMask", {"PlayerBody"}},
                                                                         {"obstructionMask", {"Wall"}}})))));
        // Long enough for the cone's first check at 0.2 s. Reading sooner would give the false it
        // starts with, and the rows that expect to be seen would fail.
        w.stepSeconds(0.25f);
        EXPECT_EQ(w.get<FieldOfView>("eyes")->canSeePlayer, c.seen) << c.name;
    }
}

TEST(Cone, ThePatrollersViewFollowsTheSameRules) {
    for (const ConeCase& c : kConeCases) {
        World w;
        ASSERT_TRUE(w.load(level(coneLevel(c, component("EnemyP", {{"viewRadius", 10}, {"viewAngle", c.angle},
                                                                    {"playerMask", {"PlayerBody"}},
                                                                    {"obstacleMask", {"Wall"}}})))));
        // One frame is enough here: unlike FieldOfView, the patroller looks without waiting for an
        // interval.
        w.step();
        // EnemyP is judged by what it does about the sight: leaving the patrol stands for having
        // seen the player.
        EXPECT_EQ(!w.get<EnemyP>("eyes")->m_IsPatrol, c.seen) << c.name;
    }
}

TEST(Cone, TheChaserJudgesOnlyTheFirstColliderInReachThePatrollerEachOfThem) {
    // Colliders on the player's layer in creation order: one behind the cone, the player in front,
    // one in front but behind a pillar.
    World w;
    // The order of this list is part of the test, since it decides which collider is judged first
    // and last. The hidden box is about 8.9 m away and 27 degrees off the axis, and the pillar at
    // (2, 1, 4) is the midpoint of the line to it. The player at (0, 1, 5) has a clear line past
    // the pillar.
    ASSERT_TRUE(w.load(level({
        object("behind", {component("BoxCollider")}, {{"layer", "PlayerBody"}, {"position", {0, 1, -3}}}),
        player({0, 1, 5}),
        object("hidden", {component("BoxCollider")}, {{"layer", "PlayerBody"}, {"position", {4, 1, 8}}}),
        wall("pillar", {2, 1, 4}, {1, 3, 1}),
        object("cone", {component("FieldOfView", {{"radius", 10}, {"angle", 90}, {"targetMask", {"PlayerBody"}}})}, {{"position", {0, 1, 0}}}),
        object("watcher", {component("EnemyP", {{"viewRadius", 10}, {"playerMask", {"PlayerBody"}}, {"obstacleMask", {"Wall"}}})},
               {{"position", {0, 1, 0}}}),
    })));
    w.stepSeconds(0.25f);
    // The box behind comes first and fails the angle, and the cone looks no further, although the
    // player stands in plain view.
    EXPECT_FALSE(w.get<FieldOfView>("cone")->canSeePlayer);
    EnemyP* watcher = w.get<EnemyP>("watcher");
    EXPECT_FALSE(watcher->m_IsPatrol);       // the player, judged second, started the chase
    EXPECT_FALSE(watcher->m_playerInRange);  // the hidden one, judged last, decides the flag
    // The position remembered is that of the collider that was seen. The hidden box, judged later,
    // does not overwrite it.
    EXPECT_EQ(watcher->m_PlayerPosition, Vec3(0, 1, 5));
}

TEST(Cone, TheAnswerIsRefreshedFiveTimesASecond) {
    World w;
    ASSERT_TRUE(w.load(level({player({0, 1, 5}), object("cone", {component("FieldOfView", {{"radius", 10}, {"angle", 90},
                                                                                             {"targetMask", {"PlayerBody"}}})},
                                                                 {{"position", {0, 1, 0}}})})));
    auto* cone = w.get<FieldOfView>("cone");
    // The readings fall at 0.15, 0.25, 0.35 and 0.5 s, on either side of the checks at 0.2 and 0.4
    // s. The player moves behind the cone at 0.25 s, so only the check at 0.4 s can notice.
    w.stepSeconds(0.15f);
    EXPECT_FALSE(cone->canSeePlayer);  // the first test comes 0.2 s after start
    w.stepSeconds(0.1f);
    EXPECT_TRUE(cone->canSeePlayer);
    w.obj("player")->transform().setPosition({0, 1, -5});
    w.stepSeconds(0.1f);
    EXPECT_TRUE(cone->canSeePlayer);  // still the old answer
    w.stepSeconds(0.15f);
    EXPECT_FALSE(cone->canSeePlayer);
}

namespace {

/// A chaser at the origin without a navmesh (it stands), its eye 1 m up, no cone of its own.
Json standingChaser(const std::string& id, Vec3 at, Json fields, Json children = Json::array()) {
    Json f = {{"player", "#player"}, {"whatIsPlayer", {"PlayerBody"}}, {"sighVector", {0, 1, 0}}};
    // The caller's fields go over the defaults, so a test can replace any of them. The level must
    // also hold an object with the id "player", which the defaults refer to.
    f.update(fields);
    return object(id, {component("NavMeshAgent"), component("EnemyAi", f)},
                  {{"position", {at.x, at.y, at.z}}, {"children", std::move(children)}});
}

}  // namespace

TEST(Chaser, InsideTheCatchSphereButOutsideTheSightSphereNothingChanges) {
    World w;
    // The player is 5 m behind the eye with the near side of the capsule at 4.6 m: inside the 10 m
    // catch sphere, outside the 0.5 m sight sphere.
    ASSERT_TRUE(w.load(level({player({0, 1, -5}), standingChaser("enemy", {0, 0, 0}, {{"sightRange", 0.5}, {"attackRange", 10}})})));
    w.step(30);
    auto* enemy = w.get<EnemyAi>("enemy");
    EXPECT_TRUE(enemy->playerInAttackRange);
    EXPECT_FALSE(enemy->playerInSightRange);
    // Patrolling would have set the range to 3 and chasing to 6, so the level's own value shows
    // that neither ran.
    EXPECT_EQ(enemy->sightRange, 0.5f);
    EXPECT_EQ(enemy->agent->speed, 3.5f);  // the level's value: never set
    EXPECT_FALSE(enemy->isFootstep);
    // Catching the player switches this controller off, so its being on means that no catch took
    // place.
    EXPECT_TRUE(w.obj("player")->getComponent<CharacterController>()->enabled());
}

TEST(Chaser, TheSightSphereGrowsWhileChasingSoThePlayerMustGetFartherToShakeItOff) {
    World w;
    // A catch range of 0.5 m keeps the chaser from ending the test: the player never comes nearer
    // than 2.5 m, which leaves 2.1 m to the capsule.
    ASSERT_TRUE(w.load(level({player({0, 1, -4.5f}), standingChaser("enemy", {0, 0, 0}, {{"attackRange", 0.5}})})));
    auto* enemy = w.get<EnemyAi>("enemy");
    Transform& p = w.obj("player")->transform();
    w.step();
    EXPECT_EQ(enemy->sightRange, 3);  // its capsule 4.1 m from the eye: unnoticed while patrolling
    EXPECT_EQ(enemy->agent->speed, 1);
    // The near side of the capsule is now 2.1 m away, inside the patrol sphere of 3, so the chase
    // begins and the sphere grows to 6.
    p.setPosition({0, 1, -2.5f});
    w.step();
    EXPECT_EQ(enemy->sightRange, 6);
    EXPECT_EQ(enemy->agent->speed, 2);
    // The same place that went unnoticed at the start: 4.1 m is outside 3 but inside 6. Ten frames
    // show that the chase holds and does not flicker.
    p.setPosition({0, 1, -4.5f});
    w.step(10);
    EXPECT_EQ(enemy->sightRange, 6);  // still chasing
    // Here the capsule is 6.6 m away, past the larger sphere as well, and the chaser drops back to
    // its patrol range.
    p.setPosition({0, 1, -7});
    w.step();
    EXPECT_EQ(enemy->sightRange, 3);
}

TEST(Chaser, EachChaserReadsItsOwnConeAndOneWithoutAConeReadsTheScenes) {
    const Json cone = component("FieldOfView", {{"radius", 10}, {"angle", 90}, {"targetMask", {"PlayerBody"}}});
    World w;
    // The player is 6 m from the nearest chaser, too far for the patrol sphere of 3, so only a
    // cone can start a chase. "seeing" has the player straight ahead, "lookingAway" has its eyes
    // turned by 180 degrees, and "blind" has no cone among its children.
    ASSERT_TRUE(w.load(level({
        player({-5, 1, 6}),
        standingChaser("seeing", {-5, 0, 0}, Json::object(), {object("seeingEyes", {cone}, {{"position", {0, 1, 0}}})}),
        standingChaser("lookingAway", {5, 0, 0}, Json::object(), {object("awayEyes", {cone}, {{"position", {0, 1, 0}}, {"rotation", {0, 180, 0}}})}),
        standingChaser("blind", {5, 0, -10}, Json::object()),
    })));
    // Covers the cones' first check at 0.2 s and leaves the chasers some frames to act on it. A
    // sightRange of 6 then means chasing and 3 patrolling.
    w.stepSeconds(0.3f);
    EXPECT_EQ(w.get<EnemyAi>("seeing")->sightRange, 6);
    EXPECT_EQ(w.get<EnemyAi>("lookingAway")->sightRange, 3);
    EXPECT_EQ(w.get<EnemyAi>("blind")->sightRange, 6);  // the scene's first cone sees the player
}

namespace {

/// The ChaserEnemy template at the origin on a floor, with the player at `at`; `towards` keeps the
/// officer patrolling to its first point only, moved there, and starting where it stands, in view.
std::vector<Json> chaserLevel(Vec3 at, bool towards = false) {
    Json police = object("police", Json::array(), {{"template", "ChaserEnemy"}});
    if (towards)
        police["overrides"] = {{"witchAi", {{"components", {component("EnemyAi", {{"walkPointTrans", {"#police/p0"}}, {"startClearance", 0}})}}}},
                               {"p0", {{"position", {at.x, 0.5, at.z}}}}};
    // The officer goes last: a later test reaches it with objects.back() to switch it off before
    // loading.
    return {floor(), player(at), police};
}

}  // namespace

TEST(Chaser, PatrolsBetweenItsWalkPointsWithSlowFootsteps) {
    World w;
    // The player stands in a corner of the floor, about 25 m from the officer's start and out of
    // its sight.
    ASSERT_TRUE(loads(w, chaserLevel({18, 1, -18})));
    auto* enemy = w.get<EnemyAi>("police/witchAi");
    ASSERT_TRUE(enemy);
    w.stepSeconds(2.5f);
    EXPECT_EQ(audio(w).playCount("footstep1"), 3);  // a pair every second and a frame
    // One fewer than the first steps: the second step comes a second after the first, at about 1
    // and 2 s, and a new pair starts the frame after that.
    EXPECT_EQ(audio(w).playCount("footstep2"), 2);
    std::set<int> reached;
    bool wasSet = enemy->walkPointSet;
    for (int frame = 0; frame < 45 * 60; ++frame) {
        w.step();
        // walkPointSet going from true to false marks an arrival. randomNo still names the point
        // just reached, so the distance is measured to the right one.
        if (wasSet && !enemy->walkPointSet) {
            const Vec3 p = enemy->walkPointTrans[static_cast<size_t>(enemy->randomNo)]->transform().position();
            EXPECT_LT(glm::distance(enemy->transform().position(), p), 1.0f);
            reached.insert(enemy->randomNo);
        }
        // Updated after the comparison, so each frame is compared with the one before it.
        wasSet = enemy->walkPointSet;
    }
    // The set holds point numbers, so coming back to the same point counts once and two different
    // ones are needed.
    EXPECT_GE(reached.size(), 2u);
    EXPECT_FALSE(w.get<Animator>("police/witchAi")->GetBool("isRun"));
    EXPECT_EQ(enemy->agent->speed, 1);
}

TEST(Chaser, SeesThePlayerChasesAndCatchesThem) {
    World w;
    ASSERT_TRUE(loads(w, chaserLevel({0, 1, 9}, true)));
    auto* enemy = w.get<EnemyAi>("police/witchAi");
    // The cone has its first answer after 0.2 s; the rest is time for the chase to start.
    w.stepSeconds(0.3f);
    ASSERT_TRUE(w.get<Animator>("police/witchAi")->GetBool("isRun"));
    EXPECT_EQ(enemy->agent->speed, 2);
    // Ends at the catch, when the walking officer is hidden, or after 10 s. The next line tells
    // the two apart.
    for (int frame = 0; frame < 10 * 60 && w.obj("police/witchAi")->activeSelf(); ++frame) w.step();
    EXPECT_FALSE(w.obj("police/witchAi")->activeSelf());
    EXPECT_TRUE(w.obj("police/witchObj")->activeSelf());
    EXPECT_FALSE(w.obj("player")->getComponent<CharacterController>()->enabled());
    EXPECT_TRUE(w.get<Animator>("police/witchAi")->GetBool("isAttack"));
    // The sound and the screen belong to the catch scene that has just been shown, so it gets a
    // frame of its own before they are checked.
    w.step();
    EXPECT_EQ(audio(w).playCount("stinger"), 1);
    EXPECT_TRUE(w.obj("police/witchObj/caughtScreen")->activeInHierarchy());
}

TEST(Chaser, APlayerBehindAWallIsNotSeen) {
    std::vector<Json> objects = chaserLevel({0, 1, 9}, true);
    // The wall rises from the floor to 3 m and spans x = -3 to 3, halfway between the officer and
    // the player.
    objects.push_back(wall("wall", {0, 1.5f, 5}, {6, 3, 0.5f}));
    World w;
    ASSERT_TRUE(loads(w, objects));
    // Time for several cone checks, but at the patrol speed of 1 the officer covers only about a
    // metre and cannot get round the wall.
    w.stepSeconds(1);
    EXPECT_FALSE(w.get<Animator>("police/witchAi")->GetBool("isRun"));
    EXPECT_FALSE(w.get<FieldOfView>("police/eyes")->canSeePlayer);
}

TEST(Chaser, FootstepPairsQuickenFromPatrolToSphereChaseToConeChase) {
    struct Case {
        const char* name;
        Vec3 player;
        float gap;  // seconds between the two steps of a pair
    };
    // Each place sets off just one behaviour. At z = -20 the player is out of everything's reach.
    // At z = -2 the capsule is 1.6 m away, inside the sphere but behind the cone. At z = 8 it is
    // 7.6 m away, too far for the sphere at 3 or at 6, but in the cone.
    const Case cases[] = {
        {"patrol", {0, 1, -20}, 1.0f},
        {"chase after the sphere", {0, 1, -2}, 0.5f},
        {"chase after the cone", {0, 1, 8}, 0.2f},
    };
    for (const Case& c : cases) {
        World w;
        const Json cone = component("FieldOfView", {{"radius", 10}, {"angle", 90}, {"targetMask", {"PlayerBody"}}});
        Json enemy = standingChaser("enemy", {0, 0, 0},
                                    {{"attackRange", 0.5}, {"Footsteps", ref("enemy", "AudioSource")},
                                     {"clip", "audio/footstep1.wav"}, {"clip2", "audio/footstep2.wav"}},
                                    {object("eyes", {cone}, {{"position", {0, 1, 0}}})});
        // The Footsteps field above refers to this component, so it has to be added before the
        // level is loaded.
        enemy["components"].push_back(component("AudioSource", {{"playOnAwake", false}}));
        ASSERT_TRUE(loads(w, {player(c.player), enemy}));
        w.stepSeconds(3);
        std::vector<double> starts;
        for (const AudioPlay& p : audio(w).plays())
            if (p.clip == "footstep1") starts.push_back(p.time);
        // Guards the indexing below, which needs two entries. Even the slowest pairs, about 1.02 s
        // apart, start at least twice in 3 s.
        ASSERT_GE(starts.size(), 2u) << c.name;
        // A pair lasts its gap and the frame until the next update step.
        EXPECT_NEAR(starts.back() - starts[starts.size() - 2], c.gap + 1.0 / 60, 1.0 / 60) << c.name;
    }
}

TEST(Chaser, AnOfficerReleasedLaterSeesWithItsOwnCone) {
    std::vector<Json> objects = chaserLevel({0, 1, 9}, true);
    objects.back()["active"] = false;  // held back until a cut scene releases it
    World w;
    ASSERT_TRUE(loads(w, objects));
    w.stepSeconds(1);
    // The officer's parts first become active here, a second after the level began, so it has to
    // find its cone and the player now.
    w.obj("police")->setActive(true);
    w.stepSeconds(0.3f);
    auto* enemy = w.get<EnemyAi>("police/witchAi");
    // The cone must be the officer's own and the player must be known, even though the officer was
    // inactive when the level loaded.
    EXPECT_EQ(enemy->fieldOfView.get(), w.get<FieldOfView>("police/eyes"));
    EXPECT_EQ(enemy->player.get(), w.obj("player"));
    EXPECT_TRUE(w.get<Animator>("police/witchAi")->GetBool("isRun"));
}

TEST(Chaser, ReleasedNearThePlayerOrInTheirViewItStartsAtItsFarthestPatrolPointOutOfTheirSight) {
    // The officer is placed at the origin, its points 18 m ahead (+z), left, right and behind; the
    // player faces along `yaw` (0: +z); a wall may hide the left point from the player.
    struct Case {
        const char* name;
        Vec3 player;
        float yaw;
        bool wall;
        Vec3 start;  // where the officer starts
    };
    // In the second row p0 is 26 m behind the player's back, while p3 lies ahead of them. In the
    // third the player at z = -25 looks over the points, and the wall at (-9, -12.5) is the
    // midpoint of the line to p1. In the last the distances are 17 m to p0, about 18 to p1 and p2,
    // and 19 to p3, which wins although the player faces it.
    const Case cases[] = {
        {"far and out of view: where it was placed", {0, 1, -30}, 180, false, {0, 0, 0}},
        {"close behind the player: the far point they look away from", {0, 1, -8}, 180, false, {0, 0, 18}},
        {"far but in plain view: the point the wall hides", {0, 1, -25}, 0, true, {-18, 0, 0}},
        {"every point near: the farthest", {0, 1, 1}, 180, false, {0, 0, -18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json police = object("police", Json::array(), {{"template", "ChaserEnemy"}});
        police["overrides"] = {{"p0", {{"position", {0, 0.5, 18}}}}, {"p1", {{"position", {-18, 0.5, 0}}}},
                               {"p2", {{"position", {18, 0.5, 0}}}}, {"p3", {{"position", {0, 0.5, -18}}}}};
        Json me = player(c.player);
        me["rotation"] = {0, c.yaw, 0};
        // Wider than the shared floor(), which ends at 20 m: the players here stand as far out as
        // z = -30.
        std::vector<Json> objects{object("floor", {component("BoxCollider", {{"size", {80, 1, 80}}})}, {{"layer", "Ground"}, {"position", {0, -0.5, 0}}}),
                                  me, police};
        if (c.wall) objects.push_back(wall("wall", {-9, 1.5f, -12.5f}, {6, 3, 0.5f}));
        World w;
        ASSERT_TRUE(loads(w, objects));
        w.step(2);
        const Vec3 at = w.obj("police/witchAi")->transform().position();
        // Compares only x and z, because the patrol points hang 0.5 m above the floor. The 0.6 m
        // allows for the steps already taken.
        EXPECT_LT(glm::distance(Vec2(at.x, at.z), Vec2(c.start.x, c.start.z)), 0.6f) << at.x << ", " << at.z;
        EXPECT_EQ(audio(w).playCount("whistle"), 1) << "the release is heard";
    }
}
