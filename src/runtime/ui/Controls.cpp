/*
 * Turns finger events into binding calls, slider values and joystick deflections. Calls run on the
 * spot; keys and axes go into Input and are fed again by whileHeld as long as a finger holds the
 * control. The controls share m_fingers: pointerDown enters a finger only while the control is
 * interactable, and pointerUp takes it out again. Joystick also picks one of those fingers to
 * steer.
 */
#include "runtime/ui/Controls.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/GameObject.h"
#include "runtime/input/Input.h"

namespace lt {

namespace {

// A negative code means the name is unknown: it is reported and no key is held.
void holdKeyNamed(const std::string& name, Input& input) {
    const int code = Input::keyCode(name);
    if (code < 0) Input::reportUnknownKey(name);
    else input.holdKey(code);
}

}  // namespace

void fireBindings(const std::vector<Binding>& list, Input& input) {
    for (const Binding& b : list) {
        switch (b.kind) {
            case Binding::Kind::Call: b.call(); break;
            case Binding::Kind::HoldKey:  // fired by a single event: held for that frame
            case Binding::Kind::TapKey: holdKeyNamed(b.key, input); break;
            case Binding::Kind::Axis: input.feedAxis(b.axis, b.value); break;
        }
    }
}

// Call and TapKey bindings are left out on purpose, or they would repeat on every frame of a hold.
void holdBindings(const std::vector<Binding>& list, Input& input) {
    for (const Binding& b : list) {
        if (b.kind == Binding::Kind::HoldKey) holdKeyNamed(b.key, input);
        else if (b.kind == Binding::Kind::Axis) input.feedAxis(b.axis, b.value);
    }
}

bool Control::addFinger(int id) {
    // Each id is entered once and in order of arrival; Slider relies on front() being the oldest
    // finger.
    if (std::find(m_fingers.begin(), m_fingers.end(), id) != m_fingers.end()) return false;
    m_fingers.push_back(id);
    return true;
}

// False for a finger that was never accepted, such as one that went down while the control was not
// interactable.
bool Control::removeFinger(int id) { return std::erase(m_fingers, id) > 0; }

// --- Button ----------------------------------------------------------------------------------------

void Button::pointerDown(const Pointer& p, Input& input) {
    if (!interactable || !addFinger(p.fingerId)) return;
    // Taps and calls fire now; held keys and axes are asserted by whileHeld from this frame on.
    for (const Binding& b : onPointerDown) {
        if (b.kind == Binding::Kind::Call) b.call();
        else if (b.kind == Binding::Kind::TapKey) holdKeyNamed(b.key, input);
    }
}

void Button::pointerUp(const Pointer& p, bool click, Input& input) {
    // A press that began while interactable always gets its pointer-up, so held flags never stick.
    if (!removeFinger(p.fingerId)) return;
    // The finger is already out of m_fingers here, so bindings see held() as it is without it.
    // interactable is read again afterwards: an onPointerUp binding that turns it off also stops
    // the click.
    fireBindings(onPointerUp, input);
    if (click && interactable) fireBindings(onClick, input);
}

// --- Slider ----------------------------------------------------------------------------------------

void Slider::setValue(float v) {
    // The range may run backwards: minValue 10 and maxValue 0 give lo 0 and hi 10, as std::clamp
    // needs lo <= hi.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == value) return;
    // Stored before the bindings run, so one that calls setValue with the same value stops at the
    // equality test instead of recursing.
    value = v;
    callAll(onValueChanged, value);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed one works: from 10 to 0, value 7.5 gives
    // -2.5 / -10 = 0.25.
    if (maxValue == minValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::slideTo(const Pointer& p) {
    const float w = p.rect.size().x;
    // With the rect starting at x 100 and 200 wide, a finger at 150 gives t = 0.25, so a range of
    // 0 to 10 yields 2.5. A rect without width picks minValue.
    const float t = w > 0 ? std::clamp((p.position.x - p.rect.min.x) / w, 0.0f, 1.0f) : 0.0f;
    setValue(minValue + t * (maxValue - minValue));
}

void Slider::pointerDown(const Pointer& p, Input&) {
    if (!interactable || !addFinger(p.fingerId)) return;
    slideTo(p);
}

void Slider::pointerMove(const Pointer& p, Input&) {
    // The first finger drags; a second one on the slider does nothing until it is the only one.
    if (interactable && !m_fingers.empty() && m_fingers.front() == p.fingerId) slideTo(p);
}

void Slider::pointerUp(const Pointer& p, bool, Input&) { removeFinger(p.fingerId); }

void Slider::beforeLayout() {
    const float t = normalizedValue();
    if (GameObject* f = fillRect.get())
        if (auto* r = f->getComponent<RectTransform>()) {
            r->anchorMin.x = 0;
            r->anchorMax.x = t;
        }
    if (GameObject* h = handleRect.get())
        if (auto* r = h->getComponent<RectTransform>()) r->anchorMin.x = r->anchorMax.x = t;
}

// --- Joystick --------------------------------------------------------------------------------------

void Joystick::follow(const Pointer& p) {
    // Pixels from the centre to full deflection: a 200 px wide rect with handleRange 0.5 gives 50,
    // so a finger 25 px to the right reads 0.5.
    const Vec2 half = p.rect.size() * 0.5f * handleRange;
    Vec2 d{half.x > 0 ? (p.position.x - p.rect.center().x) / half.x : 0.0f,
           half.y > 0 ? (p.position.y - p.rect.center().y) / half.y : 0.0f};
    const float len = glm::length(d);
    // Shortens to the unit circle and keeps the direction: (3, 4) has length 5 and becomes (0.6,
    // 0.8).
    if (len > 1) d /= len;
    if (len < deadZone) d = Vec2{0};
    Horizontal = d.x;
    Vertical = d.y;
    if (GameObject* h = handle.get()) {
        // The handle moves in canvas units, not pixels: 50 px at 2 px per unit is 25 units of
        // travel. The lower bound prevents a division by zero.
        const Vec2 units = half / glm::max(p.pixelsPerUnit, Vec2{1e-6f});
        const Vec3 lp = h->transform().localPosition();
        h->transform().setLocalPosition({d.x * units.x, d.y * units.y, lp.z});
    }
}

void Joystick::rest() {
    m_finger = -1;
    Horizontal = Vertical = 0;
    if (GameObject* h = handle.get()) {
        const Vec3 lp = h->transform().localPosition();
        h->transform().setLocalPosition({0, 0, lp.z});
    }
}

void Joystick::pointerDown(const Pointer& p, Input&) {
    // A second finger is still entered in m_fingers but does not steer, nor does it take over when
    // the first lifts; only a new pointer-down can.
    if (!interactable || !addFinger(p.fingerId) || m_finger >= 0) return;
    m_finger = p.fingerId;
    follow(p);
}

void Joystick::pointerMove(const Pointer& p, Input&) {
    if (p.fingerId == m_finger) follow(p);
}

void Joystick::pointerUp(const Pointer& p, bool, Input&) {
    removeFinger(p.fingerId);
    if (p.fingerId == m_finger) rest();
}

void Joystick::whileHeld(Input& input) {
    if (m_finger < 0) return;
    if (!horizontalAxis.empty()) input.feedAxis(horizontalAxis, Horizontal);
    if (!verticalAxis.empty()) input.feedAxis(verticalAxis, Vertical);
}

void Joystick::onDisable() {
    // With the list empty and m_finger at -1, a pointer-up that arrives later for these fingers
    // changes nothing.
    m_fingers.clear();
    rest();
}

}  // namespace lt
