#pragma once
// The test fixture for anything that needs the whole runtime: a headless engine with every service
// (real physics, navigation, SQLite in a temporary folder), a level from inline JSON, frames of a
// fixed dt, and the captured log.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/scene/LevelLoader.h"

namespace lt {
class Store;
class SceneManager;
}

namespace lt::test {

using Json = nlohmann::json;

class World {
public:
    World();
    /// Keeps an existing data folder (a "restart" of the game over the same progress).
    explicit World(const std::string& dataDir);
    /// Another assets folder than the shipped one (its project.json, build list and levels/).
    struct AssetsFolder {
        std::string path;
    };
    /// Runs over `assets` with a fresh data folder (scene flow between small test levels).
    explicit World(AssetsFolder assets);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine& engine() { return *m_engine; }
    Scene& scene() { return m_engine->scene(); }
    Store& store();
    SceneManager& scenes();
    const std::string& dataDir() const { return m_dataDir; }

    /// Loads a level from JSON ({"settings": …, "objects": […]}); false with `errors` on problems.
    bool load(const Json& level, std::vector<LevelError>* errors = nullptr);
    bool load(std::string_view jsonText, std::vector<LevelError>* errors = nullptr);
    /// Loads a level of the shipped assets by name.
    bool loadLevel(const std::string& name);

    /// Runs `frames` frames of `dt` seconds.
    void step(int frames = 1, float dt = 1.0f / 60.0f);
    /// Runs frames of `dt` until `seconds` of game time have passed; frames in which game time stands
    /// still (a paused game) count as their real time.
    void stepSeconds(float seconds, float dt = 1.0f / 60.0f);

    /// A level object by id ("player", "station/glass"), active or not.
    GameObject* obj(std::string_view id);
    template <class T>
    T* get(std::string_view id) {
        GameObject* o = obj(id);
        return o ? o->getComponent<T>() : nullptr;
    }

    Log::Capture& log() { return m_log; }

private:
    void init();
    std::string m_dataDir;
    std::string m_assetsDir = LT_ASSETS_DIR;
    bool m_ownsDir = false;
    Log::Capture m_log;
    std::unique_ptr<Engine> m_engine;
};

/// A new empty temporary folder (removed by the caller).
std::string makeTempDir(const char* prefix = "lasttrain-test");

}  // namespace lt::test
