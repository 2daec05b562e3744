// Levels from JSON through the whole engine: the navmesh baked from the level's colliders when the
// level is entered, the "navigation" settings section, and door areas left out of the bake.
#include <gtest/gtest.h>

#include "runtime/nav/NavMeshAgent.h"
#include "runtime/nav/NavService.h"
#include "support/World.h"

using namespace lt;
using namespace lt::test;

namespace {

// A 20 × 10 m yard split by a wall along x = 0 with a 2 m gate gap at z = 0, and an agent whose
// origin sits in the middle of its 2 m body on the west side.
Json yard(const std::string& gate, const std::string& settings = "{}") {
    return Json::parse(R"({"settings": {"navigation": )" + settings + R"(},
      "objects": [
        {"id": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 10]}]},
        {"id": "wallS", "position": [0, 1.5, -3], "components": [{"type": "BoxCollider", "size": [0.6, 3, 4]}]},
        {"id": "wallN", "position": [0, 1.5, 3], "components": [{"type": "BoxCollider", "size": [0.6, 3, 4]}]},
        )" + gate + R"(
        {"id": "enemy", "position": [-6, 1, 0],
         "components": [{"type": "NavMeshAgent", "baseOffset": 1, "speed": 4, "stoppingDistance": 0.5}]}
      ]})");
}

const char* kGate = R"({"id": "gate", "position": [0, 1.5, 0],
    "components": [{"type": "BoxCollider", "size": [0.4, 3, 2]}, {"type": "NavMeshObstacle", "size": [0.4, 3, 2]}]},)";

float walkTo(World& w, NavMeshAgent& a, Vec3 target, float seconds) {
    EXPECT_TRUE(a.SetDestination(target));
    w.stepSeconds(seconds);
    const Vec3 p = a.transform().position();
    return glm::distance(Vec2(p.x, p.z), Vec2(target.x, target.z));
}

}  // namespace

TEST(NavLevel, AgentsWalkTheMeshBakedFromTheLevelsColliders) {
    World w;
    ASSERT_TRUE(w.load(yard("")));
    auto* a = w.get<NavMeshAgent>("enemy");
    ASSERT_TRUE(a && a->isOnNavMesh());
    EXPECT_NEAR(a->transform().position().y, 1.0f, 0.03f);
    w.step();
    EXPECT_LT(walkTo(w, *a, {6, 0, 2}, 6), 0.7f);
    EXPECT_NEAR(a->transform().position().y, 1.0f, 0.03f);
    EXPECT_LE(a->remainingDistance(), a->stoppingDistance + 0.1f);
}

TEST(NavLevel, AnAgentsOwnColliderIsNotBakedAsAnObstacle) {
    World w;
    Json level = yard("");
    level["objects"].back()["components"].push_back({{"type", "CapsuleCollider"}, {"radius", 0.5}, {"height", 2}});
    ASSERT_TRUE(w.load(level));
    const NavService* nav = w.engine().service<NavService>();
    Vec3 hit;
    EXPECT_TRUE(nav->nearestPoint({-6, 0, 0}, 0.3f, hit));  // no hole where the enemy stood at the bake
    auto* a = w.get<NavMeshAgent>("enemy");
    EXPECT_NEAR(a->transform().position().x, -6, 0.05f);
}

TEST(NavLevel, ShutGateIsLeftOutOfTheBakeAndOpensWhenHidden) {
    World w;
    ASSERT_TRUE(w.load(yard(kGate)));
    auto* a = w.get<NavMeshAgent>("enemy");
    ASSERT_TRUE(a);
    w.step();
    EXPECT_GT(walkTo(w, *a, {6, 0, 0}, 5), 5.0f);  // the gate holds it on the west side
    EXPECT_LT(a->transform().position().x, 0);
    w.obj("gate")->setActive(false);  // opened: its colliders were never baked, so the way is free
    w.stepSeconds(5);
    EXPECT_LT(glm::distance(Vec2(a->transform().position().x, a->transform().position().z), Vec2(6, 0)), 0.7f);
}

