// The UI's cost per frame: layout, finger routing and overlay drawing for a screen of controls, and
// rasterising a label that changes every frame.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/input/Input.h"
#include "runtime/render/Overlay.h"
#include "runtime/scene/LevelIds.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/UiSystem.h"
#include "runtime/ui/register.h"

using namespace lt;

namespace {

struct UiScreen {
    Engine engine;
    Input* input;
    UiSystem* ui;
    Overlay* overlay;

    /// A canvas with `buttons` buttons (image + label each) in a grid and a joystick.
    explicit UiScreen(int buttons) {
        Log::setStderr(false);
        registerUiTypes();
        auto& scenes = engine.addService(std::make_unique<SceneManager>(engine, LT_ASSETS_DIR, std::vector<std::string>{}));
        input = &engine.addService(std::make_unique<Input>());
        ui = &engine.addService(std::make_unique<UiSystem>(engine, *input));
        overlay = &engine.addService(std::make_unique<Overlay>());
        nlohmann::json children = nlohmann::json::array();
        for (int i = 0; i < buttons; ++i) {
            children.push_back({{"id", "b" + std::to_string(i)},
                                {"position", {60 + (i % 16) * 110, 60 + (i / 16) * 110, 0}},
                                {"components",
                                 {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"sizeDelta", {100, 100}}},
                                  {{"type", "Image"}},
                                  {{"type", "Button"}, {"onPointerDown", {{{"key", "E"}, {"mode", "hold"}}}}}}},
                                {"children",
                                 {{{"id", "l" + std::to_string(i)},
                                   {"components",
                                    {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
                                     {{"type", "Text"}, {"text", "Button " + std::to_string(i)}, {"fontSize", 20}}}}}}}});
        }
        children.push_back({{"id", "stick"},
                            {"position", {200, 200, 0}},
                            {"components",
                             {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"sizeDelta", {300, 300}}},
                              {{"type", "Joystick"}}}}});
        const nlohmann::json level = {{"objects", {{{"id", "canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", children}}}}};
        std::vector<LevelError> errors;
        if (!scenes.loadJson(level, "Bench", &errors)) throw std::runtime_error("bench level does not load");
        engine.frame(1.0f / 60);
    }
};

// One frame with a finger held on a button and one steering the joystick.
void BM_UiFrame(benchmark::State& state) {
    UiScreen s(static_cast<int>(state.range(0)));
    s.input->queueFingerDown(1, {200 * 1280.0f / 1920, 200 * 720.0f / 1080});
    s.input->queueFingerDown(2, {40, 40});  // on the first button
    float x = 0;
    for (auto _ : state) {
        x = x > 50 ? 0 : x + 1;
        s.input->queueFingerMove(1, {130 + x, 130});
        s.engine.frame(1.0f / 60);
        benchmark::DoNotOptimize(s.overlay->queue().items().data());
    }
    state.counters["overlay items"] = static_cast<double>(s.overlay->queue().items().size());
}
BENCHMARK(BM_UiFrame)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// A label whose text changes every frame (a countdown, a keypad screen) is rasterised every frame.
void BM_TextChangingEveryFrame(benchmark::State& state) {
    UiScreen s(1);
    auto* label = findLevelObject(s.engine.scene(), "l0")->getComponent<Text>();
    int n = 0;
    for (auto _ : state) {
        label->text = "Code " + std::to_string(n++ % 10000);
        s.engine.frame(1.0f / 60);
    }
}
BENCHMARK(BM_TextChangingEveryFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
