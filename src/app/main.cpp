// lasttrain: the game's executable. Picks the backends (window or headless), loads the project and
// the first level, and runs the frame loop.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/Bootstrap.h"
#include "app/Options.h"
#include "app/WebPage.h"
#include "bot/Bot.h"
#include "game/state/ProgressKeys.h"
#include "runtime/app/App.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/input/Input.h"
#include "runtime/input/Replay.h"
#include "runtime/render/Graphics.h"
#include "runtime/render/Image.h"
#include "runtime/render/Renderer.h"
#include "runtime/scene/LevelLoader.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/scene/TypeRegistry.h"
#include "runtime/store/Store.h"

namespace fs = std::filesystem;
using namespace lt;

namespace {

int validateFiles(const app::Options& o, const std::string& assetsDir) {
    int bad = 0;
    auto shared = std::make_shared<SharedAssets>();  // the files' sounds and meshes are made once
    for (const std::string& f : o.validate) {
        const PrepareResult r = prepareLevel({assetsDir, f, {}, nullptr, nullptr, shared});
        for (const LevelError& w : r.warnings)
            std::printf("%s: %s: warning: %s\n", w.file.c_str(), w.pointer.empty() ? "/" : w.pointer.c_str(), w.message.c_str());
        if (r.ok()) {
            std::printf("%s: ok (%zu objects%s)\n", f.c_str(), preparedObjectCount(*r.level),
                        r.warnings.empty() ? "" : (", " + std::to_string(r.warnings.size()) + " warning(s)").c_str());
        } else {
            ++bad;
            std::fputs(r.errorText().c_str(), stdout);
            std::printf("%s: %zu error(s)\n", f.c_str(), r.errors.size());
        }
    }
    return bad ? 1 : 0;
}

/// assets/demos/LEVEL.replay, the demo that --demo plays; empty, with the demos there are named
/// in `error`, when the level has none.
std::string demoPath(const std::string& assetsDir, const std::string& level, std::string& error) {
    const fs::path dir = fs::path(assetsDir) / "demos";
    const fs::path file = dir / (level + ".replay");
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) return file.string();
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".replay") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    std::string list;
    for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
    error = "--demo: level \"" + level + "\" has no demo (" + file.string() + "); levels with one: " +
            (list.empty() ? "none" : list);
    return {};
}

/// Log lines go to standard error and to lasttrain.log in the data folder. The file is written
/// through its buffer (the game's diagnostics can come every frame, and a frame should not wait for
/// the disk); warnings and errors are flushed at once, so that they survive a crash.
struct LogFile {
    std::ofstream out;
    int sink = 0;
    explicit LogFile(const std::string& dir) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        out.open(fs::path(dir) / "lasttrain.log", std::ios::trunc);
        if (out)
            sink = Log::addSink([this](Log::Level level, std::string_view line) {
                out << line << '\n';
                if (level != Log::Level::Info) out.flush();
            });
    }
    ~LogFile() {
        if (sink) Log::removeSink(sink);
    }
};


/// Finds out whether a window can be shown. With no display SDL falls back to its offscreen driver:
/// good for a screenshot (drawn by Mesa through EGL), not for playing, so that case says so and
/// offers --headless.
bool openDisplay(const app::Options& o) {
#ifdef __EMSCRIPTEN__
    return true;  // a page always has its canvas
#endif
    const char* forced = std::getenv("SDL_VIDEODRIVER");
    const bool noDisplay = !forced && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    if (noDisplay && !o.screenshot.empty()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string why;
    if (noDisplay && o.screenshot.empty()) {
        why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    } else if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        why = SDL_GetError();
    } else {
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        const bool offscreen = driver == "offscreen" || driver == "dummy";
        if (offscreen && o.screenshot.empty() && !(forced && driver == forced)) why = "only SDL's \"" + driver + "\" video driver is available";
    }
    if (why.empty()) return true;
    std::fprintf(stderr,
                 "lasttrain: no display to open a window on (%s).\n"
                 "Run without a window with --headless, for example: lasttrain --headless --level Yard --frames 600\n"
                 "or draw frames off screen for a picture: lasttrain --level Yard --frames 120 --screenshot shot.png\n",
                 why.c_str());
    return false;
}

