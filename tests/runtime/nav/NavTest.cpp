// The navigation service on real Recast/Detour: baking, agents walking through the crowd, door
// areas cutting the mesh, and the debug view.
#include <gtest/gtest.h>

#include <cmath>

#include "NavFixture.h"
#include "runtime/core/Log.h"

using namespace lt;
using namespace lt::test;

namespace {

// Steps until the agent stands still within `slack` of its stopping distance, or `seconds` have passed.
void walk(NavWorld& w, NavMeshAgent& a, float seconds, float slack = 0.1f) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        w.step();
        if (a.remainingDistance() <= a.stoppingDistance + slack && glm::length(a.velocity()) < 0.05f) return;
    }
}

Vec2 ground(Vec3 p) { return {p.x, p.z}; }

}  // namespace

TEST(NavBake, FloorIsWalkableAndSolidBoxesAreNot) {
    NavWorld w;
    addFloor(w.geometry, -10, 10, -10, 10);
    addBox(w.geometry, {-1, 0, -1}, {1, 3, 1});  // a pillar too tall to climb
    addBox(w.geometry, {5, 0, 5}, {6, 0.3f, 6}); // a step low enough to climb
    ASSERT_TRUE(w.bake());
    ASSERT_FALSE(w.nav->navMesh()->empty());
    Vec3 hit;
    ASSERT_TRUE(w.nav->nearestPoint({-5, 0, -5}, 0.5f, hit));
    EXPECT_NEAR(hit.y, 0, w.nav->settings().cellHeight + 0.01f);  // Detour's surface: at most a cell up
    EXPECT_FALSE(w.onMesh({0, 0, 0}, 1.0f));       // the pillar's footprint, eroded by the agent radius
    EXPECT_TRUE(w.onMesh({0, 0, -1.8f}, 0.35f));   // beside it, more than a radius away
    EXPECT_TRUE(w.onMesh({5.5f, 0.3f, 5.5f}, 0.35f));
}

TEST(NavBake, EmptyAndBrokenGeometry) {
    std::string error;
    TriangleMesh empty;
    auto mesh = bakeNavMesh(empty, {}, error);
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh->empty());

    TriangleMesh bad;
    bad.vertices = {{0, 0, 0}, {1, 0, 0}};
    bad.indices = {0, 1, 7};
    EXPECT_FALSE(bakeNavMesh(bad, {}, error));
    EXPECT_NE(error.find("index 7"), std::string::npos) << error;
}

