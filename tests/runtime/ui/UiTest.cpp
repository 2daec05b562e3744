// The UI: layout on a scaled canvas, finger capture by controls, bindings, joystick, slider, drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/ui/Canvas.h"
#include "runtime/ui/Controls.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/ModalPanel.h"
#include "support/Touch.h"

using namespace lt;
using lt::test::Probe;
using lt::test::UiWorld;

namespace {

// A 1280×720 canvas at scale 1 with a button (0,50)-(200,150) whose bindings go to #probe, a
// joystick (1000,100)-(1200,300), a slider (400,0)-(800,40) and a full-screen panel that starts hidden.
const char* kLevel = R"({"objects": [
  {"id": "probe", "components": [{"type": "Probe"}]},
  {"id": "canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [
    {"id": "button", "position": [100, 100, 0], "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [200, 100]},
      {"type": "Image"},
      {"type": "Button",
       "onClick": [{"target": "#probe", "component": "Probe", "call": "Hit"}],
       "onPointerDown": [{"target": "#probe", "component": "Probe", "call": "Down"}, {"key": "E", "mode": "hold"},
                         {"axis": "Vertical", "value": 0.5}],
       "onPointerUp": [{"target": "#probe", "component": "Probe", "call": "Up"}]}],
     "children": [{"id": "label", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "Text", "text": "Use", "raycastTarget": true}]}]},
    {"id": "stick", "position": [-180, 200, 0], "components": [
      {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [200, 200]},
      {"type": "Joystick", "deadZone": 0.2, "horizontalAxis": "Horizontal", "handle": "#knob"}],
     "children": [{"id": "knob", "components": [{"type": "RectTransform", "sizeDelta": [60, 60]}, {"type": "Image"}]}]},
    {"id": "slider", "position": [600, 20, 0], "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [400, 40]},
      {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 5, "fillRect": "#fill", "handleRect": "#handle",
       "onValueChanged": [{"target": "#probe", "component": "Probe", "call": "Take"}]}],
     "children": [{"id": "fill", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]},
      {"id": "handle", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [20, 0]}]}]},
    {"id": "panel", "active": false, "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [0, 0, 0, 0.8]}]}
  ]}
]})";

struct Controls : ::testing::Test {
    UiWorld w;
    Probe* probe = nullptr;
    void SetUp() override {
        w.load(kLevel);
        w.step();
        probe = w.get<Probe>("probe");
        ASSERT_NE(probe, nullptr);
    }
};

void expectRect(const UiRect& r, Vec2 min, Vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3);
    EXPECT_NEAR(r.min.y, min.y, 1e-3);
    EXPECT_NEAR(r.max.x, max.x, 1e-3);
    EXPECT_NEAR(r.max.y, max.y, 1e-3);
}

}  // namespace

TEST(CanvasScale, FollowsWidthHeightOrABlend) {
    struct Case {
        int w, h;
        float match;
        bool scale;
        float expected;
    };
    const Case cases[] = {
        {1920, 1080, 0.5f, true, 1.0f},   // the reference itself
        {960, 540, 0.0f, true, 0.5f},     // half size, either way
        {2400, 1080, 0.0f, true, 1.25f},  // a wide phone matched on width
        {2400, 1080, 1.0f, true, 1.0f},   // …and on height
        {3840, 540, 0.5f, true, 1.0f},    // twice as wide, half as tall: a log blend cancels out
        {3840, 540, 0.5f, false, 1.0f},   // constant pixel size
    };
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.matchWidthOrHeight = c.match;
        canvas.scaleWithScreenSize = c.scale;
        EXPECT_NEAR(canvas.scaleFactor(c.w, c.h), c.expected, 1e-5) << c.w << "x" << c.h << " match " << c.match;
    }
}

