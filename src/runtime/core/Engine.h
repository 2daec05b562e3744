#pragma once
#include <memory>
#include <vector>

#include "runtime/core/Scene.h"
#include "runtime/core/Service.h"
#include "runtime/core/Time.h"

namespace lt {

/// One running game: the scene, the clock, the services and the frame loop (see Service.h for the
/// frame order).
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Scene& scene() { return *m_scene; }
    Time& time() { return m_time; }
    const Time& time() const { return m_time; }

    /// Adds a service; hooks run in the order services were added.
    template <class S>
    S& addService(std::unique_ptr<S> service) {
        S& s = *service;
        m_services.push_back({&detail::serviceKey<S>, std::move(service)});
        return s;
    }
    template <class S>
    S* service() const {
        return static_cast<S*>(serviceByKey(&detail::serviceKey<S>));
    }
    Service* serviceByKey(const void* key) const {
        for (const auto& e : m_services)
            if (e.key == key) return e.service.get();
        return nullptr;
    }
    const std::vector<Service*> services() const;

    /// Runs one frame of `dt` seconds of real time (scaled by the time scale for game time).
    void frame(float dt);
    /// Advances real time only (the app counts real time for realtimeSinceStartup).
    void setRealtime(double seconds) { m_time.realtimeSinceStartup = seconds; }

    /// Notifications for the scene manager around a level switch.
    void notifySceneUnloaded();
    void notifySceneLoaded();

    /// The debug view (colliders, triggers and navmesh drawn as lines by the services that are
    /// DebugDrawSources; see DebugDraw.h).
    void setDebugView(bool on) { m_debugView = on; }
    bool debugView() const { return m_debugView; }

    /// Game time stands still while any holder keeps a pause on (a full-screen ad, a menu panel);
    /// each holder switches its own hold, so holders never undo each other's pause. The time scale
    /// applies again once every hold is off. Real time and the frames run on. Services hear of each
    /// change (Service::pauseChanged): the audio holds every sound while game time stands still.
    void holdPause(const void* holder, bool on);
    bool pauseHeld() const { return !m_pauseHolders.empty(); }

    void requestQuit() { m_quit = true; }
    bool quitRequested() const { return m_quit; }
    /// Shuts services down (commits the store); the destructor calls it too.
    void shutdown();

private:
    struct Entry {
        const void* key;
        std::unique_ptr<Service> service;
    };
    Time m_time;
    double m_accumulator = 0;
    std::unique_ptr<Scene> m_scene;
    std::vector<Entry> m_services;
    std::vector<const void*> m_pauseHolders;
    bool m_quit = false;
    bool m_debugView = false;
    bool m_shutDown = false;
};

}  // namespace lt
