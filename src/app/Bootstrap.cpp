#include "app/Bootstrap.h"

#include "game/register.h"
#include "runtime/core/Log.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/store/Store.h"
// [include: input]
// [include: ads]
// [include: physics]
// [include: nav]
// [include: anim]
// [include: ui]
// [include: audio]
// [include: render]
// [include: app]

namespace lt::app {

void registerAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // Each runtime folder registers its own component types and settings sections (one line each).
    // [register: physics]
    // [register: nav]
    // [register: anim]
    // [register: audio]
    // [register: render]
    // [register: ui]
    // [register: ads]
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
    // One block per service, in this order (each owned by its folder):
    // [service: input]
    // [service: ads]
    // [service: physics]
    // [service: nav]
    // [service: anim]
    // [service: ui]
    // [service: audio]
    // [service: render]
    std::string storeError;
    e.addService(Store::open(setup.dataDir, storeError));
    // [service: app]
    (void)error;
    return engine;
}

}  // namespace lt::app