TEST(Layout, AnchorsPivotSizeAndScaleOnAScaledCanvas) {
    // Reference 640×360 on a 1280×720 window: two pixels per canvas unit.
    UiWorld w;
    w.load(R"({"objects": [{"id": "c", "components": [{"type": "Canvas", "referenceResolution": [640, 360]}], "children": [
      {"id": "corner", "position": [-10, -10, 0], "components": [
        {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [100, 50]}],
       "children": [{"id": "inner", "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [-10, -10]}]}]},
      {"id": "bar", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [0, 20]}]},
      {"id": "grown", "scale": [2, 0.5, 1], "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}]}]}]})");
    w.step();
    // Top-right corner, 10 units in: (530, 300)-(630, 350) units.
    expectRect(w.rect("corner"), {1060, 600}, {1260, 700});
    // Left half of the corner rect, 5 units smaller on each side.
    expectRect(w.rect("inner"), {1070, 610}, {1150, 690});
    // Stretched along the bottom.
    expectRect(w.rect("bar"), {0, 0}, {1280, 40});
    // Scaled about its pivot in the middle of the screen: the animator's scale tweens act like this.
    expectRect(w.rect("grown"), {440, 310}, {840, 410});
    // Moving the transform moves the rect (the anchored position is the local position).
    w.get<RectTransform>("grown")->setAnchoredPosition({10, 0});
    expectRect(w.rect("grown"), {460, 310}, {860, 410});
    // Hidden objects have no rect.
    w.obj("corner")->setActive(false);
    UiRect r;
    EXPECT_FALSE(w.ui->screenRect(*w.obj("inner"), r));
}

TEST(Layout, CanvasesKeepClearOfTheStripsTheScreenInsetsCover) {
    // A 1280×720 window with a 100-pixel strip covered at the top: the canvas (reference 1280×720,
    // following the height) lays out in the 1280×620 below it.
    UiWorld w;
    w.load(R"({"objects": [{"id": "c", "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1}], "children": [
      {"id": "top", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 72]}]},
      {"id": "bottom", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [0, 72]}]}]}]})");
    w.step();
    expectRect(w.rect("top"), {0, 648}, {1280, 720});
    w.input->setScreenInsets(100, 0);
    expectRect(w.rect("top"), {0, 558}, {1280, 620});
    expectRect(w.rect("bottom"), {0, 0}, {1280, 62});
    w.input->setScreenInsets(0, 50);
    expectRect(w.rect("bottom"), {0, 50}, {1280, 50 + 72 * 670.0f / 720});
    Vec2 p;
    std::string error;
    ASSERT_TRUE(w.ui->canvasToScreen({0, 0}, p, error));
    EXPECT_EQ(p, Vec2(0, 50));
}

TEST_F(Controls, TwoFingersOnOneButtonAreCapturedEachWithItsOwnEvents) {
    const Vec2 b = w.centre("button");
    w.down(1, b);
    w.down(7, {900, 600});  // the look area: on no control
    w.step();
    ASSERT_EQ(w.input->touchCount(), 2);
    EXPECT_EQ(probe->downs, 1);
    EXPECT_EQ(w.ui->captureOf(1), w.get<Button>("button"));
    EXPECT_EQ(w.ui->captureOf(7), nullptr);
    EXPECT_TRUE(w.input->getKey("E"));  // hold binding

    // A second finger on the same button: its own pointer-down; the first finger slides off but
    // stays captured.
    w.down(2, b + Vec2{20, 0});
    w.move(1, {640, 400});
    w.step();
    EXPECT_EQ(probe->downs, 2);
    EXPECT_EQ(w.input->findTouch(1)->phase, TouchPhase::Moved);
    EXPECT_EQ(w.input->findTouch(2)->phase, TouchPhase::Began);
    EXPECT_EQ(w.ui->captureOf(1), w.get<Button>("button"));

    // The first finger lifts off the button: pointer-up, no click; the key stays held by finger 2.
    w.up(1);
    w.step();
    EXPECT_EQ(w.input->findTouch(1)->phase, TouchPhase::Ended);
    EXPECT_EQ(probe->ups, 1);
    EXPECT_EQ(probe->hits, 0);
    EXPECT_TRUE(w.input->getKey("E"));
    EXPECT_FLOAT_EQ(w.input->getAxisRaw("Vertical"), 0.5f);

    // The second lifts over it: pointer-up and click; the held key and axis end.
    w.up(2);
    w.step();
    EXPECT_EQ(probe->ups, 2);
    EXPECT_EQ(probe->hits, 1);
    EXPECT_FALSE(w.input->getKey("E"));
    EXPECT_TRUE(w.input->getKeyUp("E"));
    EXPECT_FLOAT_EQ(w.input->getAxisRaw("Vertical"), 0.0f);
    // The look finger was never captured and is still in the raw list.
    ASSERT_NE(w.input->findTouch(7), nullptr);
    EXPECT_EQ(w.input->findTouch(7)->phase, TouchPhase::Stationary);

    // A cancelled finger gets its pointer-up but no click.
    w.down(3, b);
    w.step();
    w.input->queueFingerCancel(3);
    w.step();
    EXPECT_EQ(w.input->findTouch(3)->phase, TouchPhase::Canceled);
    EXPECT_EQ(probe->ups, 3);
    EXPECT_EQ(probe->hits, 1);
}

