#pragma once
// The input service: fingers, keys and axes for one frame.
//
// Sources feed events into one queue (SDL events from the window, scripted events from a replay or a
// test); frameBegin applies the queue, so everything a frame reads was settled before its first
// component ran. Controls on screen add virtual keys and axes that merge into the same queries.
//
// Key names are SDL's scancode names, matched without regard to case: letters "A"…"Z", digits
// "0"…"9", "Space", "Return", "Escape", "Tab", "Backspace", "Left Shift", "Right Shift", "Left Ctrl",
// "Left Alt", "Up", "Down", "Left", "Right", "F1"…"F12", "Keypad 0"… (docs/replay-format.md lists them).
//
// Axes: "Horizontal" (A/D and Left/Right), "Vertical" (W/S and Up/Down), both −1…1; getAxis smooths
// the keyboard part (sensitivity 3/s toward a pressed value, gravity 3/s back to 0, snapping to 0 when
// the direction reverses) and adds what controls feed unsmoothed (a joystick answers at once);
// "Mouse X", "Mouse Y" (pointer motion this frame, 0.1 per pixel, y up, never smoothed). Any other
// name is a virtual axis that controls feed.
//
// Every change is seen for at least one frame: a finger that goes down and up within one frame lifts
// in the next frame, and so does a key pressed and released within one frame.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Math.h"
#include "runtime/core/Service.h"

union SDL_Event;

namespace lt {

class GameObject;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen this frame.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0};       ///< window pixels, origin bottom-left, y up
    Vec2 deltaPosition{0};  ///< movement since the previous frame, pixels
};

/// A raw input event as it enters the queue (from SDL, a script or a test).
struct InputEvent {
    enum class Type : uint8_t { FingerDown, FingerMove, FingerUp, FingerCancel, KeyDown, KeyUp, PointerMotion };
    Type type = Type::FingerDown;
    int id = 0;          ///< finger id, or key code for key events
    Vec2 value{0};       ///< finger position (pixels, y up), or pointer motion (pixels, y up)
    bool hasPosition = true;  ///< false for a finger up or cancel that keeps the last position
};

class Input;

/// A part of the runtime that takes a turn inside Input::frameBegin: beforeEvents runs before the
/// queue is applied (a replay queues its events there), afterEvents after it (the UI routes fingers
/// to controls there and feeds their virtual keys and axes). Stages run in the order they were added.
class InputStage {
public:
    virtual ~InputStage() = default;
    virtual void beforeEvents(Input& input, float dt) {}
    virtual void afterEvents(Input& input, float dt) {}
};

/// What scripted input needs of the UI layer; the UI service implements it and registers itself.
class ControlDriver {
public:
    virtual ~ControlDriver() = default;
    /// Puts a finger down on the control of `object` (captured by it whatever lies on top); returns
    /// the finger id, or -1 with `error` set.
    virtual int press(GameObject& object, std::string& error) = 0;
    /// Holds the scene's joystick at (h, v); `release` lets it go back to rest.
    virtual bool holdJoystick(Vec2 deflection, bool release, std::string& error) = 0;
    /// Converts canvas reference units (origin bottom-left) to window pixels.
    virtual bool canvasToScreen(Vec2 canvas, Vec2& screen, std::string& error) = 0;
};

class Input : public Service {
public:
    Input();
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // --- Window ------------------------------------------------------------------------------------
    /// Window size in pixels; the app sets it (SDL resize events update it). Default 1280×720.
    void setScreenSize(int width, int height);
    int screenWidth() const { return m_screenW; }
    int screenHeight() const { return m_screenH; }
    /// Strips along the top and bottom edges of the window, in pixels, that the screen canvases keep
    /// clear of: the ad layer sets them to the height of the banners it shows; 0 when nothing is there.
    void setScreenInsets(float top, float bottom);
    float screenInsetTop() const { return m_insetTop; }
    float screenInsetBottom() const { return m_insetBottom; }

    // --- Sources -----------------------------------------------------------------------------------
    /// Converts an SDL event and queues it. On desktop the left mouse button acts as one finger; SDL's
    /// copies (mouse events made from touches, touches made from the mouse) are dropped, so each
    /// press arrives once.
    void handleEvent(const SDL_Event& event);
    /// Queues an event for the next frameBegin (scripts and tests).
    void queue(const InputEvent& event);
    void queueFingerDown(int fingerId, Vec2 position);
    void queueFingerMove(int fingerId, Vec2 position);
    void queueFingerUp(int fingerId);
    void queueFingerUp(int fingerId, Vec2 position);
    void queueFingerCancel(int fingerId);
    /// False when `name` is not a key name.
    bool queueKey(std::string_view name, bool down);
    void queuePointerMotion(Vec2 deltaPixels);

    void addStage(InputStage* stage);
    void removeStage(InputStage* stage);
    void setControlDriver(ControlDriver* driver) { m_driver = driver; }
    ControlDriver* controlDriver() const { return m_driver; }