TEST(NavLevel, NonCarvingObstacleIsBakedLikeAWall) {
    World w;
    std::string gate = kGate;
    gate.replace(gate.find("\"size\": [0.4, 3, 2]}]"), 21, "\"size\": [0.4, 3, 2], \"carve\": false}]");
    ASSERT_TRUE(w.load(yard(gate)));
    auto* a = w.get<NavMeshAgent>("enemy");
    w.step();
    w.obj("gate")->setActive(false);  // nothing changes in play: it is part of the static bake
    EXPECT_GT(walkTo(w, *a, {6, 0, 0}, 5), 5.0f);
}

TEST(NavLevel, SettingsSectionIsCheckedAndApplied) {
    {
        World w;
        std::vector<LevelError> errors;
        EXPECT_FALSE(w.load(yard("", R"({"agentRadius": -1, "cellSize": "fine", "agentSpeed": 3, "tileSize": 32.5})"), &errors));
        std::vector<std::string> got;
        for (const auto& e : errors) got.push_back(e.pointer + ": " + e.message);
        ASSERT_EQ(got.size(), 4u) << ::testing::PrintToString(got);
        auto has = [&](const std::string& ptr, const std::string& text) {
            for (const auto& g : got)
                if (g.rfind(ptr + ":", 0) == 0 && g.find(text) != std::string::npos) return true;
            return false;
        };
        EXPECT_TRUE(has("/settings/navigation/agentRadius", "a number from 0.05 to 10, found -1"));
        EXPECT_TRUE(has("/settings/navigation/cellSize", "found \"fine\""));
        EXPECT_TRUE(has("/settings/navigation/agentSpeed", "valid: agentRadius"));
        EXPECT_TRUE(has("/settings/navigation/tileSize", "a whole number"));
    }
    World w;
    ASSERT_TRUE(w.load(yard("", R"({"agentRadius": 1.2, "cellSize": 0.25})")));
    const NavService* nav = w.engine().service<NavService>();
    ASSERT_TRUE(nav && nav->navMesh());
    EXPECT_FLOAT_EQ(nav->navMesh()->settings().agentRadius, 1.2f);
    Vec3 hit;
    EXPECT_FALSE(nav->nearestPoint({-1.0f, 0, -3}, 0.3f, hit));  // 0.7 m from the wall: too close for a 1.2 m radius
    // The next level without the section bakes with the defaults again.
    ASSERT_TRUE(w.load(yard("")));
    EXPECT_FLOAT_EQ(w.engine().service<NavService>()->navMesh()->settings().agentRadius, 0.5f);
}

TEST(NavLevel, AgentsOnTheNextLevelAndLateOnesJoinTheCrowd) {
    World w;
    ASSERT_TRUE(w.load(yard("")));
    GameObject& keeper = w.scene().createObject("keeper");  // survives the switch below
    keeper.dontDestroyOnLoad();
    keeper.transform().setPosition({-6, 0, 3});
    auto& k = keeper.addComponent<NavMeshAgent>();
    ASSERT_TRUE(w.load(yard("")));  // the old level's agents and mesh go; the new ones work
    auto* a = w.get<NavMeshAgent>("enemy");
    ASSERT_TRUE(a && a->isOnNavMesh());
    EXPECT_TRUE(k.isOnNavMesh());  // placed again on the new mesh
    GameObject& late = w.scene().createObject("late");
    late.transform().setPosition({6, 0, 3});
    auto& b = late.addComponent<NavMeshAgent>();
    EXPECT_TRUE(b.isOnNavMesh());
    w.step();
    EXPECT_LT(walkTo(w, b, {-6, 0, -3}, 6), 0.5f);
    EXPECT_LT(walkTo(w, k, {6, 0, -3}, 6), 0.5f);
}