TEST(Canvases, TheHigherSortingOrderTakesTheTouch) {
    UiWorld w;
    w.load(R"({"objects": [
      {"id": "probe", "components": [{"type": "Probe"}]},
      {"id": "top", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
        {"id": "front", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "Button", "onClick": [{"target": "#probe", "component": "Probe", "call": "Hit"}]}]}]},
      {"id": "base", "components": [{"type": "Canvas"}], "children": [
        {"id": "back", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "Button", "onClick": [{"target": "#probe", "component": "Probe", "call": "Down"}]}]}]}]})");
    w.step();
    w.down(1, w.centre("front"));
    w.step();
    w.up(1);
    w.step();
    EXPECT_EQ(w.get<Probe>("probe")->hits, 1);
    EXPECT_EQ(w.get<Probe>("probe")->downs, 0);
    // Drawn after the lower canvas, so on top.
    const auto& items = w.overlay->queue().items();
    ASSERT_EQ(items.size(), 2u);
    w.get<Image>("front")->color = {1, 0, 0, 1};
    w.step();
    EXPECT_EQ(items[1].color, (Color{1, 0, 0, 1}));
}

TEST_F(Controls, DisabledCoveredAndHiddenButtons) {
    const Vec2 b = w.centre("button");
    auto* button = w.get<Button>("button");

    // Not interactable: takes the finger, runs nothing, looks disabled.
    button->interactable = false;
    w.down(1, b);
    w.step();
    EXPECT_EQ(w.ui->captureOf(1), button);
    EXPECT_EQ(probe->downs, 0);
    EXPECT_FALSE(w.input->getKey("E"));
    EXPECT_EQ(button->tint(), button->disabledColor);
    w.up(1);
    w.step(2);
    EXPECT_EQ(probe->ups + probe->hits, 0);

    // A panel shown on top takes the touches meant for the button below.
    button->interactable = true;
    w.obj("panel")->setActive(true);
    w.down(2, b);
    w.step();
    EXPECT_EQ(w.ui->captureOf(2), nullptr);
    EXPECT_EQ(probe->downs, 0);
    w.up(2);
    w.obj("panel")->setActive(false);
    w.step(2);

    // Hiding a held button lets its finger go with a pointer-up (no click), so held flags clear.
    w.down(3, b);
    w.step();
    EXPECT_EQ(probe->downs, 1);
    w.obj("button")->setActive(false);
    w.step();
    EXPECT_EQ(probe->ups, 1);
    EXPECT_FALSE(w.input->getKey("E"));
    w.obj("button")->setActive(true);
    w.up(3);
    w.step(2);
    EXPECT_EQ(probe->ups, 1);
    EXPECT_EQ(probe->hits, 0);
}

