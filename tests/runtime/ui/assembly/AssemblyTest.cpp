// Input and UI in the full headless engine: services in frame order, bindings into other components.
#include <gtest/gtest.h>

#include "runtime/render/Overlay.h"
#include "runtime/ui/Controls.h"
#include "support/Touch.h"
#include "support/World.h"

using namespace lt;

TEST(UiInTheEngine, ATapClicksAndItsBindingsReachOtherComponents) {
    test::World w;
    // One tap on "go" has two effects, a tap of Space and a call on the button of "other", so it
    // tests both a service and another component.
    ASSERT_TRUE(w.load(std::string_view(R"({"objects": [{"id": "canvas", "components": [{"type": "Canvas"}], "children": [
      {"id": "go", "components": [{"type": "RectTransform", "sizeDelta": [300, 150]}, {"type": "Image"},
        {"type": "Button", "onClick": [{"key": "Space", "mode": "tap"},
                                       {"target": "#other", "component": "Button", "call": "SetInteractable", "arg": false}]}]},
      {"id": "other", "position": [0, -300, 0], "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]}]})")));
    w.step();
    auto* input = w.engine().service<Input>();
    ASSERT_NE(input, nullptr);
    ASSERT_NE(w.engine().service<Overlay>(), nullptr);
    EXPECT_EQ(w.engine().service<Overlay>()->queue().items().size(), 2u);

    test::Fingers f(w.engine());
    // The press is only queued here, so the touch counts from the next step.
    const int finger = f.press(*w.obj("go"));
    w.step();
    EXPECT_EQ(input->touchCount(), 1);
    f.release(finger);
    // The click fires in the frame that handles the lift, so both bindings must show after this
    // one step.
    w.step();
    EXPECT_TRUE(input->getKeyDown("Space"));
    EXPECT_FALSE(w.get<Button>("other")->interactable);
    // The lifted finger can still be looked up in that frame.
    EXPECT_EQ(input->findTouch(finger)->phase, TouchPhase::Ended);
}
