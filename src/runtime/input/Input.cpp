/*
 * Turns SDL and scripted events into touches, keys and axes that hold still for a frame. Events
 * wait in a queue until frameBegin, which clears the last frame's leftovers, lets the stages queue
 * more, applies or defers each event, builds the game's view of the fingers, gives the stages
 * their second turn and finally eases the keyboard axes. m_touches holds the raw fingers, with
 * m_lastPositions parallel to it by index, and m_view is the filtered copy. Virtual keys and axis
 * feeds are cleared at each frameBegin, so controls must assert them again afterwards.
 */
#include "runtime/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>

#include "runtime/core/Log.h"

namespace lt {

namespace {

// At 60 frames per second this is 0.05 per frame, so a pressed key takes 20 frames, a third of a
// second, to reach full value.
constexpr float kAxisSensitivity = 3.0f;  // per second toward a pressed value
constexpr float kAxisGravity = 3.0f;      // per second back to rest
constexpr float kMouseAxisPerPixel = 0.1f;
// Indices into m_axes. They hold because the constructor pushes these four first, in this order,
// and feedAxis only appends.
constexpr size_t kHorizontal = 0, kVertical = 1, kMouseX = 2, kMouseY = 3;

// The scancodes behind the two keyboard axes: {negative keys}, {positive keys}.
struct AxisKeys {
    SDL_Scancode negative[2];
    SDL_Scancode positive[2];
};
// Indexed by kHorizontal and kVertical, so the order of the rows matters.
constexpr AxisKeys kAxisKeys[2] = {
    {{SDL_SCANCODE_A, SDL_SCANCODE_LEFT}, {SDL_SCANCODE_D, SDL_SCANCODE_RIGHT}},
    {{SDL_SCANCODE_S, SDL_SCANCODE_DOWN}, {SDL_SCANCODE_W, SDL_SCANCODE_UP}},
};

bool isFingerEvent(InputEvent::Type t) {
    using T = InputEvent::Type;
    return t == T::FingerDown || t == T::FingerMove || t == T::FingerUp || t == T::FingerCancel;
}

bool isKeyEvent(InputEvent::Type t) { return t == InputEvent::Type::KeyDown || t == InputEvent::Type::KeyUp; }

// Screen pixels per window point (above 1 on high-density displays, where the mouse reports points).
Vec2 pixelsPerPoint(uint32_t windowId, int screenW, int screenH) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    int w = 0, h = 0;
    if (window) SDL_GetWindowSize(window, &w, &h);
    // Without a window or a usable size, points count as pixels. Otherwise a 2560 pixel screen
    // over a 1280 point window gives a factor of 2.
    if (w <= 0 || h <= 0) return Vec2{1};
    return {static_cast<float>(screenW) / static_cast<float>(w), static_cast<float>(screenH) / static_cast<float>(h)};
}

float moveToward(float from, float to, float maxStep) {
    // The last step lands exactly on the target: from 0.98 toward 1 with a step of 0.05 the result
    // is 1, not 1.03.
    if (std::abs(to - from) <= maxStep) return to;
    return from + (to > from ? maxStep : -maxStep);
}

}  // namespace

Input::Input() {
    for (const char* n : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) m_axes.push_back(Axis{n});
}

Input::~Input() = default;

void Input::setScreenSize(int width, int height) {
    // The size stays at least 1, so it can be divided by.
    m_screenW = std::max(1, width);
    m_screenH = std::max(1, height);
}

void Input::setScreenInsets(float top, float bottom) {
    m_insetTop = std::max(0.0f, top);
    m_insetBottom = std::max(0.0f, bottom);
}

// --- Sources ---------------------------------------------------------------------------------------