TEST_F(Controls, JoystickDeadZoneAndLengthClamp) {
    auto* stick = w.get<Joystick>("stick");
    const Vec2 c = w.centre("stick");  // half size 100 pixels
    struct Case {
        Vec2 offset;
        Vec2 expected;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}},
        {{15, 10}, {0, 0}},                // inside the 0.2 dead zone
        {{50, 0}, {0.5f, 0}},
        {{0, -100}, {0, -1}},
        {{300, 0}, {1, 0}},                // beyond the rim: clamped
        {{100, 100}, {0.7071f, 0.7071f}},  // the corner: never longer than 1
    };
    w.down(1, c + cases[0].offset);
    w.step();
    for (const Case& k : cases) {
        w.move(1, c + k.offset);
        w.step();
        EXPECT_NEAR(stick->Horizontal, k.expected.x, 1e-3) << k.offset.x << "," << k.offset.y;
        EXPECT_NEAR(stick->Vertical, k.expected.y, 1e-3) << k.offset.x << "," << k.offset.y;
        EXPECT_LE(glm::length(Vec2{stick->Horizontal, stick->Vertical}), 1.0f + 1e-5f);
    }
    // It feeds its named axis while held and moves its knob (canvas units, scale 1 here).
    EXPECT_NEAR(w.input->getAxisRaw("Horizontal"), 0.7071f, 1e-3);
    EXPECT_NEAR(w.obj("knob")->transform().localPosition().x, 70.71f, 0.01);
    // A second finger on the joystick does not steer it.
    w.down(2, c + Vec2{-90, 0});
    w.step();
    EXPECT_GT(stick->Horizontal, 0.0f);
    w.up(1);
    w.step();
    EXPECT_EQ(stick->Horizontal, 0.0f);
    EXPECT_EQ(stick->Vertical, 0.0f);
    EXPECT_EQ(w.obj("knob")->transform().localPosition().x, 0.0f);
    EXPECT_EQ(w.input->getAxisRaw("Horizontal"), 0.0f);

    // Scripts hold it at a deflection.
    lt::test::Fingers f(w.engine);
    f.joystick({0, 1});
    w.step();
    EXPECT_NEAR(stick->Vertical, 1.0f, 1e-4);
    f.joystick({-0.5f, 0});
    w.step();
    EXPECT_NEAR(stick->Horizontal, -0.5f, 1e-4);
    f.releaseJoystick();
    w.step();
    EXPECT_EQ(stick->Horizontal, 0.0f);
}

TEST_F(Controls, FingersReleasedToAPanelLetGoOfTheirControlsWithoutAClick) {
    auto* stick = w.get<Joystick>("stick");
    w.down(1, w.centre("button"));
    w.down(2, w.centre("stick") + Vec2{0, 90});
    w.step();
    ASSERT_EQ(probe->downs, 1);
    ASSERT_GT(stick->Vertical, 0.5f);
    w.input->releaseFingers();
    w.step();
    EXPECT_EQ(probe->ups, 1);
    EXPECT_EQ(stick->Vertical, 0.0f);
    EXPECT_FALSE(w.input->getKey("E"));
    // The fingers lift later: no click, and the joystick stays at rest.
    w.move(2, w.centre("stick") + Vec2{0, -90});
    w.step();
    EXPECT_EQ(stick->Vertical, 0.0f);
    w.up(1);
    w.up(2);
    w.step(2);
    EXPECT_EQ(probe->hits, 0);
    EXPECT_EQ(probe->ups, 1);
    // The scripted joystick gets a new thumb after a release.
    lt::test::Fingers f(w.engine);
    f.joystick({0, 1});
    w.step();
    w.input->releaseFingers();
    w.step();
    EXPECT_EQ(stick->Vertical, 0.0f);
    f.joystick({0, 1});
    w.step(2);
    EXPECT_NEAR(stick->Vertical, 1.0f, 1e-4);
}

