#pragma once
// On-screen controls: Button, Slider and Joystick.
//
// A finger that goes down on a control is captured by it until it lifts, wherever it moves; the UI
// routes the capture's events to the control at the start of the frame (before any start or update
// step), and every finger stays in Input's raw touch list as well. Each finger is its own pointer:
// two fingers on one button give two pointer-downs and two pointer-ups.
#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/scene/Binding.h"
#include "runtime/scene/Describe.h"
#include "runtime/ui/Canvas.h"

namespace lt {

class Input;

/// A pointer on a control: where the finger is and where the control's rect lies, in window pixels.
struct Pointer {
    int fingerId = 0;
    Vec2 position{0};
    UiRect rect;             ///< the control's rect
    Vec2 pixelsPerUnit{1};   ///< window pixels per canvas unit of the control's rect
};

/// Base of the controls that take fingers.
class Control : public Component {
public:
    bool interactable = true;  ///< false: looks disabled and ignores fingers (it still takes them)

    virtual void pointerDown(const Pointer& p, Input& input) = 0;
    virtual void pointerMove(const Pointer& p, Input& input) {}
    /// `click`: the finger lifted over the control (not cancelled, not moved off).
    virtual void pointerUp(const Pointer& p, bool click, Input& input) = 0;
    /// Runs every frame while a finger holds the control: re-asserts held keys and fed axes.
    virtual void whileHeld(Input& input) {}
    /// Runs before the control's children are laid out (sliders place their fill and handle).
    virtual void beforeLayout() {}
    bool held() const { return !m_fingers.empty(); }

protected:
    bool addFinger(int id);
    bool removeFinger(int id);
    std::vector<int> m_fingers;  // fingers that went down on the control while it was interactable
};

/// Runs a binding list fired by one event: calls operations, taps keys for one frame and feeds axes
/// for one frame.
void fireBindings(const std::vector<Binding>& list, Input& input);
/// Re-asserts the held part of a list while its control is held: "hold" keys and axes.
void holdBindings(const std::vector<Binding>& list, Input& input);

/// A push button.
class Button : public Control {
public:
    Color normalColor{1, 1, 1, 1};            ///< tint of the button's own Image at rest
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::vector<Binding> onClick;        ///< a finger lifted over the button
    std::vector<Binding> onPointerDown;  ///< each finger that goes down; "hold" keys and axes last while held
    std::vector<Binding> onPointerUp;    ///< each finger that lifts (or is cancelled)

    /// The tint for the button's Image in its current state.
    Color tint() const { return !interactable ? disabledColor : held() ? pressedColor : normalColor; }

    void pointerDown(const Pointer& p, Input& input) override;
    void pointerUp(const Pointer& p, bool click, Input& input) override;
    void whileHeld(Input& input) override { holdBindings(onPointerDown, input); }

    static void describe(Describe<Button>& d) {
        d.doc("A button: click, pointer-down and pointer-up bindings.");
        d.field("interactable", &Button::interactable, "false greys it out and ignores presses (true)");
        d.field("normalColor", &Button::normalColor, "tint of its Image at rest ([1, 1, 1, 1])");
        d.field("pressedColor", &Button::pressedColor, "tint while held ([0.78, 0.78, 0.78, 1])");
        d.field("disabledColor", &Button::disabledColor, "tint while not interactable ([0.78, 0.78, 0.78, 0.5])");
        d.field("onClick", &Button::onClick, "bindings run when a finger lifts over the button");
        d.field("onPointerDown", &Button::onPointerDown, "bindings run when a finger goes down; hold keys and axes last while held");
        d.field("onPointerUp", &Button::onPointerUp, "bindings run when a finger lifts");
        d.op("SetInteractable", &Button::SetInteractable);
    }
    void SetInteractable(bool on) { interactable = on; }
};

/// A horizontal slider: the finger's x across the rect picks the value.
class Slider : public Control {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;                     ///< writing it directly does not notify; use setValue
    Ref<GameObject> fillRect;            ///< stretched from the left edge to the value (optional)
    Ref<GameObject> handleRect;          ///< placed at the value (optional)
    std::vector<Binding> onValueChanged; ///< called with the new value as argument

