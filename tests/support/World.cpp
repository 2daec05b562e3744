/*
 * Builds a headless, deterministic engine over a data folder and drives it frame by frame for
 * tests. Each constructor settles its folders before calling init, which throws if the project or
 * the engine cannot be made. Levels go in through the SceneManager service, and the destructor
 * deletes the data folder only if the World made it.
 */
#include "support/World.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "app/Bootstrap.h"
#include "runtime/core/Random.h"
#include "runtime/scene/LevelIds.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/store/Store.h"

namespace fs = std::filesystem;

namespace lt::test {

std::string makeTempDir(const char* prefix) {
    // mkdtemp overwrites the X's in place, so tmpl ends up holding the real folder name.
    std::string tmpl = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
    return tmpl;
}

World::World() : m_dataDir(makeTempDir()), m_ownsDir(true) { init(); }

// m_ownsDir stays false, so the folder outlives this World and another can open it.
World::World(const std::string& dataDir) : m_dataDir(dataDir) { init(); }

World::World(AssetsFolder assets) : m_dataDir(makeTempDir()), m_assetsDir(std::move(assets.path)), m_ownsDir(true) {
    init();
}

void World::init() {
    Log::setStderr(false);
    Project project;
    if (!app::loadProject(m_assetsDir, project)) throw std::runtime_error(m_assetsDir + "/project.json does not load");
    app::EngineSetup setup;
    setup.assetsDir = m_assetsDir;
    setup.dataDir = m_dataDir;
    setup.headless = true;
    setup.deterministic = true;
    std::string err;
    m_engine = app::makeEngine(setup, project, err);
    if (!m_engine) throw std::runtime_error("engine: " + err);
    // Seeded last, so random draws made while building the engine cannot shift a test's sequence.
    Random::seed(12345);
}

World::~World() {
    // The engine must go first, as its services work in the folder removed below.
    m_engine.reset();
    if (m_ownsDir) {
        std::error_code ec;
        fs::remove_all(m_dataDir, ec);
    }
}

Store& World::store() { return *m_engine->service<Store>(); }
SceneManager& World::scenes() { return *m_engine->service<SceneManager>(); }

bool World::load(const Json& level, std::vector<LevelError>* errors) { return scenes().loadJson(level, "Test", errors); }

bool World::load(std::string_view jsonText, std::vector<LevelError>* errors) {
    // With exceptions off, bad JSON comes back as a discarded value.
    Json j = Json::parse(jsonText, nullptr, false);
    if (j.is_discarded()) throw std::runtime_error("test level is not JSON");
    return load(j, errors);
}

bool World::loadLevel(const std::string& name) { return scenes().loadNow(name); }

void World::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) m_engine->frame(dt);
}

void World::stepSeconds(float seconds, float dt) {
    // A frame in which game time stands still (a full-screen ad, a pause panel) counts as its real
    // time, so that the wait ends.
    double waited = 0;
    // The slack absorbs rounding: for 0.5 s, a sum of 0.4999999 ends the wait instead of running
    // an extra frame.
    while (waited < seconds - 1e-6) {
        const double before = m_engine->time().time;
        m_engine->frame(dt);
        const double passed = m_engine->time().time - before;
        waited += passed > 0 ? passed : dt;
    }
}

GameObject* World::obj(std::string_view id) { return findLevelObject(scene(), id); }

}  // namespace lt::test