TEST_F(Controls, SliderFollowsTheFingerAndPassesItsValue) {
    auto* slider = w.get<Slider>("slider");
    const UiRect r = w.rect("slider");
    w.down(1, {r.min.x + r.size().x * 0.25f, r.center().y});
    w.step();
    EXPECT_FLOAT_EQ(slider->value, 2.5f);
    EXPECT_EQ(probe->values, std::vector<float>{2.5f});
    // Dragged beyond the end: clamped; whole numbers round.
    slider->wholeNumbers = true;
    w.move(1, {r.min.x + r.size().x * 0.76f, 0});
    w.step();
    w.move(1, {r.max.x + 300, 0});
    w.step();
    w.move(1, {r.max.x + 400, 0});  // no change: no call
    w.step();
    EXPECT_EQ(probe->values, (std::vector<float>{2.5f, 8.0f, 10.0f}));
    // The fill follows the value.
    expectRect(w.rect("fill"), r.min, r.max);
    w.up(1);
    w.step();
    // setValue clamps and notifies; writing the field does not.
    slider->setValue(-4);
    EXPECT_EQ(slider->value, 0.0f);
    slider->value = 3;
    EXPECT_EQ(probe->values.size(), 4u);
    expectRect(w.rect("fill"), r.min, {r.min.x + r.size().x * 0.3f, r.max.y});
    EXPECT_NEAR(w.centre("handle").x, r.min.x + r.size().x * 0.3f, 1e-3);
}

TEST_F(Controls, ScriptedPressCapturesWhateverLiesOnTop) {
    w.obj("panel")->setActive(true);  // covers everything
    std::string error;
    const int finger = w.ui->press(*w.obj("button"), error);
    ASSERT_GE(finger, 0) << error;
    w.step();
    EXPECT_EQ(probe->downs, 1);
    EXPECT_NE(w.input->findTouch(finger), nullptr);  // a real finger in the raw list
    w.input->queueFingerUp(finger);
    w.step();
    EXPECT_EQ(probe->ups, 1);
    EXPECT_EQ(probe->hits, 1);  // lifted inside the button's rect: a click

    struct Case {
        const char* id;
        const char* error;
    };
    const Case refused[] = {{"probe", "has no Button, Slider or Joystick"}, {"canvas", "has no Button"}};
    for (const Case& c : refused) {
        error.clear();
        EXPECT_LT(w.ui->press(*w.obj(c.id), error), 0);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    w.obj("button")->setActive(false);
    EXPECT_LT(w.ui->press(*w.obj("button"), error), 0);
    EXPECT_NE(error.find("hidden"), std::string::npos) << error;
}

TEST(Bindings, KeysTapForOneFrameAndOperationsGetTheirArgument) {
    UiWorld w;
    w.load(R"({"objects": [
      {"id": "probe", "components": [{"type": "Probe"}]},
      {"id": "canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [
        {"id": "jump", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"},
          {"type": "Button", "onClick": [{"key": "Space", "mode": "tap"},
                                         {"target": "#probe", "component": "Probe", "call": "TakeInt", "arg": 7}],
                             "onPointerDown": [{"key": "Left Shift", "mode": "tap"}]}]}]}]})");
    w.step();
    auto* probe = w.get<Probe>("probe");
    lt::test::Fingers f(w.engine);
    const int finger = f.press(*w.obj("jump"));
    w.step();
    EXPECT_TRUE(w.input->getKeyDown("Left Shift"));
    w.step();
    EXPECT_FALSE(w.input->getKey("Left Shift"));  // a tap lasts one frame though the finger stays
    f.release(finger);
    w.step();
    EXPECT_TRUE(w.input->getKeyDown("Space"));
    EXPECT_EQ(probe->values, std::vector<float>{7});
    w.step();
    EXPECT_FALSE(w.input->getKey("Space"));
    EXPECT_TRUE(w.input->getKeyUp("Space"));
}

