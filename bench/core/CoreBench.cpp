// What the frame loop and the level loader cost on their own.
//   BM_UpdateDispatch/N     one frame of N trivial components through Engine::frame
//   BM_PlainVirtualLoop/N   the floor: the same N components' update calls through a plain vector
//   BM_LoadLevel/N          prepare + build a level of N objects with a component each
//   BM_StartLookups/N       load a level of N components that each look up three types in their start
//                           step (one of them absent, as a level without that manager has it), and run
//                           the first frame: the lookups must not cost N per component
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/scene/LevelLoader.h"
#include "runtime/scene/TypeRegistry.h"

using namespace lt;

namespace {

class Spinner : public Component {
public:
    float angle = 0;
    float speed = 1;
    void update() override { angle += speed; }
    static void describe(Describe<Spinner>& d) { d.field("speed", &Spinner::speed); }
};

/// Looks, in its start step, for the scene's single instances as game components do.
class Seeker : public Component {
public:
    int found = 0;
    void start() override;
};
class Manager : public Component {};
class Absent : public Component {};
void Seeker::start() {
    found = (scene().findObjectOfType<Manager>() != nullptr) + (scene().findObjectOfType<Absent>() != nullptr) +
            (scene().findObjectOfType<Spinner>() != nullptr);
}

void registerTypes() {
    TypeRegistry::global().add<Spinner>("Spinner");
    TypeRegistry::global().add<Seeker>("Seeker");
    TypeRegistry::global().add<Manager>("Manager");
}

void BM_UpdateDispatch(benchmark::State& state) {
    Engine e;
    for (int i = 0; i < state.range(0); ++i) e.scene().createObject("s").addComponent<Spinner>();
    e.frame(0.001f);  // starts
    for (auto _ : state) e.frame(0.001f);  // below the fixed step: no fixed steps, updates only
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateDispatch)->Arg(0)->Arg(1000);

void BM_PlainVirtualLoop(benchmark::State& state) {
    Engine e;
    std::vector<Component*> items;
    for (int i = 0; i < state.range(0); ++i) items.push_back(&e.scene().createObject("s").addComponent<Spinner>());
    for (auto _ : state) {
        for (Component* c : items) c->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000);

Json makeLevel(int n) {
    Json objects = Json::array();
    for (int i = 0; i < n; ++i) {
        objects.push_back({{"id", "o" + std::to_string(i)},
                           {"position", {i % 50, 0, i / 50}},
                           {"rotation", {0, i % 360, 0}},
                           {"components", {{{"type", "Spinner"}, {"speed", 0.5}}}}});
    }
    return {{"objects", objects}};
}

void BM_LoadLevel(benchmark::State& state) {
    const Json level = makeLevel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Engine e;
        PrepareResult r = prepareLevel({"", "bench.json", "Bench", &level});
        if (!r.ok() || !buildLevel(*r.level, e)) state.SkipWithError("level failed to load");
        state.PauseTiming();
        e.scene().clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadLevel)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_StartLookups(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Json objects = Json::array();
    for (int i = 0; i < n; ++i) objects.push_back({{"id", "s" + std::to_string(i)}, {"components", {{{"type", "Seeker"}}}}});
    // The manager and the spinner come last, as a player placed after the collectibles would.
    objects.push_back({{"id", "manager"}, {"components", {{{"type", "Manager"}}, {{"type", "Spinner"}}}}});
    const Json level = {{"objects", objects}};
    for (auto _ : state) {
        Engine e;
        PrepareResult r = prepareLevel({"", "bench.json", "Bench", &level});
        if (!r.ok() || !buildLevel(*r.level, e)) state.SkipWithError("level failed to load");
        e.frame(0.001f);  // every start step
        state.PauseTiming();
        e.scene().clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StartLookups)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    Log::setStderr(false);
    registerTypes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