/// The windowed frame loop: SDL events go to the input service and to the app service (which saves
/// the store at once when the app goes to the background, loses focus, is warned of low memory or is
/// terminated, and quits when the window closes); the game pauses (no frames stepped) while the app is
/// in the background or has lost focus; F3 switches the debug view. --frames N stops after N frames of
/// the fixed --dt, and --screenshot writes the last frame drawn (the N-th, or the last one of a replay
/// that ends sooner). One step() is one pass of the loop: the desktop calls it in a loop, a browser
/// page once per animation frame (a page cannot wait, so a step that is not due yet returns at once).
class WindowedLoop {
public:
    WindowedLoop(Engine& engine, const app::Options& o)
        : m_engine(engine), m_o(o), m_renderer(engine.service<Renderer>()), m_input(engine.service<Input>()),
          m_app(engine.service<App>()) {
        screenSize();
        m_started = m_last = m_paceFrom = Clock::now();
    }

    /// Handles the events and runs a frame when one is due; false once the run is over.
    bool step() {
        if (m_engine.quitRequested() || (m_o.frames && m_frame >= *m_o.frames)) return false;
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (m_input) m_input->handleEvent(ev);
            if (m_app) m_app->handleEvent(ev);
            switch (ev.type) {
                case SDL_APP_WILLENTERBACKGROUND:
                case SDL_APP_DIDENTERBACKGROUND: m_paused = true; break;
                case SDL_APP_DIDENTERFOREGROUND: m_paused = false; break;
                case SDL_KEYDOWN:  // F3: the debug view (colliders, triggers, navmesh)
                    if (ev.key.keysym.scancode == SDL_SCANCODE_F3 && !ev.key.repeat) m_engine.setDebugView(!m_engine.debugView());
                    break;
                case SDL_WINDOWEVENT:
                    switch (ev.window.event) {
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                        case SDL_WINDOWEVENT_MINIMIZED:
                        case SDL_WINDOWEVENT_HIDDEN: m_paused = true; break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED:
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_SHOWN: m_paused = false; break;
                        case SDL_WINDOWEVENT_SIZE_CHANGED: screenSize(); break;
                    }
                    break;
            }
        }
        if (m_engine.quitRequested()) return false;
        const auto now = Clock::now();
        if (m_paused) {
            holdClock(now);  // time in the background is not game time
#ifndef __EMSCRIPTEN__
            SDL_WaitEventTimeout(nullptr, 100);
#endif
            return true;
        }
        // A run of N frames steps the fixed --dt (repeatable screenshots), and so does a replay, whose
        // waits count frames: shown in a window it is held to real time. Play steps real time.
        const bool fixedStep = m_o.frames || !m_o.replay.empty();
        if (fixedStep && !m_o.frames) {
            const auto due = m_paceFrom + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(double(m_frame - m_paceFrame) * double(m_o.dt)));
#ifdef __EMSCRIPTEN__
            if (due > now) return true;  // the next animation frame comes back
#else
            if (due > now) std::this_thread::sleep_until(due);
#endif
        }
        const float dt = fixedStep ? m_o.dt : std::chrono::duration<float>(now - m_last).count();
        m_last = now;
        m_engine.setRealtime(fixedStep ? m_frame * static_cast<double>(m_o.dt)
                                       : std::chrono::duration<double>(now - m_started).count());
        // Every frame is kept for the picture: a replay or a quit may end the run before frame N.
        if (!m_o.screenshot.empty()) m_renderer->captureNextFrame();
        m_engine.frame(dt);
        ++m_frame;
        return true;
    }

    /// Writes the --screenshot picture; the exit code of the loop.
    int finish() {
        if (m_o.screenshot.empty()) return 0;
        const FrameCapture& shot = m_renderer->lastCapture();
        std::string err;
        if (!writePng(m_o.screenshot, shot.width, shot.height, shot.rgba, err)) {
            Log::error("lasttrain: " + err);
            return 1;
        }
        Log::info("lasttrain: wrote " + m_o.screenshot + " (" + std::to_string(shot.width) + "x" + std::to_string(shot.height) + ")");
        return 0;
    }

    /// Pauses or resumes, as a window that went to the background or came back.
    void pause(bool on) { m_paused = on; }

private:
    using Clock = std::chrono::steady_clock;
    void screenSize() {
        int w = 0, h = 0;
        m_renderer->window().drawableSize(w, h);
        if (m_input) m_input->setScreenSize(w, h);
    }
    void holdClock(Clock::time_point now) {
        m_last = now;
        m_paceFrom = now;
        m_paceFrame = m_frame;
    }

    Engine& m_engine;
    const app::Options& m_o;
    Renderer* m_renderer;
    Input* m_input;
    App* m_app;
    bool m_paused = false;
    Clock::time_point m_started, m_last;
    Clock::time_point m_paceFrom;  // a replay in a window: frame `m_paceFrame` is due at `m_paceFrom`
    long m_paceFrame = 0;
    long m_frame = 0;
};

