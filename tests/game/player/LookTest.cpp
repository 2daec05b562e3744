// Touch look on a 1280-pixel-wide screen: the look finger's rules, the pitch clamp, the yaw.
#include <gtest/gtest.h>

#include "game/GameLevel.h"
#include "game/player/FirstPersonMobileController.h"
#include "game/player/PlayerCam.h"
#include "runtime/input/Input.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;
using test::component;
using test::Json;
using test::object;

namespace {

struct Look : ::testing::Test {
    World w;
    FirstPersonMobileController* look = nullptr;
    void SetUp() override {
        Json player = object("player", {component("FirstPersonMobileController", {{"cameraTransform", "#cam"}, {"cameraSensitivity", 6}})},
                             {{"tag", "Player"}, {"children", {object("cam")}}});
        ASSERT_TRUE(w.load(test::level({player})));
        w.step();
        look = w.get<FirstPersonMobileController>("player");
    }
    Input& input() { return *w.engine().service<Input>(); }
    float yaw() { return w.obj("player")->transform().localEulerAngles().y; }
    float camPitch() { return w.obj("cam")->transform().localEulerAngles().x; }
};

}  // namespace

TEST_F(Look, OnlyATouchStrictlyRightOfTheMiddleColumnBecomesTheLookFinger) {
    EXPECT_EQ(look->halfScreenWidth, 640);
    input().queueFingerDown(1, {640, 300});
    w.step();
    EXPECT_EQ(look->rightFingerId, -1);
    input().queueFingerDown(2, {641, 300});
    w.step();
    EXPECT_EQ(look->rightFingerId, 2);
}

TEST_F(Look, TheHalvesFollowTheWindowWhenItChangesItsSize) {
    // A phone turned upright, then a browser window made wider; an odd width loses its half pixel.
    struct Case {
        int width;
        float x;
        bool looks;
    };
    for (const Case k : {Case{720, 361, true}, Case{720, 360, false}, Case{1921, 960, false}, Case{1921, 961, true},
                         Case{1921, 700, false}}) {
        input().setScreenSize(k.width, 720);
        w.step();
        input().queueFingerDown(1, {k.x, 300});
        w.step();
        EXPECT_EQ(look->rightFingerId == 1, k.looks) << k.width << " wide, at " << k.x;
        input().queueFingerUp(1);
        w.step(2);
    }
}

TEST_F(Look, ASecondFingerIsIgnoredForItsWholeLifeEvenAfterTheFirstLifts) {
    input().queueFingerDown(1, {900, 300});
    input().queueFingerDown(2, {1000, 300});
    w.step();
    EXPECT_EQ(look->rightFingerId, 1);
    input().queueFingerMove(2, {1100, 300});
    w.step();
    EXPECT_NEAR(yaw(), 0, 1e-3f);
    input().queueFingerUp(1);
    w.step();
    EXPECT_EQ(look->rightFingerId, -1);
    input().queueFingerMove(2, {1200, 400});
    w.step();
    EXPECT_EQ(look->rightFingerId, -1);
    EXPECT_NEAR(yaw(), 0, 1e-3f);
    EXPECT_EQ(look->cameraPitch, 0);
}

TEST_F(Look, ADragTurnsByPixelsTimesSensitivityTimesFrameTimeAndThePitchStopsAtNinety) {
    input().queueFingerDown(1, {900, 300});
    w.step();
    input().queueFingerMove(1, {910, 300});  // 10 px right: 10 × 6 × 1/60 = 1°
    w.step();
    EXPECT_NEAR(yaw(), 1, 1e-3f);
    w.step();  // held still: no turn
    EXPECT_NEAR(yaw(), 1, 1e-3f);
    input().queueFingerMove(1, {910, 300 + 2000});  // far upward: the view tilts up to the limit
    w.step();
    EXPECT_FLOAT_EQ(look->cameraPitch, -90);
    input().queueFingerMove(1, {910, 300 - 4000});
    w.step();
    EXPECT_FLOAT_EQ(look->cameraPitch, 90);
    EXPECT_NEAR(camPitch(), 90, 0.01f);
    input().queueFingerMove(1, {910 + 100 * 60, 300 - 4000});  // 100 × 6° this frame: yaw has no limit
    w.step();
    EXPECT_NEAR(std::fmod(yaw(), 360.0f), std::fmod(1 + 600.0f, 360.0f), 0.05f);
    input().queueFingerUp(1);
    w.step();
    EXPECT_FLOAT_EQ(look->cameraPitch, 90);  // lifting stops the look where it was
    EXPECT_EQ(look->rightFingerId, -1);
}

// A finger flicked and lifted while it moved leaves its last drag behind; the next finger to take the
// look must not turn the view by it in the frame it goes down.
TEST_F(Look, ANewLookFingerStartsStillWhateverTheLastOneDidAsItLifted) {
    input().queueFingerDown(1, {900, 300});
    w.step();
    input().queueFingerMove(1, {960, 300});  // 60 px: 6 degrees
    w.step();
    input().queueFingerUp(1);                // lifted in the frame after the flick, no still frame
    w.step();
    const float after = yaw();
    EXPECT_NEAR(after, 6, 1e-3f);
    input().queueFingerDown(2, {900, 300});
    w.step();
    EXPECT_EQ(look->rightFingerId, 2);
    EXPECT_NEAR(yaw(), after, 1e-3f) << "the new finger has not moved yet";
    input().queueFingerMove(2, {910, 300});
    w.step();
    EXPECT_NEAR(yaw(), after + 1, 1e-3f);
}

TEST_F(Look, SwitchedOffItTouchesNothing) {
    look->isCamDisable = true;
    input().queueFingerDown(1, {900, 300});
    w.step();
    input().queueFingerMove(1, {1000, 500});
    w.step();
    EXPECT_EQ(look->rightFingerId, -1);
    EXPECT_EQ(look->cameraPitch, 0);
    EXPECT_NEAR(yaw(), 0, 1e-3f);
}

TEST(PointerLook, MouseMotionTurnsTheBodyAndTiltsTheViewWithinNinetyDegrees) {
    World w;
    Json eye = object("eye", {component("PlayerCam", {{"sensX", 30}, {"sensY", 30}, {"orientation", "#body"}})});
    ASSERT_TRUE(w.load(test::level({object("body"), eye})));
    w.step();
    Input& input = *w.engine().service<Input>();
    EXPECT_TRUE(input.cursorLocked());
    input.queuePointerMotion({25, 0});  // "Mouse X" 2.5 × 8 × 1/60 × 30 = 10°
    w.step();
    auto* cam = w.get<PlayerCam>("eye");
    EXPECT_NEAR(cam->yRotation, 10, 1e-3f);
    EXPECT_NEAR(w.obj("body")->transform().eulerAngles().y, 10, 1e-2f);
    input.queuePointerMotion({0, 5000});  // far up: the pitch stops at −90
    w.step();
    EXPECT_FLOAT_EQ(cam->xRotation, -90);
    EXPECT_NEAR(w.obj("body")->transform().eulerAngles().x, 0, 1e-3f);  // the body only turns
}
