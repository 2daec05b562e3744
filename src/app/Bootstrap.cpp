#include "app/Bootstrap.h"

#include "game/register.h"
#include "runtime/core/Log.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/store/Store.h"
// [include: input]
#include "runtime/input/Input.h"
// [include: ads]
#include "runtime/ads/Ads.h"
#include "runtime/ads/OfflineNetwork.h"
// [include: physics]
#include "runtime/physics/Physics.h"
// [include: nav]
#include "runtime/nav/NavService.h"
#include "runtime/nav/register.h"
// [include: anim]
#include "runtime/anim/Animation.h"
#include "runtime/anim/register.h"
// [include: ui]
#include "runtime/ui/UiSystem.h"
#include "runtime/ui/register.h"
// [include: audio]
#include "runtime/audio/Audio.h"
#include "runtime/audio/register.h"
// [include: render]
#include "runtime/render/Graphics.h"
#include "runtime/render/Overlay.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/register.h"
// [include: app]
#include "runtime/app/App.h"

namespace lt::app {

void registerAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // Each runtime folder registers its own component types and settings sections (one line each).
    // [register: physics]
    lt::registerPhysicsTypes();
    // [register: nav]
    lt::registerNavTypes();
    // [register: anim]
    lt::registerAnimTypes();
    // [register: audio]
    lt::registerAudioTypes();
    // [register: render]
    lt::render::registerRenderTypes();
    // [register: ui]
    lt::registerUiTypes();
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
    auto& input = e.addService(std::make_unique<Input>());
    input.setScreenSize(setup.width, setup.height);
    // [service: physics]
    e.addService(std::make_unique<Physics>());
    // [service: nav]
    // Bakes each level's navmesh from the static colliders physics knows when the level is entered.
    e.addService(std::make_unique<NavService>(e, &collectStaticGeometry));
    // [service: anim]
    e.addService(std::make_unique<Animation>());
    // [service: ui]
    e.addService(std::make_unique<UiSystem>(e, input));
    // [service: ads]
    // After the UI, so that full-screen ads draw over the game's controls.
    e.addService(std::make_unique<Ads>(e, OfflineNetwork::fromProject(project))).setScreenSize(setup.width, setup.height);
    // [service: audio]
    e.addService(Audio::create(setup.headless));
    // [service: render]
    // Every engine has the overlay queue and the graphics state; only a windowed one draws them.
    e.addService(std::make_unique<Overlay>());
    e.addService(std::make_unique<Graphics>(project.quality));
    if (!setup.headless) {
        WindowSetup window;
        window.title = project.name.empty() ? "Last Train" : project.name;
        window.width = setup.width;
        window.height = setup.height;
        auto renderer = Renderer::create(e, window, error);
        if (!renderer) return nullptr;
        e.addService(std::move(renderer));
    }
    std::string storeError;
    e.addService(Store::open(setup.dataDir, storeError));
    // [service: app]
    e.addService(std::make_unique<App>(e, App::Setup{setup.headless, setup.offline}));
    (void)error;
    return engine;
}

}  // namespace lt::app
