// The renderer on a generated town of 2,000 mesh objects, 6 street lamps and a moon, at 1280×720,
// once per quality preset. With no display it draws through SDL's offscreen driver (EGL on Mesa's
// software renderer). Each iteration is one engine frame, waited for until the GPU is done, while the
// camera turns on the spot. Counters: GL draw calls, objects drawn, time inside the renderer (with a
// software GL this includes the drawing), of which culling and batching (planMs). TownPlan times the
// culling and batching alone.
//
//   bench_render --benchmark_counters_tabular=true
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "Town.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/render/Camera.h"
#include "runtime/render/FramePlan.h"
#include "runtime/render/Graphics.h"
#include "runtime/render/Overlay.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/register.h"
#include "runtime/scene/LevelIds.h"
#include "runtime/scene/LevelLoader.h"
#include "runtime/scene/Project.h"

namespace fs = std::filesystem;
using namespace lt;

static void TownFrame(benchmark::State& state) {
    const int quality = static_cast<int>(state.range(0));
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::setStderr(false);
    render::registerRenderTypes();
    Project project;
    std::vector<std::string> errors;
    Project::load(LT_ASSETS_DIR, project, errors);

    Engine engine;
    engine.addService(std::make_unique<Overlay>());
    auto& graphics = engine.addService(std::make_unique<Graphics>(project.quality));
    WindowSetup window;
    window.vsync = false;
    std::string err;
    auto made = Renderer::create(engine, window, err);
    if (!made) {
        state.SkipWithError(("no GL context: " + err).c_str());
        return;
    }
    Renderer& renderer = engine.addService(std::move(made));

    const std::string assets = (fs::temp_directory_path() / "lt-bench-town").string();
    test::writeTownTextures(assets);
    const Json level = Json::parse(test::townLevel(2000));
    const PrepareResult prepared = prepareLevel({assets, "town.json", "Town", &level});
    if (!prepared.ok() || !buildLevel(*prepared.level, engine)) {
        state.SkipWithError(("town does not load: " + prepared.errorText()).c_str());
        return;
    }
    fs::remove_all(assets);
    graphics.setQualityLevel(quality);
    Transform& camera = findLevelObject(engine.scene(), "camera")->transform();

    // Warm up: Mesa compiles its shader variants during the first frames of a context.
    float yaw = 0;
    for (int i = 0; i < 60; ++i) {
        camera.setEulerAngles(Vec3(0, yaw += 3.0f, 0));
        engine.frame(1.0f / 60.0f);
    }
    renderer.finish();
    double cpu = 0, plan = 0, draws = 0, visible = 0;
    for (auto _ : state) {
        camera.setEulerAngles(Vec3(0, yaw += 3.0f, 0));
        engine.frame(1.0f / 60.0f);
        renderer.finish();
        cpu += renderer.stats().cpuMs;
        plan += renderer.stats().planMs;
        draws += renderer.stats().drawCalls;
        visible += renderer.stats().visible;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["drawCalls"] = draws / n;
    state.counters["visible"] = visible / n;
    state.counters["rendererMs"] = cpu / n;
    state.counters["planMs"] = plan / n;
    state.counters["viewWidth"] = renderer.stats().sceneWidth;
    state.counters["msaa"] = renderer.stats().msaa;
    state.counters["triangles"] = static_cast<double>(renderer.stats().triangles);
    state.SetLabel(graphics.quality().name);
}
// The renderer's own CPU work for one camera: culling 2,000 renderers, batching, picking lights.
static void TownPlan(benchmark::State& state) {
    Log::setStderr(false);
    render::registerRenderTypes();
    Project project;
    std::vector<std::string> errors;
    Project::load(LT_ASSETS_DIR, project, errors);
    Engine engine;
    auto& graphics = engine.addService(std::make_unique<Graphics>(project.quality));
    const std::string assets = (fs::temp_directory_path() / "lt-bench-plan").string();
    test::writeTownTextures(assets);
    const Json level = Json::parse(test::townLevel(2000));
    const PrepareResult prepared = prepareLevel({assets, "town.json", "Town", &level});
    fs::remove_all(assets);
    if (!prepared.ok() || !buildLevel(*prepared.level, engine)) {
        state.SkipWithError("town does not load");
        return;
    }
    graphics.setQualityLevel(static_cast<int>(state.range(0)));
    Transform& camera = findLevelObject(engine.scene(), "camera")->transform();
    const Camera& cam = *graphics.mainCamera();
    FramePlan plan;
    float yaw = 0;
    for (auto _ : state) {
        camera.setEulerAngles(Vec3(0, yaw += 3.0f, 0));
        planFrame(graphics, cam, 16.0f / 9.0f, plan);
        benchmark::DoNotOptimize(plan.batches.data());
    }
    state.counters["batches"] = static_cast<double>(plan.batches.size());
}
BENCHMARK(TownPlan)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

BENCHMARK(TownFrame)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

BENCHMARK_MAIN();
