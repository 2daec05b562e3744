#pragma once

namespace lt {

class Engine;
class Service;

namespace detail {
/// One address per service type: how the engine finds a service without RTTI or names.
template <class S>
inline const char serviceKey = 0;
}  // namespace detail

/// A runtime service (physics, audio, input, …) hooked into the frame loop. Hooks run in the order the
/// services were added to the engine. The frame, step by step:
///   1. frameBegin       input for this frame; queued ad events and UI pointer events are dispatched
///   2.                  start steps of components that became active since the last frame
///   3. fixed steps      while the accumulator holds a fixed step: every fixedUpdate, then physicsStep
///   4.                  every update
///   5.                  timed routines and delayed calls whose wait has ended resume
///   6. advance          animation and audio
///   7. endOfFrame       after pending destroys: scene switches, then the store's commit
///   8. render
class Service {
public:
    virtual ~Service() = default;
    virtual void frameBegin(float dt) {}
    virtual void physicsStep(float fixedDt) {}
    virtual void advance(float dt) {}
    virtual void endOfFrame() {}
    virtual void render() {}
    /// The objects of the old scene are gone (called before the next scene's objects are created).
    virtual void sceneUnloaded() {}
    /// A new scene's objects exist and have been woken; its start steps run next frame.
    virtual void sceneLoaded() {}
    /// The engine is shutting down (quit): flush what must survive.
    virtual void shutdown() {}
    /// Game time has come to stand still (`paused`) or runs again (Engine::holdPause).
    virtual void pauseChanged(bool paused) {}
};

}  // namespace lt
