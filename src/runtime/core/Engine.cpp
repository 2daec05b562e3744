/*
 * Runs the game loop around one scene and an ordered list of services. A frame first turns real
 * time into game time, then alternates between the scene's steps and the services' hooks, with an
 * accumulator deciding how many fixed steps fit. Pause holders bring game time to zero while
 * frames go on.
 */
#include "runtime/core/Engine.h"

#include <algorithm>

namespace lt {

Engine::Engine() : m_scene(std::make_unique<Scene>(this)) {}

Engine::~Engine() {
    shutdown();
    // Objects go before the services they registered with.
    m_scene->clear();
    while (!m_services.empty()) m_services.pop_back();
    // The emptied scene object itself goes last, so it still exists while the services are
    // destroyed, newest first.
    m_scene.reset();
}

const std::vector<Service*> Engine::services() const {
    std::vector<Service*> out;
    for (const auto& e : m_services) out.push_back(e.service.get());
    return out;
}

void Engine::frame(float dt) {
    Time& t = m_time;
    dt = std::max(0.0f, dt);
    // The cap applies before the scale: with a maximum of 0.1 and a scale of 2, a stall of 3
    // seconds advances the game by 0.2.
    const float gameDt = std::min(dt, t.maximumDeltaTime) * (pauseHeld() ? 0.0f : t.timeScale);
    t.unscaledDeltaTime = dt;
    t.deltaTime = gameDt;
    t.frameDelta = gameDt;
    t.time += gameDt;
    ++t.frameCount;

    // 1. input, ad events, UI events
    for (auto& e : m_services) e.service->frameBegin(dt);
    // 2. start steps
    m_scene->runStarts();
    // 3. fixed steps
    m_accumulator += gameDt;
    const double fixed = t.fixedDeltaTime;
    // With a fixed step of 0.02, a game delta of 0.05 runs two steps and carries 0.01 into the
    // next frame. The tolerance admits a step that rounding left just short, and the zero check
    // keeps the loop from running forever.
    while (fixed > 0 && m_accumulator + 1e-7 >= fixed) {
        m_accumulator -= fixed;
        t.inFixedStep = true;
        t.deltaTime = t.fixedDeltaTime;
        t.fixedTime += fixed;
        m_scene->runFixedUpdates();
        for (auto& e : m_services) e.service->physicsStep(t.fixedDeltaTime);
        t.inFixedStep = false;
        t.deltaTime = gameDt;
    }
    // The tolerance can admit a step slightly early and leave a tiny negative remainder.
    if (m_accumulator < 0) m_accumulator = 0;
    // 4. updates
    m_scene->runUpdates();
    // 5. timed routines and delayed calls
    m_scene->resumeRoutines();
    // 6. animation and audio
    for (auto& e : m_services) e.service->advance(gameDt);
    // 7. destroys, then scene switches and the store's commit
    m_scene->flushDestroys();
    for (auto& e : m_services) e.service->endOfFrame();
    // 8. render
    for (auto& e : m_services) e.service->render();
}

void Engine::holdPause(const void* holder, bool on) {
    const bool was = pauseHeld();
    const auto it = std::find(m_pauseHolders.begin(), m_pauseHolders.end(), holder);
    if (on && it == m_pauseHolders.end()) m_pauseHolders.push_back(holder);
    if (!on && it != m_pauseHolders.end()) m_pauseHolders.erase(it);
    // Services hear only of the overall state flipping, so a second holder joining or leaving a
    // held pause is silent.
    if (pauseHeld() != was)
        for (auto& e : m_services) e.service->pauseChanged(pauseHeld());
}

void Engine::notifySceneUnloaded() {
    for (auto& e : m_services) e.service->sceneUnloaded();
}

void Engine::notifySceneLoaded() {
    for (auto& e : m_services) e.service->sceneLoaded();
}

void Engine::shutdown() {
    if (m_shutDown) return;
    m_shutDown = true;
    for (auto& e : m_services) e.service->shutdown();
}

}  // namespace lt