TEST(NavBake, LargeLevelsSpreadOverTiles) {
    // 150 m across: many tiles, each of them under Detour's per-tile vertex limit.
    TriangleMesh m;
    addFloor(m, -75, 75, -75, 75);
    for (int i = 0; i < 10; ++i) addBox(m, {-70.0f + 14 * i, 0, -3}, {-66.0f + 14 * i, 5, 3});
    std::string error;
    auto mesh = bakeNavMesh(m, {}, error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_GT(mesh->tileCount(), 50);
    EXPECT_GT(mesh->polyCount(), mesh->tileCount());
}

TEST(NavAgent, WalksRoundAWallAndStopsWithinTheStoppingDistance) {
    NavWorld w;
    addFloor(w.geometry, -10, 10, -6, 6);
    addBox(w.geometry, {-0.5f, 0, -6}, {0.5f, 2.5f, 3});  // a wall with a gap at its +z end
    ASSERT_TRUE(w.bake());
    NavMeshAgent& a = w.agent({-5, 0, -3}, 1.0f);  // origin in the middle of a 2 m body
    a.stoppingDistance = 1.0f;
    w.step();
    EXPECT_EQ(a.remainingDistance(), 0);  // no destination yet
    ASSERT_TRUE(a.SetDestination({5, 0, -3}));
    // Before the crowd has planned: the straight line, never "arrived".
    EXPECT_NEAR(a.remainingDistance(), 10, 0.3f);
    w.step();
    EXPECT_TRUE(a.hasPath());
    const float first = a.remainingDistance();
    EXPECT_GT(first, 14);  // round the wall's end: about 2 × √(5² + 6.5²)

    float last = first;
    bool crossedThroughWall = false;
    for (int i = 0; i < 60 * 20 && a.remainingDistance() > a.stoppingDistance + 0.05f; ++i) {
        w.step();
        const Vec3 p = a.transform().position();
        if (std::fabs(p.x) < 0.5f && p.z < 3) crossedThroughWall = true;
        EXPECT_LE(a.remainingDistance(), last + 0.05f) << "frame " << i;
        last = a.remainingDistance();
        EXPECT_NEAR(p.y, 1.0f, 0.03f);  // snapped to the floor, base offset above it
    }
    EXPECT_FALSE(crossedThroughWall);
    walk(w, a, 3);
    EXPECT_LE(a.remainingDistance(), a.stoppingDistance + 0.1f);
    EXPECT_GT(a.remainingDistance(), a.stoppingDistance - 0.5f);  // braked, did not run on to the end
    EXPECT_NEAR(glm::distance(ground(a.transform().position()), Vec2(5, -3)), a.remainingDistance(), 0.1f);
    // It turned to face the way it walked: from the wall's end down towards the destination.
    const Vec3 facing = a.transform().rotation() * kForward;
    EXPECT_GT(facing.x, 0.3f);
    EXPECT_LT(facing.z, -0.5f);
}

TEST(NavAgent, DestinationsOffTheMeshGoToTheNearestReachablePoint) {
    struct Case {
        const char* what;
        Vec3 target;
        Vec2 expect;  // where the agent ends (x, z)
        float within = 0.35f;
    };
    const Case cases[] = {
        {"beyond the floor's edge", {0, 0, 30}, {0, 4.5f}},
        // The box spans x -5..-2; the mesh's edge beside it lies within a cell or two of a radius off.
        {"inside a solid box", {-3, 0, 0}, {-1.5f, 0}, 0.6f},
        {"up in the air", {3, 6, -2}, {3, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavWorld w;
        addFloor(w.geometry, -5, 5, -5, 5);
        addBox(w.geometry, {-5, 0, -1}, {-2, 3, 1});
        addFloor(w.geometry, 15, 25, -5, 5);
        ASSERT_TRUE(w.bake());
        NavMeshAgent& a = w.agent({0, 0, 0});
        ASSERT_TRUE(a.SetDestination(c.target));
        walk(w, a, 8);
        EXPECT_LT(glm::distance(ground(a.transform().position()), c.expect), c.within)
            << "ended at " << a.transform().position().x << ", " << a.transform().position().z;
        EXPECT_LT(a.remainingDistance(), 0.2f);
    }
}

TEST(NavAgent, UnreachableDestinationEndsAsCloseAsTheMeshAllows) {
    NavWorld w;
    addFloor(w.geometry, -5, 5, -5, 5);
    addFloor(w.geometry, 15, 25, -5, 5);  // an island it cannot reach
    ASSERT_TRUE(w.bake());
    NavMeshAgent& a = w.agent({0, 0, 0});
    ASSERT_TRUE(a.SetDestination({20, 0, 0}));
    EXPECT_NEAR(a.destination().x, 20, 0.1f);  // the destination itself is on the mesh
    walk(w, a, 8);
    // Detour's search ends on the polygon of its own floor nearest the island.
    EXPECT_GT(a.transform().position().x, 4.0f);
    EXPECT_LT(a.remainingDistance(), 0.2f);
    EXPECT_TRUE(a.hasPath());
}

TEST(NavAgent, ChasesADestinationSetAgainEveryFrame) {
    NavWorld w;
    addFloor(w.geometry, -10, 10, -10, 10);
    addBox(w.geometry, {-2, 0, -2}, {2, 3, 2});  // a house to run round
    ASSERT_TRUE(w.bake());
    NavMeshAgent& chaser = w.agent({-8, 0, 0});
    chaser.speed = 5;
    // The quarry circles the house at 2 m/s; the chaser is told where it is every frame.
    Vec3 quarry;
    for (int i = 0; i < 60 * 10; ++i) {
        const float t = static_cast<float>(i) / 60.0f * 2.0f / 6.0f;
        quarry = {6 * std::cos(t), 0, 6 * std::sin(t)};
        ASSERT_TRUE(chaser.SetDestination(quarry));
        w.step();
        const Vec3 p = chaser.transform().position();
        ASSERT_FALSE(std::fabs(p.x) < 2 && std::fabs(p.z) < 2) << "ran through the house";
    }
    EXPECT_TRUE(chaser.hasPath());
    EXPECT_LT(glm::distance(ground(chaser.transform().position()), ground(quarry)), 1.0f);
}

TEST(NavAgent, HiddenAgentsNeitherMoveNorBlockAndJoinWhenShown) {
    NavWorld w;
    addFloor(w.geometry, -8, 8, -1.2f, 1.2f);  // a narrow corridor along x
    ASSERT_TRUE(w.bake());
    NavMeshAgent& sleeper = w.agent({0, 0, 0});
    ASSERT_TRUE(sleeper.SetDestination({-6, 0, 0}));
    sleeper.gameObject().setActive(false);
    NavMeshAgent& walker = w.agent({-6, 0, 0});
    ASSERT_TRUE(walker.SetDestination({6, 0, 0}));
    float closest = 1e9f;
    for (int i = 0; i < 60 * 6; ++i) {
        w.step();
        closest = std::min(closest, glm::distance(walker.transform().position(), Vec3(0, 0, 0)));
    }
    EXPECT_EQ(sleeper.transform().position(), Vec3(0, 0, 0));
    EXPECT_LT(closest, 0.3f);  // walked straight through where the hidden one stands
    EXPECT_FALSE(sleeper.SetDestination({5, 0, 0}));

    sleeper.gameObject().setActive(true);
    EXPECT_TRUE(sleeper.isOnNavMesh());
    EXPECT_FALSE(sleeper.hasPath());  // a hidden agent forgets its path
    ASSERT_TRUE(sleeper.SetDestination({-6, 0, 0}));
    walk(w, sleeper, 6);
    EXPECT_LT(glm::distance(ground(sleeper.transform().position()), Vec2(-6, 0)), 0.3f);
}

TEST(NavAgent, SwitchedOffAgentStandsStill) {
    NavWorld w;
    addFloor(w.geometry, -8, 8, -8, 8);
    ASSERT_TRUE(w.bake());
    NavMeshAgent& a = w.agent({0, 0, 0});
    ASSERT_TRUE(a.SetDestination({6, 0, 0}));
    w.step(10);
    a.setEnabled(false);
    const Vec3 at = a.transform().position();
    w.step(60);
    EXPECT_EQ(a.transform().position(), at);
    EXPECT_EQ(a.velocity(), Vec3(0));
}

TEST(NavAgent, StoppedAgentKeepsItsPathAndGoesOnWhenReleased) {
    NavWorld w;
    addFloor(w.geometry, -8, 8, -8, 8);
    ASSERT_TRUE(w.bake());
    NavMeshAgent& a = w.agent({-6, 0, 0});
    ASSERT_TRUE(a.SetDestination({6, 0, 0}));
    w.step(30);
    a.isStopped = true;
    w.step(60);  // brakes at its acceleration, then holds
    const Vec3 held = a.transform().position();
    w.step(30);
    EXPECT_LT(glm::distance(a.transform().position(), held), 0.01f);
    EXPECT_TRUE(a.hasPath());
    EXPECT_GT(a.remainingDistance(), 2);
    a.isStopped = false;
    walk(w, a, 8);
    EXPECT_LT(glm::distance(ground(a.transform().position()), Vec2(6, 0)), 0.2f);
}

TEST(NavAgent, WarpsAndTeleportsMoveTheAgent) {
    NavWorld w;
    addFloor(w.geometry, -8, 8, -8, 8);
    ASSERT_TRUE(w.bake());
    NavMeshAgent& a = w.agent({-6, 0, 0}, 1.0f);
    ASSERT_TRUE(a.SetDestination({6, 0, 0}));
    w.step(5);
    ASSERT_TRUE(a.Warp({0, 0, 5}));
    EXPECT_NEAR(glm::distance(a.transform().position(), Vec3(0, 1, 5)), 0, 0.05f);
    EXPECT_FALSE(a.hasPath());
    EXPECT_FALSE(a.Warp({0, 0, 40}));  // no mesh near: refused, the agent stays
    EXPECT_NEAR(glm::distance(a.transform().position(), Vec3(0, 1, 5)), 0, 0.05f);

    // Game code moving the object (a respawn) is a teleport too, and the destination is kept.
    ASSERT_TRUE(a.SetDestination({6, 0, 5}));
    a.transform().setPosition({-6, 1, -6});
    w.step();
    EXPECT_LT(glm::distance(ground(a.transform().position()), Vec2(-6, -6)), 0.2f);
    walk(w, a, 8);
    EXPECT_LT(glm::distance(ground(a.transform().position()), Vec2(6, 5)), 0.2f);
}

TEST(NavAgent, DestinationAskedBeforeTheBakeIsFollowed) {
    NavWorld w;
    addFloor(w.geometry, -8, 8, -8, 8);
    NavMeshAgent& a = w.agent({-6, 0, 0});  // woken with the level, before its bake
    EXPECT_TRUE(a.SetDestination({6, 0, 0}));
    ASSERT_TRUE(w.bake());
    walk(w, a, 8);
    EXPECT_LT(glm::distance(ground(a.transform().position()), Vec2(6, 0)), 0.2f);
}

TEST(NavAgent, AgentAwayFromTheMeshIsReportedAndStays) {
    Log::Capture log;
    NavWorld w;
    addFloor(w.geometry, -5, 5, -5, 5);
    ASSERT_TRUE(w.bake());
    NavMeshAgent& a = w.agent({0, 10, 0});
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_TRUE(log.contains("no navmesh within 2 m")) << (log.lines().empty() ? "" : log.lines().back());
    EXPECT_FALSE(a.SetDestination({3, 0, 3}));
    w.step(10);
    EXPECT_EQ(a.transform().position(), Vec3(0, 10, 0));
    // Moved onto the mesh, it joins.
    a.transform().setPosition({1, 0, 1});
    w.step();
    EXPECT_TRUE(a.isOnNavMesh());
}

TEST(NavDoor, ShutDoorBlocksTheWayAndOpeningFreesIt) {
    NavWorld w;
    addFloor(w.geometry, -8, 8, -4, 4);
    addBox(w.geometry, {-0.3f, 0, -4}, {0.3f, 3, -1});  // a wall across x = 0 with a 2 m gap
    addBox(w.geometry, {-0.3f, 0, 1}, {0.3f, 3, 4});
    ASSERT_TRUE(w.bake());
    NavMeshObstacle& door = w.door({0, 1, 0}, {0.4f, 2, 2});
    NavMeshAgent& a = w.agent({-5, 0, 0});
    ASSERT_TRUE(a.SetDestination({5, 0, 0}));
    for (int i = 0; i < 60 * 8; ++i) {
        w.step();
        ASSERT_LT(a.transform().position().x, -0.2f) << "went through the shut door";
    }
    EXPECT_EQ(w.nav->calculatePath({-5, 0, 0}, {5, 0, 0}), NavMeshPathStatus::PathPartial);
    EXPECT_LT(a.remainingDistance(), 1.0f);  // waits at the door: the end of its partial path
    door.gameObject().setActive(false);      // the door opens
    w.step(2);
    EXPECT_EQ(w.nav->calculatePath({-5, 0, 0}, {5, 0, 0}), NavMeshPathStatus::PathComplete);
    EXPECT_GT(a.remainingDistance(), 4.0f);  // planned through the doorway at once
    walk(w, a, 8);
    EXPECT_LT(glm::distance(ground(a.transform().position()), Vec2(5, 0)), 0.3f);

    // Shut again: the way back is closed.
    door.gameObject().setActive(true);
    ASSERT_TRUE(a.SetDestination({-5, 0, 0}));
    w.step();
    EXPECT_EQ(a.CalculatePath({-5, 0, 0}), NavMeshPathStatus::PathPartial);
    for (int i = 0; i < 60 * 6; ++i) {
        w.step();
        ASSERT_GT(a.transform().position().x, 0.2f);
    }
}

TEST(NavDoor, DoorShuttingFarAheadSendsAgentsTheOtherWayAtOnce) {
    NavWorld w;
    NavBakeSettings small;
    small.tileSize = 16;  // many small tiles: the door lies well beyond the crowd's look-ahead
    w.nav->setSettings(small);
    addFloor(w.geometry, -30, 30, -12, 12);
    addBox(w.geometry, {20, 0, -12}, {20.6f, 3, -1});  // a wall across x = 20: a door gap at z = 0
    addBox(w.geometry, {20, 0, 1}, {20.6f, 3, 8});     // and an open gap at z 8..12
    ASSERT_TRUE(w.bake());
    NavMeshAgent& a = w.agent({-28, 0, 0});
    ASSERT_TRUE(a.SetDestination({28, 0, 0}));
    w.step(30);
    EXPECT_NEAR(a.transform().position().z, 0, 0.2f);  // straight for the door
    w.door({20.3f, 1, 0}, {0.6f, 2, 2});
    w.step(30);
    EXPECT_GT(a.transform().position().z, 0.15f);  // within half a second it heads for the other gap
    walk(w, a, 20);
    EXPECT_LT(glm::distance(ground(a.transform().position()), Vec2(28, 0)), 0.3f);
}

TEST(NavDoor, TurnedDoorCutsAlongItsOwnAxes) {
    for (float yaw : {0.0f, 90.0f, 45.0f}) {
        SCOPED_TRACE(yaw);
        NavWorld w;
        addFloor(w.geometry, -8, 8, -8, 8);
        ASSERT_TRUE(w.bake());
        NavMeshObstacle& d = w.door({0, 1, 0}, {8, 2, 0.2f}, yaw);  // long along its local x
        w.step();
        const Vec3 along = d.transform().right() * 3.0f;
        const Vec3 across = d.transform().forward() * 3.0f;
        EXPECT_FALSE(w.onMesh(along, 0.2f));
        EXPECT_FALSE(w.onMesh(-along, 0.2f));
        if (yaw != 45) {  // a door at an angle cuts the square round it
            EXPECT_TRUE(w.onMesh(across, 0.2f));
            EXPECT_TRUE(w.onMesh(-across, 0.2f));
        }
        d.setEnabled(false);
        w.step();
        EXPECT_TRUE(w.onMesh(along, 0.2f));
    }
}

TEST(NavDoor, DoorShutBeforeTheBakeAndMovedLater) {
    NavWorld w;
    addFloor(w.geometry, -8, 8, -8, 8);
    NavMeshObstacle& d = w.door({0, 1, 0}, {2, 2, 2});  // exists before the level's bake
    ASSERT_TRUE(w.bake());
    EXPECT_FALSE(w.onMesh({0, 0, 0}, 0.5f));
    d.transform().setPosition({4, 1, 4});  // a sliding gate
    w.step();
    EXPECT_TRUE(w.onMesh({0, 0, 0}, 0.2f));
    EXPECT_FALSE(w.onMesh({4, 0, 4}, 0.5f));
}

TEST(NavDebug, DrawsPolygonEdgesAndFollowsDoors) {
    NavWorld w;
    std::vector<DebugLine> lines;
    w.nav->debugLines(lines);
    EXPECT_TRUE(lines.empty());  // no mesh yet
    addFloor(w.geometry, -8, 8, -8, 8);
    ASSERT_TRUE(w.bake());
    w.nav->debugLines(lines);
    ASSERT_FALSE(lines.empty());
    for (const DebugLine& l : lines) EXPECT_LT(std::fabs(l.from.y), 0.3f);
    const size_t open = lines.size();
    w.door({0, 1, 0}, {2, 2, 2});
    w.step();
    lines.clear();
    w.nav->debugLines(lines);
    EXPECT_GT(lines.size(), open);  // the hole adds edges round it
}