TEST_F(Controls, DrawsImagesAndRasterisesTextOnlyWhenItChanges) {
    auto* label = w.get<Text>("label");
    ASSERT_NE(label->texture(), nullptr);
    EXPECT_EQ(label->rasterisations(), 1);
    EXPECT_GT(label->texture()->width, 10);
    const auto& items = w.overlay->queue().items();
    // Button image, label, knob image, fill image: the hidden panel draws nothing.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1].texture, label->texture());
    // The label sits in the middle of the button.
    EXPECT_NEAR((items[1].min.x + items[1].max.x) / 2, 100, 1.0);
    EXPECT_NEAR((items[1].min.y + items[1].max.y) / 2, 100, 1.0);

    w.step(3);
    EXPECT_EQ(label->rasterisations(), 1);
    const uint64_t version = label->texture()->version;
    label->text = "Use it";
    w.step();
    EXPECT_EQ(label->rasterisations(), 2);
    EXPECT_GT(label->texture()->version, version);
    // Alpha only where the glyphs are: a white texture that the label's colour tints.
    bool opaque = false, clear = false;
    for (size_t i = 3; i < label->texture()->pixels.size(); i += 4) {
        opaque = opaque || label->texture()->pixels[i] == 255;
        clear = clear || label->texture()->pixels[i] == 0;
    }
    EXPECT_TRUE(opaque && clear);

    // A pressed button's image is tinted; a disabled one greyed.
    auto* button = w.get<Button>("button");
    w.down(1, w.centre("button"));
    w.step();
    EXPECT_EQ(items[0].color, button->pressedColor);
    button->interactable = false;
    w.step();
    EXPECT_EQ(items[0].color, button->disabledColor);
}

TEST(Sprites, LoadPngsUnderAssetsOnly) {
    std::string error;
    const struct {
        Json path;
        const char* error;
    } bad[] = {
        {"/etc/passwd", "must be a path under assets/"},
        {"../secret.png", "must not leave assets/"},
        {"ui/none.png", "no file \"ui/none.png\""},
        {42, "a sprite is the path of a PNG"},
    };
    for (const auto& c : bad) {
        error.clear();
        EXPECT_EQ(AssetTraits<Sprite>::load(c.path, LT_ASSETS_DIR, error), nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // A level that names a missing sprite does not load, and says where.
    UiWorld w;
    EXPECT_THROW(w.load(R"({"objects": [{"id": "i", "components": [{"type": "Image", "sprite": "ui/none.png"}]}]})"),
                 std::runtime_error);
}

namespace {

// Two full-screen panels on a low canvas (a keypad parked off the screen to the right, to slide in, and
// a pause panel that pauses the game), a hints panel on a higher canvas, and a HUD button under them.
const char* kPanels = R"({"objects": [
  {"id": "probe", "components": [{"type": "Probe"}]},
  {"id": "low", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [
    {"id": "keypad", "position": [2000, 0, 0], "components": [
      {"type": "RectTransform", "sizeDelta": [400, 600]}, {"type": "Image"}, {"type": "ModalPanel"}],
     "children": [{"id": "digit", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"},
       {"type": "Button", "onClick": [{"target": "#probe", "component": "Probe", "call": "Hit"}]}]}]},
    {"id": "pause", "active": false, "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"},
      {"type": "ModalPanel", "pausesGame": true, "shade": [0, 0, 0, 0]}]}]},
  {"id": "high", "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": 4}], "children": [
    {"id": "hud", "position": [-100, -100, 0], "components": [
      {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [150, 100]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "#probe", "component": "Probe", "call": "Down"}]}]},
    {"id": "hints", "active": false, "components": [
      {"type": "RectTransform", "sizeDelta": [800, 500]}, {"type": "Image"}, {"type": "ModalPanel"}]}]}
]})";

}  // namespace

