#include "app/Bootstrap.h"

#include "game/register.h"
#include "runtime/core/Log.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/store/Store.h"

namespace lt::app {

void registerAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    lt::game::registerGameTypes();
}

bool loadProject(const std::string& assetsDir, Project& project) {
    std::vector<std::string> errors;
    if (Project::load(assetsDir, project, errors)) return true;
    for (const auto& e : errors) Log::error(e);
    return false;
}

std::string builtinAssetsDir() { return LT_ASSETS_DIR; }

std::unique_ptr<Engine> makeEngine(const EngineSetup& setup, const Project& project, std::string& error) {
    registerAllTypes();
    auto engine = std::make_unique<Engine>();
    Engine& e = *engine;
    // Hooks run in the order the services are added: input before the UI that routes it, animation
    // before the UI that draws tweened rects, scene switches before the store's end-of-frame commit.
    auto& scenes = e.addService(std::make_unique<SceneManager>(e, setup.assetsDir, project.scenes));
    scenes.setDeterministic(setup.deterministic);
    std::string storeError;
    e.addService(Store::open(setup.dataDir, storeError));
    (void)error;
    return engine;
}

}  // namespace lt::app
