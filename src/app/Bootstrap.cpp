#include "app/Bootstrap.h"

#include "game/register.h"
#include "runtime/ads/Ads.h"
#include "runtime/ads/OfflineNetwork.h"
#include "runtime/anim/Animation.h"
#include "runtime/anim/register.h"
#include "runtime/app/App.h"
#include "runtime/audio/Audio.h"
#include "runtime/audio/register.h"
#include "runtime/core/Log.h"
#include "runtime/input/Input.h"
#include "runtime/nav/NavService.h"
#include "runtime/nav/register.h"
#include "runtime/physics/Physics.h"
#include "runtime/render/Graphics.h"
#include "runtime/render/Overlay.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/register.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/store/Store.h"
#include "runtime/ui/UiSystem.h"
#include "runtime/ui/register.h"
namespace lt::app {

void registerAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // Each runtime folder registers its own component types and settings sections (one line each).
    lt::registerPhysicsTypes();
    lt::registerNavTypes();
    lt::registerAnimTypes();
    lt::registerAudioTypes();
    lt::render::registerRenderTypes();
    lt::registerUiTypes();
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
    // before the UI that draws tweened rects, the UI before full-screen ads that draw over it, scene
    // switches before the store's end-of-frame commit.
    auto& scenes = e.addService(std::make_unique<SceneManager>(e, setup.assetsDir, project.scenes));
    scenes.setDeterministic(setup.deterministic);
    auto& input = e.addService(std::make_unique<Input>());
    input.setScreenSize(setup.width, setup.height);
    e.addService(std::make_unique<Physics>());
    // Bakes each level's navmesh from the static colliders physics knows when the level is entered.
    e.addService(std::make_unique<NavService>(e, &collectStaticGeometry));
    e.addService(std::make_unique<Animation>());
    e.addService(std::make_unique<UiSystem>(e, input));
    e.addService(std::make_unique<Ads>(e, OfflineNetwork::fromProject(project))).setScreenSize(setup.width, setup.height);
    e.addService(Audio::create(setup.headless));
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
    e.addService(std::make_unique<App>(e, App::Setup{setup.headless, setup.offline, setup.interactive}));
    return engine;
}

}  // namespace lt::app
