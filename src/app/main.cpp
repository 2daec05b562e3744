// lasttrain: the game's executable. Picks the backends (window or headless), loads the project and
// the first level, and runs the frame loop.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/Bootstrap.h"
#include "app/Options.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/scene/LevelLoader.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/scene/TypeRegistry.h"
#include "runtime/store/Store.h"

namespace fs = std::filesystem;
using namespace lt;

namespace {

int validateFiles(const app::Options& o, const std::string& assetsDir) {
    int bad = 0;
    for (const std::string& f : o.validate) {
        const PrepareResult r = prepareLevel({assetsDir, f, {}, nullptr});
        if (r.ok()) {
            std::printf("%s: ok (%zu objects)\n", f.c_str(), preparedObjectCount(*r.level));
        } else {
            ++bad;
            std::fputs(r.errorText().c_str(), stdout);
            std::printf("%s: %zu error(s)\n", f.c_str(), r.errors.size());
        }
    }
    return bad ? 1 : 0;
}

/// Log lines go to standard error and to lasttrain.log in the data folder.
struct LogFile {
    std::ofstream out;
    int sink = 0;
    explicit LogFile(const std::string& dir) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        out.open(fs::path(dir) / "lasttrain.log", std::ios::trunc);
        if (out) sink = Log::addSink([this](Log::Level, std::string_view line) { out << line << '\n'; out.flush(); });
    }
    ~LogFile() {
        if (sink) Log::removeSink(sink);
    }
};

}  // namespace

int main(int argc, char** argv) {
    app::Options o;
    std::string err;
    if (!app::parseOptions(argc, argv, o, err)) {
        std::fprintf(stderr, "lasttrain: %s\n", err.c_str());
        return 2;
    }
    if (o.help) {
        std::fputs(app::usage().c_str(), stdout);
        return 0;
    }
    const std::string assetsDir = o.assetsDir.empty() ? app::builtinAssetsDir() : o.assetsDir;
    app::registerAllTypes();
    Project project;
    if (!app::loadProject(assetsDir, project)) return 1;
    if (o.printSchema) {
        std::cout << TypeRegistry::global().schema().dump(2) << "\n";
        return 0;
    }
    if (!o.validate.empty()) return validateFiles(o, assetsDir);

    if (!o.headless) {
        std::fprintf(stderr,
                     "lasttrain: this build runs headless only so far; start it with --headless "
                     "(for example: lasttrain --headless --level Yard --frames 600)\n");
        return 2;
    }

    const std::string dataDir = o.dataDir.empty() ? Store::defaultDataDir() : o.dataDir;
    LogFile logFile(dataDir);
    Random::seed(o.seed ? *o.seed : static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()));

    app::EngineSetup setup;
    setup.assetsDir = assetsDir;
    setup.dataDir = dataDir;
    setup.headless = true;
    setup.deterministic = true;
    setup.offline = o.offline;
    setup.width = o.width;
    setup.height = o.height;
    auto engine = app::makeEngine(setup, project, err);
    if (!engine) {
        Log::error("lasttrain: " + err);
        return 1;
    }
    auto* scenes = engine->service<SceneManager>();
    const std::string first = o.level.empty() ? (project.scenes.empty() ? "MainMenu" : project.scenes.front()) : o.level;
    if (!scenes->loadNow(first)) return 1;

    // Headless runs step a fixed frame time, so the same seed and input play the same every time.
    long frame = 0;
    while (!engine->quitRequested() && (!o.frames || frame < *o.frames)) {
        engine->setRealtime(frame * static_cast<double>(o.dt));
        engine->frame(o.dt);
        ++frame;
    }
    engine->shutdown();
    return 0;
}