void Input::handleEvent(const SDL_Event& ev) {
    const float w = static_cast<float>(m_screenW);
    const float h = static_cast<float>(m_screenH);
    switch (ev.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Fingers that SDL made from the mouse: the mouse events themselves are used instead.
            if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            // SDL gives finger positions as fractions of the window with y down. On a 720 pixel
            // high screen, y = 0.25 becomes 540 from the bottom.
            const Vec2 pos{ev.tfinger.x * w, (1.0f - ev.tfinger.y) * h};
            if (ev.type == SDL_FINGERDOWN) {
                queueFingerDown(sdlFinger(ev.tfinger.touchId, ev.tfinger.fingerId, true), pos);
            } else {
                const int id = sdlFinger(ev.tfinger.touchId, ev.tfinger.fingerId, false);
                // A finger with no entry in the table, such as one cancelled when the window lost
                // focus, is ignored until it goes down again.
                if (id < 0) return;
                if (ev.type == SDL_FINGERMOTION) {
                    queueFingerMove(id, pos);
                } else {
                    queueFingerUp(id, pos);
                    // The id is free for a new finger at once, although its up is still queued.
                    // defer keeps the two apart by holding the new down back until the lifted
                    // touch has been removed.
                    releaseSdlFinger(ev.tfinger.touchId, ev.tfinger.fingerId);
                }
            }
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Mouse events that SDL made from touches are copies of fingers already queued.
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return;
            const Vec2 k = pixelsPerPoint(ev.button.windowID, m_screenW, m_screenH);
            const Vec2 pos{static_cast<float>(ev.button.x) * k.x, h - static_cast<float>(ev.button.y) * k.y};
            if (ev.type == SDL_MOUSEBUTTONDOWN) {
                // The mouse takes an entry in the same table as real fingers, so its id cannot
                // clash with one of theirs.
                queueFingerDown(sdlFinger(SDL_MOUSE_TOUCHID, 0, true), pos);
            } else if (const int id = sdlFinger(SDL_MOUSE_TOUCHID, 0, false); id >= 0) {
                queueFingerUp(id, pos);
                releaseSdlFinger(SDL_MOUSE_TOUCHID, 0);
            }
            return;
        }
        case SDL_MOUSEMOTION: {
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return;
            const Vec2 k = pixelsPerPoint(ev.motion.windowID, m_screenW, m_screenH);
            // SDL's yrel grows downward, hence the minus. Motion is queued whether or not the
            // button is held; the finger move below needs a held button.
            queuePointerMotion({static_cast<float>(ev.motion.xrel) * k.x, -static_cast<float>(ev.motion.yrel) * k.y});
            if (const int id = sdlFinger(SDL_MOUSE_TOUCHID, 0, false); id >= 0)
                queueFingerMove(id, {static_cast<float>(ev.motion.x) * k.x, h - static_cast<float>(ev.motion.y) * k.y});
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A repeat is no change of state, and applying it would set m_keyChanged and delay a
            // release that arrives in the same frame.
            if (ev.key.repeat) return;
            queue({ev.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp,
                   static_cast<int>(ev.key.keysym.scancode), Vec2{0}, false});
            return;
        case SDL_WINDOWEVENT:
            // A window that loses focus (another app, a call, a browser tab switched) never hears of
            // the fingers and keys let go meanwhile: they are let go now, fingers cancelled (no click).
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The cancels must be queued before the table is cleared, as the ids come from it.
                for (const SdlFinger& f : m_sdlFingers) queueFingerCancel(f.id);
                m_sdlFingers.clear();
                for (int k = 0; k < kKeyCount; ++k)
                    if (m_keyPhysical[k]) queue({InputEvent::Type::KeyUp, k, Vec2{0}, false});
            }
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // The event gives points; the screen is measured in pixels.
                int pw = ev.window.data1, ph = ev.window.data2;
                if (SDL_Window* window = SDL_GetWindowFromID(ev.window.windowID)) SDL_GetWindowSizeInPixels(window, &pw, &ph);
                setScreenSize(pw, ph);
            }
            return;
        default:
            return;
    }
}