int runWindowed(Engine& engine, const app::Options& o) {
    WindowedLoop loop(engine, o);
    while (loop.step()) {
    }
    return loop.finish();
}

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

    if (!o.screenshot.empty() && (o.headless || !o.frames)) {
        std::fprintf(stderr, "lasttrain: --screenshot FILE writes the last of --frames N drawn frames; it needs --frames "
                             "and the renderer (leave out --headless: with no display the frames are drawn off screen)\n");
        return 2;
    }
    if (!o.headless && !openDisplay(o)) return 2;

    // The bot plays on fresh progress of its own unless told where: a player's saves stay untouched.
    std::string botDataDir;
    if (o.autoplay && o.dataDir.empty()) {
        std::string tmpl = (fs::temp_directory_path() / "lasttrain-autoplay-XXXXXX").string();
        if (mkdtemp(tmpl.data())) botDataDir = tmpl;
    }
    const std::string dataDir = !botDataDir.empty() ? botDataDir : o.dataDir.empty() ? Store::defaultDataDir() : o.dataDir;
    LogFile logFile(dataDir);
    // A demo or the bot plays the same every time: seed 1 unless --seed says.
    Random::seed(o.seed ? *o.seed
                        : o.autoplay || o.demo ? 1ull
                                     : static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()));

    app::EngineSetup setup;
    setup.assetsDir = assetsDir;
    setup.dataDir = dataDir;
    setup.headless = o.headless;
    setup.deterministic = true;
    setup.offline = o.offline;
    setup.interactive = !o.headless && !o.frames;
    setup.width = o.width;
    setup.height = o.height;
    auto engine = app::makeEngine(setup, project, err);
    if (!engine) {
        Log::error("lasttrain: " + err);
        return o.headless ? 1 : 2;
    }
    if (o.quality) {
        // The game's settings page applies the stored quality at every scene start: store it there too.
        if (auto* store = engine->service<Store>()) store->setInt(game::keys::kGraphicsSettings, *o.quality);
        if (auto* g = engine->service<Graphics>()) g->setQualityLevel(*o.quality);
    }
    auto* scenes = engine->service<SceneManager>();
    std::string first = o.level.empty() ? (project.scenes.empty() ? "MainMenu" : project.scenes.front()) : o.level;
    if (o.demo) {
        // The level's demo: the first level after the menu unless --level names another.
        if (o.level.empty()) first = project.scenes.size() > 1 ? project.scenes[1] : first;
        // Only a level of the build list names a demo file.
        if (std::find(project.scenes.begin(), project.scenes.end(), first) == project.scenes.end()) {
            std::fprintf(stderr, "lasttrain: --demo: \"%s\" is not a level of the build list\n", first.c_str());
            return 2;
        }
        o.replay = demoPath(assetsDir, first, err);
        if (o.replay.empty()) {
            std::fprintf(stderr, "lasttrain: %s\n", err.c_str());
            return 2;
        }
    }
    if (!scenes->loadNow(first)) return 1;
    // --replay ends the run with its script (exit 1 naming a failed line); --record writes the input.
    auto replay = ReplaySession::open(*engine, o.replay, o.record, err);
    if (!replay) {
        std::fprintf(stderr, "lasttrain: %s", err.c_str());
        return 2;
    }

    // --autoplay: the bot plays from the first scene on with the on-screen controls.
    std::unique_ptr<bot::Bot> player;
    if (o.autoplay) player = std::make_unique<bot::Bot>(*engine, bot::Bot::Options{assetsDir, o.mode.empty() ? "Easy" : o.mode, true});
    auto finish = [&] {
        const int rc = player ? player->finish() : replay->finish();
        player.reset();
        std::error_code ec;
        if (!botDataDir.empty()) fs::remove_all(botDataDir, ec);
        return rc;
    };

    if (!o.headless) {
#ifdef __EMSCRIPTEN__
        // A page cannot loop: the browser calls the frames (app/WebPage.cpp) and never comes back
        // here, so main's locals stay for them.
        WindowedLoop loop(*engine, o);
        app::runInPage(*engine, {[&] { return loop.step(); }, [&](bool on) { loop.pause(on); }, [&] {
                                     const int rc = loop.finish();
                                     engine->shutdown();
                                     return rc ? rc : finish();
                                 }});
#endif
        const int rc = runWindowed(*engine, o);
        engine->shutdown();
        return rc ? rc : finish();
    }

    // Headless runs step a fixed frame time, so the same seed and input play the same every time.
    long frame = 0;
    while (!engine->quitRequested() && (!o.frames || frame < *o.frames)) {
        engine->setRealtime(frame * static_cast<double>(o.dt));
        engine->frame(o.dt);
        ++frame;
    }
    engine->shutdown();
    return finish();
}
