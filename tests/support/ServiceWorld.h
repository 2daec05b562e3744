#pragma once
// A lean engine for testing one runtime service through the real level loader, without the game:
// the caller adds the services it tests, registers their types, loads inline JSON levels and steps
// frames of a fixed dt. Header only, so a test links just the runtime libraries it exercises.
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/scene/LevelIds.h"
#include "runtime/scene/LevelLoader.h"

namespace lt::test {

class ServiceWorld {
public:
    ServiceWorld() { Log::setStderr(false); }

    Engine& engine() { return m_engine; }
    Scene& scene() { return m_engine.scene(); }
    Log::Capture& log() { return m_log; }

    /// Loads a level ({"objects": […]}) into the scene; false with every problem in `errors`.
    bool load(std::string_view jsonText, std::vector<LevelError>* errors = nullptr) {
        const nlohmann::json doc = nlohmann::json::parse(jsonText);
        PrepareResult r = prepareLevel({LT_ASSETS_DIR, "Test.json", "Test", &doc});
        if (!r.ok()) {
            if (errors) *errors = std::move(r.errors);
            return false;
        }
        return buildLevel(*r.level, m_engine, errors);
    }

    void step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) m_engine.frame(dt);
    }
    /// Runs frames of `dt` until `seconds` of game time have passed.
    void stepSeconds(float seconds, float dt = 1.0f / 60.0f) {
        const double end = m_engine.time().time + seconds - 1e-6;
        while (m_engine.time().time < end) m_engine.frame(dt);
    }

    GameObject* obj(std::string_view id) { return findLevelObject(scene(), id); }
    template <class T>
    T* get(std::string_view id) {
        GameObject* o = obj(id);
        return o ? o->getComponent<T>() : nullptr;
    }

private:
    Log::Capture m_log;
    Engine m_engine;
};

}  // namespace lt::test
