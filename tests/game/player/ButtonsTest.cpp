// The small on-screen buttons, pressed through the real UI: held flags, the held value, latches and
// the settings panel.
#include <gtest/gtest.h>

#include "game/GameLevel.h"
#include "game/player/CheckButtonPress.h"
#include "game/player/MobileButtonHandler.h"
#include "game/player/UIElements.h"
#include "game/player/UIShootHandler.h"
#include "runtime/input/Input.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;
using test::component;
using test::Json;
using test::object;

namespace {

// Presses small on-screen buttons in a scene built from JSON and checks the flags and values their
// components keep. call() describes one event target, and heldButton() uses it to wire a button's
// down and up events to a component on the same object. SetUp puts these into a level, and press()
// and release() then drive them through the input service, a frame at a time. The finger number
// that press() returns has to be handed to release() to lift that same finger.
Json call(const std::string& id, const std::string& type, const std::string& op) {
    return {{"target", "#" + id}, {"component", type}, {"call", op}};
}

/// A button at canvas position `x` whose pointer-down and pointer-up reach `type` on the same object.
Json heldButton(const std::string& id, float x, const std::string& type, Json fields = Json::object()) {
    return object(id,
                  {component("RectTransform", {{"sizeDelta", {150, 150}}}), component("Image"),
                   component("Button", {{"onPointerDown", {call(id, type, "OnPointerDown")}}, {"onPointerUp", {call(id, type, "OnPointerUp")}}}),
                   component(type, fields)},
                  {{"position", {x, 0, 0}}});
}

struct Buttons : ::testing::Test {
    World w;
    void SetUp() override {
        // The buttons are 150 wide and their positions at least 300 apart, so they do not overlap
        // and a press reaches just the one meant. "interact" listens to the completed click, the
        // other two to down and up separately.
        Json canvas = object("canvas", {component("Canvas")},
                             {{"children",
                               {heldButton("use", -600, "UIShootHandler"), heldButton("dir", -300, "MobileButtonHandler", {{"direction", -1}}),
                                object("interact", {component("RectTransform", {{"sizeDelta", {150, 150}}}), component("Image"),
                                                    component("Button", {{"onClick", {call("interact", "CheckButtonPress", "Interact")}}}),
                                                    component("CheckButtonPress")},
                                       {{"position", {300, 0, 0}}})}}});
        Json panel = object("panel", Json::array(), {{"active", false}});
        Json ui = object("ui", {component("UIElements", {{"settings", "#panel"}})});
        ASSERT_TRUE(w.load(test::level({canvas, panel, ui})));
        w.step();
    }
    // The driver chooses the finger and reports failure with a negative number and a message. The
    // check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    int press(const char* id) {
        std::string error;
        const int finger = w.engine().service<Input>()->controlDriver()->press(*w.obj(id), error);
        EXPECT_GE(finger, 0) << error;
        w.step();
        return finger;
    }
    void release(int finger) {
        w.engine().service<Input>()->queueFingerUp(finger);
        w.step();
    }
};

}  // namespace

TEST_F(Buttons, TheUseButtonLogsOncePerPressAndTheFirstLiftClearsIt) {
    auto* use = w.get<UIShootHandler>("use");
    int a = press("use");
    w.step(10);
    EXPECT_TRUE(use->isPressed);
    // Still one entry after ten more held frames: the press is logged, not the holding.
    EXPECT_EQ(w.log().count("isPressed"), 1);
    int b = press("use");  // a second finger on the same button
    EXPECT_EQ(w.log().count("isPressed"), 2);
    release(a);
    // The flag is a plain on/off state and not a count of fingers, so any lift clears it.
    EXPECT_FALSE(use->isPressed);  // although the second finger still holds it
    release(b);
    EXPECT_FALSE(use->isPressed);
}

TEST_F(Buttons, AHeldValueButtonReadsItsDirectionOnlyWhileHeld) {
    auto* dir = w.get<MobileButtonHandler>("dir");
    const int f = press("dir");
    // -1 is the "direction" that SetUp gave this button; lifting puts the value back to 0.
    EXPECT_EQ(dir->buttonPressed, -1);
    release(f);
    EXPECT_EQ(dir->buttonPressed, 0);
}

TEST_F(Buttons, TheInteractLatchIsSetByThePressAndForgottenWhenNothingTakesIt) {
    // Down for one frame, then up. The latch must outlast the frame of the lift, yet be gone
    // within the next five.
    release(press("interact"));
    EXPECT_TRUE(w.get<CheckButtonPress>("interact")->isInteract);
    w.step(5);
    EXPECT_FALSE(w.get<CheckButtonPress>("interact")->isInteract);
}

TEST_F(Buttons, TheSettingsPanelOpensAndCloses) {
    auto* ui = w.get<UIElements>("ui");
    // Called directly, without a button. No frame is stepped before the checks, so the panel has
    // to switch within the call itself.
    ui->Settings();
    EXPECT_TRUE(w.obj("panel")->activeSelf());
    ui->Back();
    EXPECT_FALSE(w.obj("panel")->activeSelf());
}
