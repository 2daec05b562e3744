// The queries a game script asks of the navmesh directly (nearest point in a box, whether a path
// reaches its end) and agents that walk through each other with avoidance switched off.
#include <gtest/gtest.h>

#include "NavFixture.h"

using namespace lt;
using namespace lt::test;

TEST(NavQuery, SamplePositionLooksOnlyInsideItsBox) {
    NavWorld w;
    addFloor(w.geometry, -10, 10, -10, 10);
    // A block too tall to climb and too low to walk under (Recast keeps open floor under anything
    // higher than an agent).
    addBox(w.geometry, {-2, 0, -2}, {2, 1.5f, 2});
    ASSERT_TRUE(w.bake());
    Vec3 p;
    ASSERT_TRUE(w.nav->samplePosition({5, 0, 5}, {2, 1, 2}, p));
    EXPECT_NEAR(p.x, 5, 0.01f);
    EXPECT_NEAR(p.z, 5, 0.01f);
    EXPECT_NEAR(p.y, 0, w.nav->settings().cellHeight + 0.01f);
    // The block's middle: the mesh's edge is 2.5 m away, outside a 2 m box but inside a 3 m one.
    EXPECT_FALSE(w.nav->samplePosition({0, 0, 0}, {2, 1, 2}, p));
    ASSERT_TRUE(w.nav->samplePosition({0, 0, 0}, {3, 1, 3}, p));
    EXPECT_GT(std::max(std::fabs(p.x), std::fabs(p.z)), 2.3f);
    // Far above the floor: outside the box's height.
    EXPECT_FALSE(w.nav->samplePosition({5, 3, 5}, {2, 1, 2}, p));
}

TEST(NavQuery, CalculatePathSaysWhetherThePathReachesItsEnd) {
    NavWorld w;
    NavBakeSettings small;
    small.tileSize = 16;  // 4.8 m tiles: the ways below cross several tile edges
    w.nav->setSettings(small);
    addFloor(w.geometry, -10, 10, -6, 6);
    addBox(w.geometry, {-0.5f, 0, -6}, {0.5f, 2.5f, 3});  // a wall with a gap at its +z end
    addFloor(w.geometry, 20, 30, -5, 5);                   // an island
    ASSERT_TRUE(w.bake());
    struct Case {
        const char* what;
        Vec3 from, to;
        NavMeshPathStatus expect;
    };
    const Case cases[] = {
        {"round the wall", {-5, 0, -3}, {5, 0, -3}, NavMeshPathStatus::PathComplete},
        {"same polygon", {-5, 0, -3}, {-4, 0, -3}, NavMeshPathStatus::PathComplete},
        {"to the island", {-5, 0, -3}, {25, 0, 0}, NavMeshPathStatus::PathPartial},
        {"from far off the mesh", {-5, 20, -3}, {5, 0, -3}, NavMeshPathStatus::PathInvalid},
        {"to far off the mesh", {-5, 0, -3}, {60, 0, 0}, NavMeshPathStatus::PathInvalid},
    };
    for (const Case& c : cases) EXPECT_EQ(w.nav->calculatePath(c.from, c.to), c.expect) << c.what;
}

TEST(NavQuery, NoMeshAnswersNothing) {
    NavWorld w;  // never baked
    Vec3 p;
    EXPECT_FALSE(w.nav->samplePosition({0, 0, 0}, {2, 1, 2}, p));
    EXPECT_EQ(w.nav->calculatePath({0, 0, 0}, {1, 0, 0}), NavMeshPathStatus::PathInvalid);
}

TEST(NavAgent, WithoutAvoidanceAgentsWalkThroughEachOther) {
    // Two agents head-on in a street one agent wide: with avoidance they push each other apart and
    // stall; without it they pass through and both arrive.
    for (bool avoid : {true, false}) {
        SCOPED_TRACE(avoid ? "avoiding" : "not avoiding");
        NavWorld w;
        addFloor(w.geometry, -12, 12, -4, 4);
        addBox(w.geometry, {-8, 0, -4}, {8, 3, -1});
        addBox(w.geometry, {-8, 0, 1}, {8, 3, 4});
        ASSERT_TRUE(w.bake());
        NavMeshAgent& a = w.agent({-10, 0, 0});
        NavMeshAgent& b = w.agent({10, 0, 0});
        float closest = 100;
        for (NavMeshAgent* x : {&a, &b}) {
            x->speed = 2;
            x->acceleration = 120;
            if (!avoid) x->obstacleAvoidanceType = ObstacleAvoidanceType::NoObstacleAvoidance;
        }
        w.step();
        ASSERT_TRUE(a.SetDestination({10, 0, 0}));
        ASSERT_TRUE(b.SetDestination({-10, 0, 0}));
        for (int i = 0; i < 60 * 14; ++i) {
            w.step();
            closest = std::min(closest, glm::distance(a.transform().position(), b.transform().position()));
        }
        const bool arrived = glm::distance(a.transform().position(), Vec3(10, 0, 0)) < 0.5f &&
                             glm::distance(b.transform().position(), Vec3(-10, 0, 0)) < 0.5f;
        if (avoid) {
            EXPECT_FALSE(arrived);
        } else {
            EXPECT_TRUE(arrived) << a.transform().position().x << " " << b.transform().position().x;
            EXPECT_LT(closest, 0.3f);
        }
    }
}