    /// Clamps (and rounds with wholeNumbers) and, when the value changes, calls onValueChanged.
    void setValue(float v);
    /// The value as a fraction 0…1 of the range.
    float normalizedValue() const;

    void pointerDown(const Pointer& p, Input& input) override;
    void pointerMove(const Pointer& p, Input& input) override;
    void pointerUp(const Pointer& p, bool click, Input& input) override;
    void beforeLayout() override;

    static void describe(Describe<Slider>& d) {
        d.doc("A horizontal slider from minValue (left) to maxValue (right).");
        d.field("interactable", &Slider::interactable, "false greys it out and ignores fingers (true)");
        d.field("minValue", &Slider::minValue, "value at the left end (0)");
        d.field("maxValue", &Slider::maxValue, "value at the right end (1)");
        d.field("wholeNumbers", &Slider::wholeNumbers, "values are rounded to whole numbers (false)");
        d.field("value", &Slider::value, "current value (0)");
        d.field("fillRect", &Slider::fillRect, "object whose rect fills up to the value (null)");
        d.field("handleRect", &Slider::handleRect, "object whose rect sits at the value (null)");
        d.field("onValueChanged", &Slider::onValueChanged, "bindings called with the new value");
        d.op("SetValue", &Slider::SetValue);
    }
    void SetValue(float v) { setValue(v); }

private:
    void slideTo(const Pointer& p);
};

/// A fixed on-screen joystick: the finger's offset from the rect's centre, as a fraction of the half
/// size, gives the deflection.
class Joystick : public Control {
public:
    float deadZone = 0.1f;       ///< deflections shorter than this read as 0
    float handleRange = 1.0f;    ///< how far the handle travels, as a fraction of the half size
    Ref<GameObject> handle;      ///< the knob; its anchored position follows the finger (optional)
    std::string horizontalAxis;  ///< input axis fed with Horizontal while held ("" feeds none)
    std::string verticalAxis;    ///< input axis fed with Vertical while held ("" feeds none)
    float Horizontal = 0;        ///< current deflection −1…1 (0 at rest or in the dead zone)
    float Vertical = 0;          ///< current deflection −1…1; (Horizontal, Vertical) is never longer than 1

    void pointerDown(const Pointer& p, Input& input) override;
    void pointerMove(const Pointer& p, Input& input) override;
    void pointerUp(const Pointer& p, bool click, Input& input) override;
    void whileHeld(Input& input) override;
    void onDisable() override;

    static void describe(Describe<Joystick>& d) {
        d.doc("A fixed joystick reporting Horizontal and Vertical deflection (each -1 to 1, together at most 1).");
        d.field("interactable", &Joystick::interactable, "false ignores fingers (true)");
        d.field("deadZone", &Joystick::deadZone, "deflections shorter than this read as 0 (0.1)");
        d.field("handleRange", &Joystick::handleRange, "handle travel as a fraction of the half size (1)");
        d.field("handle", &Joystick::handle, "the knob object moved with the finger (null)");
        d.field("horizontalAxis", &Joystick::horizontalAxis, "input axis fed with Horizontal while held (\"\")");
        d.field("verticalAxis", &Joystick::verticalAxis, "input axis fed with Vertical while held (\"\")");
        d.field("Horizontal", &Joystick::Horizontal, "current horizontal deflection (read by the game)");
        d.field("Vertical", &Joystick::Vertical, "current vertical deflection (read by the game)");
    }

private:
    void follow(const Pointer& p);
    void rest();
    int m_finger = -1;   // the finger that steers; others on the joystick are ignored
    Vec2 m_unitsPerDeflection{0};
};

}  // namespace lt