    // --- Touches -----------------------------------------------------------------------------------
    // The game (components and the UI's controls) sees the fingers that are its own: every finger,
    // except those released to a panel (see releaseFingers) and those that went down while touches
    // were blocked. Such a finger stays hidden until it lifts, so that it neither lands on what lies
    // beneath the panel nor comes back half-way through a gesture once the panel has gone.
    int touchCount() const { return static_cast<int>(m_view.size()); }
    /// The i-th touch of this frame (0 ≤ i < touchCount()), in the order the fingers went down.
    const Touch& getTouch(int i) const { return m_view[static_cast<size_t>(i)]; }
    std::span<const Touch> touches() const { return m_view; }
    /// The touch of a finger this frame as the game sees it, or nullptr.
    const Touch* findTouch(int fingerId) const;
    /// Every finger down now is released for the game: the controls that hold them get their
    /// pointer-up without a click and the look lets go, since each finger reads as cancelled for one
    /// frame (this frame when called while the input stages run, else the next); then it is hidden
    /// until it lifts. Full-screen panels call it as they open.
    void releaseFingers();
    /// While blocked (a full-screen ad is up) the game and its controls see no new fingers, and the
    /// fingers down when the block began are released (releaseFingers). The ad layer that blocked
    /// them still reads every finger through rawTouches().
    void setTouchesBlocked(bool on);
    bool touchesBlocked() const { return m_touchesBlocked; }
    /// Every finger on the screen, the game's or not.
    std::span<const Touch> rawTouches() const { return m_touches; }
    const Touch* findRawTouch(int fingerId) const { return anyTouch(fingerId); }

    // --- Keys --------------------------------------------------------------------------------------
    /// Key code of a key name (case-insensitive), or -1.
    static int keyCode(std::string_view name);
    static std::string keyName(int code);
    bool getKey(std::string_view name) const { return getKey(keyCode(name)); }
    bool getKeyDown(std::string_view name) const { return getKeyDown(keyCode(name)); }
    bool getKeyUp(std::string_view name) const { return getKeyUp(keyCode(name)); }
    bool getKey(int code) const;
    bool getKeyDown(int code) const;
    bool getKeyUp(int code) const;

    // --- Axes --------------------------------------------------------------------------------------
    float getAxis(std::string_view name) const;
    float getAxisRaw(std::string_view name) const;

    // --- Pointer -----------------------------------------------------------------------------------
    /// Last pointer position (mouse or finger), pixels, y up.
    Vec2 mousePosition() const { return m_mousePosition; }
    /// Locks and hides the system pointer (relative mouse mode when a window exists).
    void setCursorLocked(bool locked);
    bool cursorLocked() const { return m_cursorLocked; }

    // --- Virtual input from controls (lasts for the current frame; controls re-assert it) ----------
    /// Holds a key for this frame: a hold binding re-asserts it every frame, a tap asserts it once.
    void holdKey(int code);
    /// Adds `value` to a named axis for this frame (the sum is clamped to −1…1).
    void feedAxis(std::string_view name, float value);

    /// Events applied in this frame's frameBegin (after deferrals), for recorders.
    const std::vector<InputEvent>& frameEvents() const { return m_applied; }
    /// Pointer motion applied this frame, pixels, y up.
    Vec2 pointerMotion() const { return m_pointerMotion; }

    void frameBegin(float dt) override;
    /// Warns once per unknown key name (bindings from level data call this when they first fire).
    static void reportUnknownKey(std::string_view name);

private:
    struct Axis {
        std::string name;
        float feed = 0;       // virtual value this frame (controls), cleared at each frameBegin
        float smoothed = 0;   // keyboard part, eased toward the keys' raw value
    };
    static constexpr int kKeyCount = 512;

    const Touch* anyTouch(int fingerId) const;
    void buildView();
    bool swallowed(int fingerId) const;
    void apply(const InputEvent& e);
    bool defer(const InputEvent& e) const;
    Touch* touchOf(int fingerId);
    void settleAxes(float dt);
    bool keyNow(int code) const { return m_keyPhysical[code] || m_keyVirtual[code]; }
    float keyboardAxis(size_t axisIndex) const;
    const Axis* findAxis(std::string_view name) const;
    int sdlFinger(int64_t touchId, int64_t fingerId, bool create);
    void releaseSdlFinger(int64_t touchId, int64_t fingerId);

    int m_screenW = 1280;
    int m_screenH = 720;
    float m_insetTop = 0;
    float m_insetBottom = 0;
    std::vector<InputEvent> m_queue;
    std::vector<InputEvent> m_batch;
    std::vector<InputEvent> m_applied;
    std::vector<InputStage*> m_stages;
    ControlDriver* m_driver = nullptr;

    std::vector<Touch> m_touches;       // every finger on the screen
    std::vector<Vec2> m_lastPositions;  // per touch: position at the start of this frame
    std::vector<Touch> m_view;          // the fingers the game sees this frame
    std::vector<int> m_swallowed;       // fingers hidden from the game until they lift
    std::vector<int> m_releasePending;  // fingers to release at the next frame's start
    bool m_inStages = false;            // the input stages' afterEvents are running

    bool m_keyPhysical[kKeyCount] = {};
    bool m_keyVirtual[kKeyCount] = {};
    bool m_keyPrev[kKeyCount] = {};
    bool m_keyChanged[kKeyCount] = {};  // a physical transition was applied this frame

    std::vector<Axis> m_axes;  // 0 Horizontal, 1 Vertical, 2 Mouse X, 3 Mouse Y, then virtual ones
    Vec2 m_pointerMotion{0};
    Vec2 m_mousePosition{0};
    bool m_cursorLocked = false;
    bool m_touchesBlocked = false;

    struct SdlFinger {
        int64_t touchId;
        int64_t fingerId;
        int id;
    };
    std::vector<SdlFinger> m_sdlFingers;
};

}  // namespace lt