void Input::queue(const InputEvent& event) { m_queue.push_back(event); }
void Input::queueFingerDown(int fingerId, Vec2 position) { queue({InputEvent::Type::FingerDown, fingerId, position, true}); }
void Input::queueFingerMove(int fingerId, Vec2 position) { queue({InputEvent::Type::FingerMove, fingerId, position, true}); }
void Input::queueFingerUp(int fingerId) { queue({InputEvent::Type::FingerUp, fingerId, Vec2{0}, false}); }
void Input::queueFingerUp(int fingerId, Vec2 position) { queue({InputEvent::Type::FingerUp, fingerId, position, true}); }
void Input::queueFingerCancel(int fingerId) { queue({InputEvent::Type::FingerCancel, fingerId, Vec2{0}, false}); }
void Input::queuePointerMotion(Vec2 deltaPixels) { queue({InputEvent::Type::PointerMotion, 0, deltaPixels, true}); }

bool Input::queueKey(std::string_view name, bool down) {
    const int code = keyCode(name);
    if (code < 0) return false;
    queue({down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp, code, Vec2{0}, false});
    return true;
}

void Input::addStage(InputStage* stage) {
    // A stage added twice still gets one turn per pass.
    if (std::find(m_stages.begin(), m_stages.end(), stage) == m_stages.end()) m_stages.push_back(stage);
}

void Input::removeStage(InputStage* stage) { std::erase(m_stages, stage); }

// With fingers 0 and 1 down, lifting 0 and touching again gives the new finger id 0, not 2.
int Input::sdlFinger(int64_t touchId, int64_t fingerId, bool create) {
    for (const SdlFinger& f : m_sdlFingers)
        if (f.touchId == touchId && f.fingerId == fingerId) return f.id;
    if (!create) return -1;
    // The smallest id no finger holds, as phones number their fingers.
    int id = 0;
    while (std::any_of(m_sdlFingers.begin(), m_sdlFingers.end(), [&](const SdlFinger& f) { return f.id == id; })) ++id;
    m_sdlFingers.push_back({touchId, fingerId, id});
    return id;
}

void Input::releaseSdlFinger(int64_t touchId, int64_t fingerId) {
    std::erase_if(m_sdlFingers, [&](const SdlFinger& f) { return f.touchId == touchId && f.fingerId == fingerId; });
}

// --- Frame -----------------------------------------------------------------------------------------

