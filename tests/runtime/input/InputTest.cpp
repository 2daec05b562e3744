// The input service: touch phases and deltas, keys, axes and the SDL event conversion.
#include <gtest/gtest.h>

#include <SDL.h>

#include "runtime/core/Engine.h"
#include "runtime/input/Input.h"

using namespace lt;

namespace {

struct InputFixture : ::testing::Test {
    Engine engine;
    Input& input = engine.addService(std::make_unique<Input>());
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(1.0f / 60.0f);
    }
    TouchPhase phaseOf(int finger) const {
        const Touch* t = input.findTouch(finger);
        EXPECT_NE(t, nullptr) << "finger " << finger;
        return t ? t->phase : TouchPhase::Canceled;
    }
};

}  // namespace

TEST_F(InputFixture, TouchGoesThroughItsPhasesWithDeltas) {
    input.queueFingerDown(3, {100, 200});
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).fingerId, 3);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.getTouch(0).position, Vec2(100, 200));
    frame();
    EXPECT_EQ(phaseOf(3), TouchPhase::Stationary);
    input.queueFingerMove(3, {110, 190});
    input.queueFingerMove(3, {130, 180});  // two moves in one frame add up
    frame();
    EXPECT_EQ(phaseOf(3), TouchPhase::Moved);
    EXPECT_EQ(input.findTouch(3)->deltaPosition, Vec2(30, -20));
    frame();
    EXPECT_EQ(input.findTouch(3)->deltaPosition, Vec2(0, 0));
    input.queueFingerUp(3);
    frame();
    EXPECT_EQ(phaseOf(3), TouchPhase::Ended);
    EXPECT_EQ(input.findTouch(3)->position, Vec2(130, 180));  // an up without a position keeps the last one
    frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputFixture, EveryChangeIsSeenForAFrame) {
    // A finger down and up in one frame: Began now, Ended next frame; a second finger keeps its order.
    input.queueFingerDown(1, {10, 10});
    input.queueFingerDown(2, {20, 20});
    input.queueFingerUp(1);
    input.queueFingerDown(1, {15, 15});  // comes after the deferred up, so it waits too
    frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(0).fingerId, 1);
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.getTouch(1).fingerId, 2);
    frame();
    EXPECT_EQ(phaseOf(1), TouchPhase::Ended);
    frame();
    EXPECT_EQ(phaseOf(1), TouchPhase::Began);
    EXPECT_EQ(input.findTouch(1)->position, Vec2(15, 15));

    // A key pressed and released in one frame is down for exactly one frame.
    ASSERT_TRUE(input.queueKey("space", true));
    ASSERT_TRUE(input.queueKey("Space", false));
    frame();
    EXPECT_TRUE(input.getKeyDown("Space"));
    EXPECT_TRUE(input.getKey("Space"));
    frame();
    EXPECT_FALSE(input.getKey("Space"));
    EXPECT_TRUE(input.getKeyUp("Space"));
    frame();
    EXPECT_FALSE(input.getKeyUp("Space"));
}

TEST_F(InputFixture, ReleasedAndBlockedFingersReadAsCancelledOnceThenStayHiddenUntilTheyLift) {
    input.queueFingerDown(1, {10, 10});
    input.queueFingerDown(2, {20, 20});
    frame();
    input.releaseFingers();  // outside the input stages: the release shows at the next frame
    EXPECT_EQ(phaseOf(1), TouchPhase::Began);
    input.queueFingerMove(2, {30, 30});
    frame();
    EXPECT_EQ(phaseOf(1), TouchPhase::Canceled);
    EXPECT_EQ(phaseOf(2), TouchPhase::Canceled);
    input.queueFingerMove(2, {40, 40});
    frame();
    EXPECT_EQ(input.touchCount(), 0) << "released fingers stay hidden while they are down";
    EXPECT_EQ(input.rawTouches().size(), 2u);
    EXPECT_NE(input.findRawTouch(2), nullptr);

    // While blocked, a new finger is never the game's, not even after the block has gone.
    input.setTouchesBlocked(true);
    input.queueFingerDown(3, {50, 50});
    frame();
    input.setTouchesBlocked(false);
    input.queueFingerMove(3, {60, 60});
    frame();
    EXPECT_EQ(input.findTouch(3), nullptr);
    // Fingers that lift are given back: the same ids going down again are seen as new fingers.
    input.queueFingerUp(1);
    input.queueFingerUp(2);
    input.queueFingerUp(3);
    frame();
    EXPECT_EQ(input.touchCount(), 0);
    frame();
    input.queueFingerDown(1, {10, 10});
    input.queueFingerDown(3, {50, 50});
    frame();
    EXPECT_EQ(phaseOf(1), TouchPhase::Began);
    EXPECT_EQ(phaseOf(3), TouchPhase::Began);

    // A block that begins releases the fingers down at that moment.
    input.setTouchesBlocked(true);
    frame();
    EXPECT_EQ(phaseOf(1), TouchPhase::Canceled);
    EXPECT_EQ(phaseOf(3), TouchPhase::Canceled);
    frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputFixture, KeysHeldAndVirtual) {
    EXPECT_EQ(Input::keyCode("left shift"), Input::keyCode("Left Shift"));
    EXPECT_EQ(Input::keyCode("NoSuchKey"), -1);
    EXPECT_FALSE(input.queueKey("NoSuchKey", true));
    EXPECT_EQ(Input::keyName(Input::keyCode("e")), "E");

    input.queueKey("E", true);
    frame();
    EXPECT_TRUE(input.getKeyDown("E"));
    frame(3);
    EXPECT_TRUE(input.getKey("E"));
    EXPECT_FALSE(input.getKeyDown("E"));

    // A virtual key lasts for the frame it was asserted in.
    input.holdKey(Input::keyCode("Q"));
    EXPECT_TRUE(input.getKeyDown("Q"));
    frame();
    EXPECT_FALSE(input.getKey("Q"));
    EXPECT_TRUE(input.getKeyUp("Q"));
}

