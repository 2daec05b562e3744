// Getting on and off the bicycle with the key E, through the real zone and input.
#include <gtest/gtest.h>

#include "game/GameLevel.h"
#include "game/bicycle/Bicycle.h"
#include "game/bicycle/Riding.h"
#include "runtime/input/Input.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using namespace lt::test;

namespace {

Json at(float x, float y, float z) { return Json::array({x, y, z}); }

/// The walking player at the origin, the bicycle "cycle" (its drive switched off) inside a 4 m zone
/// at (0, 1, 10), the getting-off point beside it, the riding camera (shown while riding) and the walking
/// controls (shown while walking).
std::vector<Json> mountLevel() {
    return {
        object("player", {component("CharacterController")}, {{"tag", "Player"}, {"position", at(0, 1, 0)}}),
        object("cycle", {component("Bicycle", {{"enabled", false}})}, {{"position", at(0, 1, 10)}}),
        object("zone", {component("GetBicycle"), component("BoxCollider", {{"isTrigger", true}, {"size", {4, 4, 4}}})}, {{"position", at(0, 1, 10)}}),
        object("out", Json::array(), {{"position", at(3, 1, 14)}, {"rotation", at(0, 90, 0)}}),
        object("ridingCam", Json::array(), {{"active", false}}),
        object("walkControls"),
        object("manager", {component("InputManager", {{"cycle", "#cycle"}, {"disableObj", {"#ridingCam"}}, {"enableObj", {"#walkControls"}},
                                                      {"cycleNearOut", "#out"}, {"player", "#player"}}),}),
        object("crate", {component("Rigidbody", {{"isKinematic", true}}), component("BoxCollider", {{"size", {0.5, 0.5, 0.5}}})}, {{"position", at(20, 1, 0)}}),
    };
}

struct Mount : ::testing::Test {
    World w;
    void SetUp() override {
        ASSERT_TRUE(w.load(level(mountLevel())));
        w.step();
    }
    InputManager& im() { return *w.get<InputManager>("manager"); }
    void key(bool down) { w.engine().service<Input>()->queueKey("E", down); }
    /// E down for one frame, then up.
    void tapE() {
        key(true);
        w.step();
        key(false);
        w.step();
    }
    void walkTo(Vec3 p) {
        w.obj("player")->transform().setPosition(p);
        w.step(3);
    }
    bool riding() {
        return !w.obj("player")->activeSelf() && w.get<Bicycle>("cycle")->enabled() && w.obj("ridingCam")->activeSelf() &&
               !w.obj("walkControls")->activeSelf();
    }
    bool walking() {
        return w.obj("player")->activeSelf() && !w.get<Bicycle>("cycle")->enabled() && !w.obj("ridingCam")->activeSelf() &&
               w.obj("walkControls")->activeSelf();
    }
};

}  // namespace

TEST_F(Mount, AtTheBicycleEGetsOnAndEGetsOffBesideIt) {
    tapE();  // away from the bicycle: nothing
    EXPECT_TRUE(walking());

    walkTo({0, 1, 10});
    EXPECT_TRUE(im().isPlayerEntered);
    EXPECT_EQ(w.log().count("Player Entered"), 1);

    const Quat before = w.obj("cycle")->transform().localRotation();
    tapE();
    EXPECT_TRUE(riding());
    EXPECT_FALSE(im().playerOnBike);  // half a second later
    w.stepSeconds(0.3f);
    EXPECT_FALSE(im().playerOnBike);
    w.stepSeconds(0.3f);
    EXPECT_TRUE(im().playerOnBike);
    // One blend step of 0.1 toward the riding pose, not a gradual turn.
    const Quat expected = blendRotation(before, eulerToQuat({-10, -30, 0}), 0.1f);
    EXPECT_NEAR(glm::dot(w.obj("cycle")->transform().localRotation(), expected), 1, 1e-5f);
    w.stepSeconds(1);
    EXPECT_NEAR(glm::dot(w.obj("cycle")->transform().localRotation(), expected), 1, 1e-5f);

    tapE();
    EXPECT_TRUE(walking());
    EXPECT_FALSE(im().isPlayerEntered);
    const Transform& p = w.obj("player")->transform();
    EXPECT_NEAR(glm::distance(p.position(), Vec3{3, 1, 14}), 0, 1e-3f);
    EXPECT_NEAR(glm::dot(p.localRotation(), blendRotation(Quat(1, 0, 0, 0), eulerToQuat({0, 90, 0}), 0.1f)), 1, 1e-5f);
    EXPECT_TRUE(im().playerOnBike);
    w.stepSeconds(0.6f);
    EXPECT_FALSE(im().playerOnBike);

    // Back on needs a new entry into the zone.
    tapE();
    EXPECT_TRUE(walking());
    walkTo({0, 1, 0});
    walkTo({0, 1, 10});
    tapE();
    EXPECT_TRUE(riding());
}

TEST_F(Mount, HoldingEPastHalfASecondGetsOnAndStraightOffAgain) {
    walkTo({0, 1, 10});
    key(true);
    w.stepSeconds(0.4f);
    EXPECT_TRUE(riding());
    w.stepSeconds(0.2f);  // on at 0.5 s, and the held key gets off at once
    EXPECT_TRUE(walking());
    EXPECT_FALSE(im().isPlayerEntered);
    key(false);
    w.stepSeconds(1);
    EXPECT_FALSE(im().playerOnBike);
    EXPECT_TRUE(walking());
}

TEST_F(Mount, LeavingTheZoneTakesThePermissionAwayAndSoDoesAnyOtherCollider) {
    walkTo({0, 1, 10});
    walkTo({0, 1, 0});
    EXPECT_FALSE(im().isPlayerEntered) << "E far from the bicycle would put the player on it";
    tapE();
    EXPECT_TRUE(walking());
    walkTo({0, 1, 10});
    EXPECT_TRUE(im().isPlayerEntered);
    w.obj("crate")->transform().setPosition({0, 1, 10});
    w.step(3);
    EXPECT_FALSE(im().isPlayerEntered);
    tapE();
    EXPECT_TRUE(walking());
}

TEST(BlendRotation, TakesTheShorterWayAndStaysNormalised) {
    const Quat a = eulerToQuat({0, 10, 0});
    const Quat b = -eulerToQuat({0, 50, 0});  // the same rotation as +q
    const Quat half = blendRotation(a, b, 0.5f);
    EXPECT_NEAR(glm::length(half), 1, 1e-6f);
    EXPECT_NEAR(std::abs(glm::dot(half, eulerToQuat({0, 30, 0}))), 1, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(blendRotation(a, b, 1), b)), 1, 1e-6f);
}