Touch* Input::touchOf(int fingerId) {
    // The pointer goes into m_touches, so it holds only until a touch is added or erased.
    for (Touch& t : m_touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

const Touch* Input::anyTouch(int fingerId) const {
    for (const Touch& t : m_touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

const Touch* Input::findTouch(int fingerId) const {
    // Looks in the filtered view, so a finger hidden from the game gives nullptr here while
    // anyTouch still finds it.
    for (const Touch& t : m_view)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool Input::swallowed(int fingerId) const {
    return std::find(m_swallowed.begin(), m_swallowed.end(), fingerId) != m_swallowed.end();
}

void Input::releaseFingers() {
    if (m_inStages) {
        // The stages are routing this frame's fingers: the release reaches them at once.
        for (Touch& t : m_view) {
            t.phase = TouchPhase::Canceled;
            // Being on the swallowed list already, the finger is skipped by the next buildView, so
            // the cancel shows in this frame only.
            if (!swallowed(t.fingerId)) m_swallowed.push_back(t.fingerId);
        }
        return;
    }
    // Outside the stages the view for this frame may already have been read, so the ids wait for
    // the next buildView.
    for (const Touch& t : m_touches)
        if (!swallowed(t.fingerId) && std::find(m_releasePending.begin(), m_releasePending.end(), t.fingerId) == m_releasePending.end())
            m_releasePending.push_back(t.fingerId);
}

void Input::setTouchesBlocked(bool on) {
    // Only the change from unblocked to blocked releases the fingers; repeated calls with true do
    // nothing more.
    if (on && !m_touchesBlocked) releaseFingers();
    m_touchesBlocked = on;
}

// What the game sees of the fingers this frame: a finger being released reads as cancelled once and
// is hidden from then on; a finger that goes down while touches are blocked is hidden from the start.
void Input::buildView() {
    m_view.clear();
    for (const Touch& t : m_touches) {
        const bool release = std::find(m_releasePending.begin(), m_releasePending.end(), t.fingerId) != m_releasePending.end();
        // Tested before the release, so a finger that is already hidden is not cancelled a second
        // time.
        if (swallowed(t.fingerId)) continue;
        // While blocked, a finger past Began may already be known to the game and gets a cancel.
        // One that has just begun was never shown, so the branch below hides it without one.
        if (release || (m_touchesBlocked && t.phase != TouchPhase::Began)) {
            Touch cancelled = t;
            cancelled.phase = TouchPhase::Canceled;
            m_view.push_back(cancelled);
            m_swallowed.push_back(t.fingerId);
            continue;
        }
        if (m_touchesBlocked) {
            m_swallowed.push_back(t.fingerId);
            continue;
        }
        m_view.push_back(t);
    }
    m_releasePending.clear();
}

// Every state change must be seen for at least one frame: a finger that went down this frame lifts
// in the next one, a finger lifted this frame comes down again in the next, a key pressed and
// released within one frame is released in the next.
bool Input::defer(const InputEvent& e) const {
    using T = InputEvent::Type;
    // The first change of a key in a frame goes through and sets m_keyChanged; a second one waits
    // for the next frame.
    if (isKeyEvent(e.type)) return e.id >= 0 && e.id < kKeyCount && m_keyChanged[e.id];
    const Touch* t = anyTouch(e.id);
    switch (e.type) {
        case T::FingerDown: return t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
        case T::FingerUp:
        case T::FingerCancel: return t && t->phase == TouchPhase::Began;
        // Moves do not wait on their own account, but frameBegin holds them back behind a deferred
        // event of the same finger.
        default: return false;
    }
}

void Input::apply(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::FingerDown: {
            if (anyTouch(e.id)) return;  // a second down for a finger that is down: nothing new
            // Touch and start position are pushed together, as the two vectors share their
            // indices.
            m_touches.push_back({e.id, TouchPhase::Began, e.value, Vec2{0}});
            m_lastPositions.push_back(e.value);
            m_mousePosition = e.value;
            break;
        }
        case T::FingerMove:
        case T::FingerUp:
        case T::FingerCancel: {
            Touch* t = touchOf(e.id);
            // A finger that has lifted stays listed until the next frameBegin, and its late moves
            // must not change it.
            if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
            if (e.hasPosition) {
                t->position = e.value;
                m_mousePosition = e.value;
            }
            const size_t i = static_cast<size_t>(t - m_touches.data());
            // Measured from the start of the frame, so several moves add up: from x = 100 through
            // 110 to 125 the delta is 25, not 15.
            t->deltaPosition = t->position - m_lastPositions[i];
            // A move leaves Began as it is, so the game does not miss the start of a touch that
            // moves in its first frame.
            if (e.type == T::FingerUp) t->phase = TouchPhase::Ended;
            else if (e.type == T::FingerCancel) t->phase = TouchPhase::Canceled;
            else if (t->phase != TouchPhase::Began) t->phase = t->deltaPosition == Vec2{0} ? TouchPhase::Stationary : TouchPhase::Moved;
            break;
        }
        case T::KeyDown:
        case T::KeyUp:
            if (e.id < 0 || e.id >= kKeyCount) return;
            m_keyPhysical[e.id] = e.type == T::KeyDown;
            m_keyChanged[e.id] = true;
            break;
        case T::PointerMotion:
            m_pointerMotion += e.value;
            break;
    }
    // Events dropped by an early return above do not get here, so recorders see only what was
    // applied.
    m_applied.push_back(e);
}

void Input::frameBegin(float dt) {
    // Fingers lifted last frame are gone; the others start this frame at rest.
    for (size_t i = m_touches.size(); i-- > 0;) {
        // Going from the back means an erase does not shift the entries still to be visited. Both
        // vectors lose the same index.
        if (m_touches[i].phase == TouchPhase::Ended || m_touches[i].phase == TouchPhase::Canceled) {
            m_touches.erase(m_touches.begin() + static_cast<std::ptrdiff_t>(i));
            m_lastPositions.erase(m_lastPositions.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Runs after the lifted touches are erased, so an id leaves the hidden list with its finger
    // and a later finger with that id is visible again.
    std::erase_if(m_swallowed, [this](int id) { return !anyTouch(id); });
    std::erase_if(m_releasePending, [this](int id) { return !anyTouch(id); });
    for (size_t i = 0; i < m_touches.size(); ++i) {
        m_touches[i].phase = TouchPhase::Stationary;
        m_touches[i].deltaPosition = Vec2{0};
        m_lastPositions[i] = m_touches[i].position;
    }
    // Must come before the virtual keys are cleared: a key held only by a control last frame then
    // reads as down before and up now, which is what getKeyUp needs.
    for (int k = 0; k < kKeyCount; ++k) m_keyPrev[k] = keyNow(k);
    std::fill(std::begin(m_keyVirtual), std::end(m_keyVirtual), false);
    std::fill(std::begin(m_keyChanged), std::end(m_keyChanged), false);
    for (Axis& a : m_axes) a.feed = 0;
    m_pointerMotion = Vec2{0};
    m_applied.clear();

    // The loop runs over a copy, so a stage can add or remove stages without upsetting the
    // iteration. Such changes count from the next pass on.
    for (InputStage* s : std::vector<InputStage*>(m_stages)) s->beforeEvents(*this, dt);

    // Events that must wait keep their order, and so do all later events of the same finger or key.
    m_batch.clear();
    // The swap takes in what the stages have just queued and leaves m_queue empty for the deferred
    // events, which so stay ahead of anything queued later.
    m_batch.swap(m_queue);
    // The flag keeps finger 4 and key 4 apart, since both use the same id field.
    std::set<std::pair<bool, int>> held;  // (is a key, id) with a deferred event
    for (const InputEvent& e : m_batch) {
        const bool finger = isFingerEvent(e.type);
        const bool key = isKeyEvent(e.type);
        const std::pair<bool, int> k{key, e.id};
        // Two quick taps queued together as down, up, down, up spread over four frames: each pass
        // applies one change, and the event after it is held with all that follow for that finger.
        if ((finger || key) && (held.count(k) || defer(e))) {
            held.insert(k);
            m_queue.push_back(e);
            continue;
        }
        apply(e);
    }
    buildView();

    // While this is set, releaseFingers changes the view directly instead of waiting for the next
    // frame.
    m_inStages = true;
    for (InputStage* s : std::vector<InputStage*>(m_stages)) s->afterEvents(*this, dt);
    m_inStages = false;
    // Comes after the stages so that keys they hold for this frame already count toward the axes.
    settleAxes(dt);
}

// --- Keys ------------------------------------------------------------------------------------------

int Input::keyCode(std::string_view name) {
    if (name.empty()) return -1;
    // The view need not end in a null character, which SDL requires, hence the copy into a string.
    const SDL_Scancode sc = SDL_GetScancodeFromName(std::string(name).c_str());
    return sc == SDL_SCANCODE_UNKNOWN || sc >= kKeyCount ? -1 : static_cast<int>(sc);
}

std::string Input::keyName(int code) {
    if (code <= 0 || code >= kKeyCount) return {};
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
}

bool Input::getKey(int code) const { return code >= 0 && code < kKeyCount && keyNow(code); }
// Physical and virtual state are merged on both sides, so a control that holds a key already down
// on the keyboard makes no second press.
bool Input::getKeyDown(int code) const { return code >= 0 && code < kKeyCount && keyNow(code) && !m_keyPrev[code]; }
bool Input::getKeyUp(int code) const { return code >= 0 && code < kKeyCount && !keyNow(code) && m_keyPrev[code]; }

void Input::holdKey(int code) {
    if (code >= 0 && code < kKeyCount) m_keyVirtual[code] = true;
}

void Input::reportUnknownKey(std::string_view name) {
    static std::mutex mutex;
    // Shared by all Input objects, hence the mutex. std::less<> lets the set be searched with a
    // string_view without building a string.
    static std::set<std::string, std::less<>> reported;
    std::lock_guard lock(mutex);
    if (reported.count(name)) return;
    reported.emplace(name);
    Log::warning("input: unknown key name \"" + std::string(name) +
                 "\"; key names are SDL's scancode names such as \"E\", \"Space\", \"Left Shift\", \"Up\", \"F1\"");
}

// --- Axes ------------------------------------------------------------------------------------------

float Input::keyboardAxis(size_t axisIndex) const {
    if (axisIndex > kVertical) return 0;
    const AxisKeys& k = kAxisKeys[axisIndex];
    const bool neg = keyNow(k.negative[0]) || keyNow(k.negative[1]);
    const bool pos = keyNow(k.positive[0]) || keyNow(k.positive[1]);
    // Opposite keys held together cancel out to 0, while two keys for the same direction still
    // give 1.
    return (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
}

const Input::Axis* Input::findAxis(std::string_view name) const {
    for (const Axis& a : m_axes)
        if (a.name == name) return &a;
    return nullptr;
}

void Input::feedAxis(std::string_view name, float value) {
    for (Axis& a : m_axes)
        if (a.name == name) {
            // Several controls can feed one axis in a frame; their values add up here and are
            // clamped only when read.
            a.feed += value;
            return;
        }
    // An unknown name becomes a new axis, which stays in the list with its feed reset each frame.
    m_axes.push_back(Axis{std::string(name), value, 0});
}

void Input::settleAxes(float dt) {
    for (size_t i = kHorizontal; i <= kVertical; ++i) {
        Axis& a = m_axes[i];
        const float target = keyboardAxis(i);
        // Reversing direction starts from rest, as a player expects from a keyboard.
        if (target != 0 && a.smoothed != 0 && (target > 0) != (a.smoothed > 0)) a.smoothed = 0;
        // With dt = 0.02 the step is 0.06. From 0.8 with the opposite key pressed, the value is
        // first set to 0 and then moves to -0.06.
        a.smoothed = moveToward(a.smoothed, target, (target != 0 ? kAxisSensitivity : kAxisGravity) * dt);
    }
}

float Input::getAxisRaw(std::string_view name) const {
    const Axis* a = findAxis(name);
    if (!a) return 0;
    const size_t i = static_cast<size_t>(a - m_axes.data());
    // The mouse axes are not clamped: 30 pixels of motion give 3.
    if (i == kMouseX) return m_pointerMotion.x * kMouseAxisPerPixel + a->feed;
    if (i == kMouseY) return m_pointerMotion.y * kMouseAxisPerPixel + a->feed;
    // For virtual axes keyboardAxis returns 0, so only the feed remains.
    return std::clamp(keyboardAxis(i) + a->feed, -1.0f, 1.0f);
}

float Input::getAxis(std::string_view name) const {
    const Axis* a = findAxis(name);
    if (!a) return 0;
    const size_t i = static_cast<size_t>(a - m_axes.data());
    if (i > kVertical) return getAxisRaw(name);
    // The feed skips the easing but shares the clamp: a smoothed 0.7 plus a feed of 0.5 reads as
    // 1.
    return std::clamp(a->smoothed + a->feed, -1.0f, 1.0f);
}

// --- Pointer ---------------------------------------------------------------------------------------

void Input::setCursorLocked(bool locked) {
    m_cursorLocked = locked;
    // Without SDL's video subsystem, as in a run with no window, only the flag is kept.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
}

}  // namespace lt
