// Walking and falling through a real character controller on a floor, and the speed zone.
#include <gtest/gtest.h>

#include "game/GameLevel.h"
#include "game/interaction/PlayerAudioManager.h"
#include "game/player/PlayerMovementMobile.h"
#include "runtime/ui/Controls.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;
using test::component;
using test::Json;
using test::object;

namespace {

// Walks a character over a small floor and off its edge, checking its fall, direction, speed and
// walking flag frame by frame. walkLevel() describes the scene, and Walk loads it and lets the
// body settle before a test begins. Tests write the joystick's fields directly, step frames of
// 1/60 s, and then read the movement component, the footstep flag and the body's position.
constexpr float kDt = 1.0f / 60.0f;

/// A 4 m × 40 m floor (x −2…2) on layer "Ground", the player standing on it at the origin facing +x
/// (yaw 90), a joystick, the footstep flag, and a speed zone 10 m ahead along z.
std::vector<Json> walkLevel() {
    // The floor is 1 m thick and centred at y = -0.5, so its top is at y = 0. The feet sit 1 m
    // below the player's 1.05, that is 0.05 m above it. The zone covers z from 8.5 to 11.5, well
    // away from the starting point.
    return {
        object("floor", {component("BoxCollider", {{"size", {4, 1, 40}}})}, {{"layer", "Ground"}, {"position", {0, -0.5, 0}}}),
        object("player",
               {component("CharacterController"),
                component("PlayerMovementMobile", {{"controller", test::ref("player", "CharacterController")},
                                                   {"groundCheck", "#feet"},
                                                   {"groundMask", {"Ground"}}})},
               {{"tag", "Player"}, {"position", {0, 1.05, 0}}, {"rotation", {0, 90, 0}},
                {"children", {object("feet", Json::array(), {{"position", {0, -1, 0}}})}}}),
        object("stick", {component("Joystick")}),
        object("steps", {component("PlayerAudioManager")}),
        object("slowZone", {component("playerSpeedCtr", {{"playerSpeed", 3}}), component("BoxCollider", {{"isTrigger", true}, {"size", {3, 3, 3}}})},
               {{"position", {0, 1, 10}}}),
    };
}

struct Walk : ::testing::Test {
    World w;
    PlayerMovementMobile* move = nullptr;
    void SetUp() override {
        ASSERT_TRUE(w.load(test::level(walkLevel())));
        w.step(5);  // settle onto the floor
        move = w.get<PlayerMovementMobile>("player");
    }
    // The values stay until they are set again, so one call keeps the body walking through all the
    // frames that follow.
    void stick(float h, float v) {
        auto* j = w.get<Joystick>("stick");
        j->Horizontal = h;
        j->Vertical = v;
    }
    Vec3 pos() { return w.obj("player")->transform().position(); }
};

}  // namespace

TEST_F(Walk, OnTheGroundEachFramePressesDownAndOffALedgeGravityAccumulates) {
    ASSERT_TRUE(move->isGrounded);
    // On the ground the fall speed restarts from -2 each frame and then gains one frame of
    // gravity, so it stays constant instead of building up.
    EXPECT_NEAR(move->velocity.y, -2 + move->gravity * kDt, 1e-4f);
    stick(0, 1);  // walk forward, that is along +x, off the floor's edge at x = 2
    float lastVy = move->velocity.y;
    int fallingFrames = 0;
    // At speed 12 the edge, 2 m away, is reached in about 10 of the 90 frames, which leaves over a
    // second of falling.
    for (int frame = 0; frame < 90; ++frame) {
        w.step();
        if (move->isGrounded) {
            EXPECT_NEAR(move->velocity.y, -2 + move->gravity * kDt, 1e-4f) << frame;
        } else {
            // In the air nothing resets the speed: each frame adds to the last one, beginning with
            // the value held on the ground.
            EXPECT_NEAR(move->velocity.y, lastVy + move->gravity * kDt, 1e-4f) << frame;
            ++fallingFrames;
        }
        lastVy = move->velocity.y;
    }
    // Makes sure the airborne branch really ran; a body that never left the floor would pass the
    // loop.
    EXPECT_GT(fallingFrames, 30);
    EXPECT_LT(move->velocity.y, -8);
    EXPECT_LT(pos().y, -2);
}

TEST_F(Walk, TheJoystickMovesAlongTheBodysYawAndOnlyForwardOrRightCountsAsWalking) {
    struct Case {
        float h, v;
        Vec3 direction;  // world, for a body facing +x
        bool walking;
    };
    // With yaw 90 forward is +x and right is -z. Backward and left move the body just as far but
    // leave the walking flag off.
    const Case cases[] = {
        {0, 0.5f, {1, 0, 0}, true},
        {0, -0.5f, {-1, 0, 0}, false},
        {0.5f, 0, {0, 0, -1}, true},
        {-0.5f, 0, {0, 0, 1}, false},
    };
    for (const Case& c : cases) {
        // A new world for each case, so neither the position nor the walking flag carries over
        // from the one before.
        World fresh;
        ASSERT_TRUE(fresh.load(test::level(walkLevel())));
        fresh.step(5);
        auto* j = fresh.get<Joystick>("stick");
        j->Horizontal = c.h;
        j->Vertical = c.v;
        const Vec3 from = fresh.obj("player")->transform().position();
        fresh.step(6);  // 0.1 s at half of speed 12: 0.6 m
        const Vec3 moved = fresh.obj("player")->transform().position() - from;
        // Height is dropped so that settling onto the floor does not count towards the distance.
        const Vec3 flat{moved.x, 0, moved.z};
        EXPECT_NEAR(glm::length(flat), 0.6f, 0.02f) << c.h << "," << c.v;
        // Both vectors have length 1, so 0.999 allows a deviation of about 2.5 degrees.
        EXPECT_GT(glm::dot(glm::normalize(flat), c.direction), 0.999f) << c.h << "," << c.v;
        EXPECT_EQ(fresh.get<PlayerAudioManager>("steps")->isWalking, c.walking) << c.h << "," << c.v;
    }
}

TEST_F(Walk, ASpeedZoneSetsTheSpeedAndLeavingKeepsIt) {
    w.obj("player")->transform().setPosition({0, 1.05f, 10});
    w.step(3);
    EXPECT_EQ(move->speed, 3);
    // Back outside the zone, the speed must still be 3: entering sets it and leaving restores
    // nothing.
    w.obj("player")->transform().setPosition({0, 1.05f, 0});
    w.step(3);
    EXPECT_EQ(move->speed, 3);
}

TEST_F(Walk, SwitchedOffItTouchesNothing) {
    move->isPlayerMovementDisable = true;
    // The body stands on the floor, so a running ground check would turn this to true; that it
    // stays false shows the check was skipped.
    move->isGrounded = false;
    w.get<PlayerAudioManager>("steps")->isWalking = true;
    stick(0, 1);
    const Vec3 from = pos();
    w.step(10);
    EXPECT_FALSE(move->isGrounded);
    EXPECT_TRUE(w.get<PlayerAudioManager>("steps")->isWalking);
    // Compared exactly: neither the joystick nor the downward press may shift the body at all.
    EXPECT_EQ(pos(), from);
}