TEST_F(InputFixture, AxesSmoothKeysAndAddFeeds) {
    input.queueKey("D", true);
    frame(10);  // 10/60 s at 3 per second
    EXPECT_FLOAT_EQ(input.getAxisRaw("Horizontal"), 1.0f);
    EXPECT_NEAR(input.getAxis("Horizontal"), 0.5f, 1e-4);
    frame(30);
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 1.0f);
    // Reversing starts from rest.
    input.queueKey("D", false);
    input.queueKey("Left", true);
    frame();
    EXPECT_NEAR(input.getAxis("Horizontal"), -0.05f, 1e-4);
    input.queueKey("Left", false);
    frame(2);
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0.0f);  // gravity brings it back

    // Controls feed axes unsmoothed, summed and clamped; the feed lasts one frame.
    input.queueKey("W", true);
    frame();
    input.feedAxis("Vertical", 0.9f);
    EXPECT_FLOAT_EQ(input.getAxisRaw("Vertical"), 1.0f);
    EXPECT_NEAR(input.getAxis("Vertical"), 0.95f, 1e-4);
    input.feedAxis("Throttle", -0.4f);
    input.feedAxis("Throttle", -0.4f);
    EXPECT_FLOAT_EQ(input.getAxis("Throttle"), -0.8f);
    frame();
    EXPECT_FLOAT_EQ(input.getAxis("Throttle"), 0.0f);
    EXPECT_FLOAT_EQ(input.getAxis("No such axis"), 0.0f);

    input.queuePointerMotion({12, -5});
    frame();
    EXPECT_FLOAT_EQ(input.getAxisRaw("Mouse X"), 1.2f);
    EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), -0.5f);
    frame();
    EXPECT_FLOAT_EQ(input.getAxisRaw("Mouse X"), 0.0f);
}

TEST_F(InputFixture, SdlEventsArriveOnceWithYUp) {
    input.setScreenSize(800, 600);
    SDL_Event e{};
    // The left mouse button is one finger, flipped to y up.
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 50;
    input.handleEvent(e);
    // SDL's finger copy of that mouse press is dropped.
    SDL_Event copy{};
    copy.type = SDL_FINGERDOWN;
    copy.tfinger.touchId = SDL_MOUSE_TOUCHID;
    input.handleEvent(copy);
    frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).position, Vec2(100, 550));

    // A real touch (normalised coordinates) and the mouse copy SDL makes of it.
    SDL_Event touch{};
    touch.type = SDL_FINGERDOWN;
    touch.tfinger.touchId = 7;
    touch.tfinger.fingerId = 42;
    touch.tfinger.x = 0.75f;
    touch.tfinger.y = 0.25f;
    input.handleEvent(touch);
    SDL_Event mouseCopy{};
    mouseCopy.type = SDL_MOUSEBUTTONDOWN;
    mouseCopy.button.which = SDL_TOUCH_MOUSEID;
    mouseCopy.button.button = SDL_BUTTON_LEFT;
    input.handleEvent(mouseCopy);
    frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(1).fingerId, 1);  // the smallest free id
    EXPECT_EQ(input.getTouch(1).position, Vec2(600, 450));

    touch.type = SDL_FINGERUP;
    input.handleEvent(touch);
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_E;
    e.key.repeat = 1;  // key repeats are not presses
    input.handleEvent(e);
    frame();
    EXPECT_EQ(phaseOf(1), TouchPhase::Ended);
    EXPECT_FALSE(input.getKey("E"));

    // Losing focus lets go of every finger (cancelled: no click) and every key held.
    touch.type = SDL_FINGERDOWN;
    input.handleEvent(touch);
    e.key.repeat = 0;
    input.handleEvent(e);
    frame();
    ASSERT_TRUE(input.getKey("E"));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.handleEvent(focus);
    frame();
    EXPECT_EQ(phaseOf(0), TouchPhase::Canceled);
    EXPECT_EQ(phaseOf(1), TouchPhase::Canceled);
    EXPECT_FALSE(input.getKey("E"));
    touch.type = SDL_FINGERUP;  // the lift that arrives after the focus came back is no news
    input.handleEvent(touch);
    frame(2);
    EXPECT_EQ(input.touchCount(), 0);
}
