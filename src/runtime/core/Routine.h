#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine WaitAndFade() { co_await seconds(3); text->setActive(false); }
//   ...  startRoutine(WaitAndFade());
//
// startRoutine runs the body at once up to its first wait. A routine resumes in frame step 5, after the
// update steps of the frame in which its wait ended, in the order the routines were started. The game
// never cancels one; it stops for good when its component's object is hidden or destroyed (not when the
// component is only disabled). Several copies of one routine may run at once.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "runtime/core/Handle.h"

namespace lt {

class RoutineScheduler;

class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        uint64_t id = 0;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : m_h(o.m_h) { o.m_h = {}; }
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (m_h) m_h.destroy();
    }
    /// Gives up ownership of the coroutine frame (to the scheduler).
    Handle release() {
        Handle h = m_h;
        m_h = {};
        return h;
    }

private:
    explicit Routine(Handle h) : m_h(h) {}
    Handle m_h;
};

/// Wait for a number of seconds of game time (scaled by the time scale).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
/// Wait until the next frame's resume point.
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
inline WaitSeconds seconds(float s) { return {s}; }
inline WaitNextFrame nextFrame() { return {}; }

/// Keeps the running routines and delayed calls of one scene and resumes them at the frame's resume
/// point. Owned by the Scene.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Scene& scene) : m_scene(&scene) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    void start(Component& owner, Routine&& routine);
    void invoke(Component& owner, std::function<void()> fn, float seconds);
    /// The frame's resume point: resumes everything whose wait has ended at game time `now`.
    void resume(double now, uint64_t frame);
    /// Drops every routine whose owner is gone or whose object is no longer active in the hierarchy.
    void dropInactive();
    /// Drops everything (scene teardown); no routine body runs.
    void clear();
    size_t count() const { return m_entries.size(); }

    // Used by the awaiters.
    void waitSeconds(uint64_t id, float seconds);
    void waitFrame(uint64_t id);

private:
    struct Entry {
        uint64_t id;
        Routine::Handle handle;       // or a delayed call
        std::function<void()> call;
        lt::Handle owner;             // the owning component
        double wakeTime = 0;
        uint64_t wakeFrame = 0;       // nonzero: resume at this frame instead of a time
        bool dead = false;
        bool running = false;
    };
    Entry* find(uint64_t id);
    void compact();
    bool ownerAlive(const Entry& e) const;

    const Scene* m_scene;
    std::vector<Entry> m_entries;
    uint64_t m_nextId = 1;
    double m_now = 0;
    uint64_t m_frame = 0;
    bool m_resuming = false;
};

}  // namespace lt
