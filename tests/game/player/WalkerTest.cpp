// The keyboard physics walker on a real rigid body.
#include <gtest/gtest.h>

#include "game/GameLevel.h"
#include "game/player/Player_Controller.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Rigidbody.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;
using test::component;
using test::Json;
using test::object;

namespace {

/// A walker on a floor (or floating when `floor` is false, without gravity), steered by a fixed
/// orientation object facing +z.
std::vector<Json> walkerLevel(bool floor) {
    std::vector<Json> objs = {
        object("orientation"),
        object("walker",
               {component("Rigidbody", {{"mass", 1}, {"useGravity", floor}}), component("CapsuleCollider"),
                component("Player_Controller", {{"moveSpeed", 7}, {"groundDrag", 5}, {"jumpForce", 6}, {"jumpCooldown", 0.5},
                                                {"airMultiplier", 0.4}, {"playerHeight", 2}, {"whatIsGround", {"Ground"}},
                                                {"orientation", "#orientation"}})},
               {{"position", {0, floor ? 1.0 : 20.0, 0}}}),
    };
    // The box is 1 high and centred at y = -0.5, so its top lies at 0; the walker's centre at 1
    // with a playerHeight of 2 reaches exactly down to it. Its layer is the one that whatIsGround
    // names.
    if (floor) objs.push_back(object("floor", {component("BoxCollider", {{"size", {50, 1, 50}}})}, {{"layer", "Ground"}, {"position", {0, -0.5, 0}}}));
    return objs;
}

}  // namespace

TEST(Walker, TheUpdateCapsTheHorizontalSpeedAndKeepsTheVertical) {
    World w;
    ASSERT_TRUE(w.load(test::level(walkerLevel(false))));
    w.step();
    auto* rb = w.get<Rigidbody>("walker");
    // The horizontal length is sqrt(36 + 64) = 10, over the moveSpeed of 7, so the cap scales x
    // and z by 0.7 to 4.2 and 5.6.
    rb->setVelocity({6, 2, 8});  // 10 m/s horizontally
    w.step();
    const Vec3 v = rb->velocity();
    EXPECT_NEAR(glm::length(Vec3(v.x, 0, v.z)), 7, 1e-3f);
    // An unchanged ratio of 0.75 shows both axes scaled together; clamping each axis on its own
    // would turn the direction.
    EXPECT_NEAR(v.x / v.z, 6.0f / 8.0f, 1e-3f);
    EXPECT_NEAR(v.y, 2, 1e-3f);
    EXPECT_EQ(rb->drag, 0);  // in the air
    EXPECT_TRUE(rb->freezeRotation);
}

TEST(Walker, DiagonalInputPushesAsHardAsStraightInput) {
    struct Case {
        std::vector<const char*> keys;
    };
    std::vector<float> speeds;
    for (const Case& c : {Case{{"W"}}, Case{{"W", "D"}}}) {
        World w;
        ASSERT_TRUE(w.load(test::level(walkerLevel(false))));
        w.step();
        for (const char* k : c.keys) w.engine().service<Input>()->queueKey(k, true);
        // At the moveSpeed cap both runs would read 7 whatever their push, so only a short run
        // compares the forces.
        w.step(3);
        speeds.push_back(glm::length(w.get<Rigidbody>("walker")->velocity()));
    }
    // Two walkers that did not move at all would also pass the equality below.
    EXPECT_GT(speeds[0], 0);
    EXPECT_NEAR(speeds[0], speeds[1], 1e-4f);
}

TEST(Walker, HoldingTheJumpKeyJumpsAgainOnceTheCooldownHasPassed) {
    World w;
    ASSERT_TRUE(w.load(test::level(walkerLevel(true))));
    w.step(30);
    auto* walker = w.get<Player_Controller>("walker");
    ASSERT_TRUE(walker->grounded);
    EXPECT_EQ(w.get<Rigidbody>("walker")->drag, 5);
    w.engine().service<Input>()->queueKey("Space", true);
    int jumps = 0;
    bool wasReady = walker->readyToJump;
    for (int frame = 0; frame < 240; ++frame) {
        w.step();
        // A jump is counted where readyToJump falls from true to false: true, false, false, true,
        // false counts two.
        if (wasReady && !walker->readyToJump) ++jumps;
        wasReady = walker->readyToJump;
    }
    // The key is not released during the loop, so the second jump shows the cooldown re-arming a
    // held key.
    EXPECT_GE(jumps, 2);
}