TEST(Panels, OnePanelAtATimeIsOnScreenAndTakesTheFingers) {
    UiWorld w;
    w.load(kPanels);
    w.step();
    auto* probe = w.get<Probe>("probe");
    const Vec2 hud = w.centre("hud");
    UiRect r;
    EXPECT_FALSE(w.ui->openPanel()) << "a panel parked off the screen is not shown";

    // The keypad slides in: it is the open panel, drawn on top of the higher canvas over its shade.
    w.get<RectTransform>("keypad")->setAnchoredPosition({0, 0});
    w.step();
    ASSERT_EQ(w.ui->openPanel(), w.get<ModalPanel>("keypad"));
    const auto& items = w.overlay->queue().items();
    ASSERT_EQ(items.size(), 4u);  // the HUD button, the shade, the keypad, its digit
    EXPECT_EQ(items[1].color, (Color{0, 0, 0, 0.55f}));
    EXPECT_EQ(items[1].max, Vec2(1280, 720));
    // Only its controls take fingers: the HUD button beneath it is out of reach.
    EXPECT_EQ(w.ui->controlAt(hud), nullptr);
    EXPECT_EQ(w.ui->controlAt(w.centre("digit")), w.get<Button>("digit"));
    w.down(1, hud);
    w.step();
    w.up(1);
    w.step(2);
    EXPECT_EQ(probe->downs, 0);

    // The hints come up over it: the keypad is covered, neither drawn nor touched, until they go.
    w.obj("hints")->setActive(true);
    w.step();
    EXPECT_EQ(w.ui->openPanel(), w.get<ModalPanel>("hints"));
    EXPECT_FALSE(w.ui->screenRect(*w.obj("digit"), r));
    EXPECT_EQ(w.ui->controlAt(w.centre("hints")), nullptr);
    w.obj("hints")->setActive(false);
    w.step();
    EXPECT_EQ(w.ui->openPanel(), w.get<ModalPanel>("keypad"));
    EXPECT_TRUE(w.ui->screenRect(*w.obj("digit"), r));

    // A panel shown later goes on top whatever its canvas: the pause panel, which stops game time.
    const double before = w.engine.time().time;
    w.obj("pause")->setActive(true);
    w.step(3);
    EXPECT_EQ(w.ui->openPanel(), w.get<ModalPanel>("pause"));
    EXPECT_TRUE(w.engine.pauseHeld());
    EXPECT_LE(w.engine.time().time - before, 2 * UiWorld::kDt) << "paused from the frame after it came up";
    const double paused = w.engine.time().time;
    w.step(5);
    EXPECT_EQ(w.engine.time().time, paused);
    w.obj("pause")->setActive(false);
    w.get<RectTransform>("keypad")->setAnchoredPosition({2000, 0});
    w.step(2);
    EXPECT_FALSE(w.ui->openPanel());
    EXPECT_FALSE(w.engine.pauseHeld());
    EXPECT_GT(w.engine.time().time, paused);
    EXPECT_EQ(w.ui->controlAt(hud), w.get<Button>("hud"));
}

TEST(Panels, FingersDownWhenAPanelComesUpAreReleased) {
    UiWorld w;
    w.load(kPanels);
    w.step();
    auto* probe = w.get<Probe>("probe");
    w.down(1, w.centre("hud"));
    w.down(2, {100, 100});  // on nothing: a look drag
    w.step();
    w.obj("hints")->setActive(true);
    w.step(2);
    EXPECT_EQ(w.input->findTouch(1), nullptr);
    EXPECT_EQ(w.input->findTouch(2), nullptr);
    w.obj("hints")->setActive(false);
    w.up(1);
    w.step(2);
    EXPECT_EQ(probe->downs, 0) << "no click from a finger the panel took";
    // Once it has lifted, the same finger is the game's again.
    w.down(1, w.centre("hud"));
    w.step();
    w.up(1);
    w.step(2);
    EXPECT_EQ(probe->downs, 1);
}
