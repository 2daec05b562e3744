// The shipped game as a player sees it, at fixed places: the menu, the town's bus stop, a house inside,
// the keypad, the park, the platform with the train, a chase and the ending. For each place the real
// game (every runtime service and game component, the shipped assets) is started, the player put
// there, a few lines of replay script played (a lesson closed, the keypad opened), and the frame
// drawn at 1280×720 through SDL's offscreen driver.
//
//   bench_town_look --shots DIR [--quality N] [--place NAME]...   writes DIR/NAME-qN.png
//   bench_town_look --bench [--quality N]... [--frames N]          the render budget of the town
//
// --bench draws the town's places at every quality (or those named) and prints per quality the mean
// frame time (engine frame + GPU finished; on a software GL the drawing is CPU time), the slowest
// place, and the most draw calls of any frame. Places are interleaved per round so that a busy
// machine slows every quality alike.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Bootstrap.h"
#include "game/enemies/EnemyAi.h"
#include "game/player/FirstPersonMobileController.h"
#include "game/interaction/RaycastObject.h"
#include "game/state/ProgressKeys.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/input/Replay.h"
#include "runtime/render/Graphics.h"
#include "runtime/render/Image.h"
#include "runtime/render/Renderer.h"
#include "runtime/scene/LevelIds.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/store/Store.h"
#include "runtime/ui/Controls.h"

namespace fs = std::filesystem;
using namespace lt;

namespace {

struct Place {
    const char* name;
    const char* level;
    bool town;          ///< one of the town's views the budget is measured on
    Vec3 eye{0};        ///< the player's feet-to-eye is added by the level: this is the body's position
    Vec3 lookAt{0};     ///< where the camera looks
    int frames = 90;    ///< frames run before the picture
    const char* script = "";  ///< replay lines played from the first frame
    /// Objects to show at a position before the first frame (an enemy released early): id, x, y, z.
    std::vector<std::pair<const char*, Vec3>> release = {};
};

// Heights: the player's body stands 1 m above its feet's ground; its eye is 0.7 m above that.
const std::vector<Place>& places() {
    static const std::vector<Place> p = {
        {"menu", "MainMenu", false, {}, {}, 400},
        {"busstop", "Town", true, {0.5f, 1.0f, -63.5f}, {-1.5f, 1.4f, -40.0f}, 90, "wait 30\ntap #moveHelp/close\n"},
        {"street", "Town", true, {3.0f, 1.0f, -30.0f}, {-2.0f, 1.2f, 10.0f}, 60},
        {"house", "Town", true, {-11.2f, 1.0f, -44.2f}, {-16.5f, 1.0f, -46.0f}, 60},
        {"keypad", "Town", false, {-14.8f, 1.0f, -11.0f}, {-16.9f, 1.0f, -11.0f}, 110,
         "wait 40\ntap #hintsHelp/close\nwait 10\npress #collect/button\nwait 2\nrelease #collect/button\nwait 48\n"},
        {"park", "Town", true, {36.0f, 1.0f, 6.0f}, {56.0f, 0.8f, -6.0f}, 60},
        {"platform", "Town", true, {-4.0f, 1.2f, 51.0f}, {14.0f, 1.6f, 59.5f}, 60},
        {"chase", "Town", false, {0.0f, 1.0f, -27.0f}, {0.0f, 1.4f, -18.0f}, 70, "", {{"policeMain", {0, 0, -19}}}},
        {"ending", "Ending", false, {}, {}, 240},
    };
    return p;
}

struct Options {
    std::string assets = app::builtinAssetsDir();
    std::string shots;  // folder for pictures
    bool bench = false;
    std::vector<int> qualities;
    std::vector<std::string> only;
    int frames = 60;
    int rounds = 3;
};

/// The real game, drawn off screen.
struct Game {
    std::unique_ptr<Engine> engine;
    Renderer* renderer = nullptr;
    long frame = 0;
    std::unique_ptr<ReplayRunner> replay;
    fs::path dataDir;

    ~Game() {
        replay.reset();
        if (engine) engine->shutdown();
        engine.reset();
        if (!dataDir.empty()) fs::remove_all(dataDir);
    }

    bool start(const Project& project, const std::string& assetsDir, const std::string& dataDir) {
        app::EngineSetup setup;
        setup.assetsDir = assetsDir;
        setup.dataDir = dataDir;
        this->dataDir = dataDir;
        setup.headless = false;
        setup.offline = false;
        std::string err;
        engine = app::makeEngine(setup, project, err);
        if (!engine) {
            std::fprintf(stderr, "bench_town_look: %s\n", err.c_str());
            return false;
        }
        renderer = engine->service<Renderer>();
        return true;
    }

    void step() {
        engine->setRealtime(static_cast<double>(frame) / 60.0);
        engine->frame(1.0f / 60.0f);
        ++frame;
    }

    /// Loads the place's level, puts the player there and starts its script.
    bool enter(const Place& p, int quality) {
        // The settings page applies the stored quality at every scene start: store it as the game does.
        if (auto* store = engine->service<Store>()) store->setInt(game::keys::kGraphicsSettings, quality);
        engine->service<Graphics>()->setQualityLevel(quality);
        replay.reset();
        if (!engine->service<SceneManager>()->loadNow(p.level)) return false;
        engine->service<Graphics>()->setQualityLevel(quality);
        Scene& scene = engine->scene();
        if (GameObject* player = findLevelObject(scene, "player")) {
            const Vec3 d = p.lookAt - (p.eye + Vec3(0, 0.7f, 0));
            const float yaw = glm::degrees(std::atan2(d.x, d.z));
            const float pitch = -glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z)));
            player->transform().setPositionAndRotation(p.eye, eulerToQuat({0, yaw, 0}));
            if (auto* look = player->getComponent<game::FirstPersonMobileController>()) {
                look->cameraPitch = pitch;
                if (look->cameraTransform) look->cameraTransform->transform().setLocalRotation(eulerToQuat({pitch, 0, 0}));
            }
        }
        // By the keypad a player has long since looked at something to use, which leaves the collect
        // button usable for the rest of the level.
        if (GameObject* collect = findLevelObject(scene, "collect/button"))
            if (auto* b = collect->getComponent<Button>()) b->interactable = true;
        for (const auto& [id, at] : p.release)
            if (GameObject* o = findLevelObject(scene, id)) {
                o->transform().setPosition(at);
                // Released where it is put, not at a distance out of the player's sight.
                if (auto* ai = o->getComponentInChildren<game::EnemyAi>(true)) ai->startClearance = 0;
                o->setActive(true);
            }
        if (*p.script) {
            ReplayScript script;
            std::string err;
            if (!ReplayScript::parse(std::string("screen 1280 720\n") + p.script, p.name, script, err)) {
                std::fprintf(stderr, "bench_town_look: %s\n", err.c_str());
                return false;
            }
            replay = std::make_unique<ReplayRunner>(*engine, std::move(script));
        }
        return true;
    }
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--shots") {
            const char* v = next();
            if (!v) return false;
            o.shots = v;
        } else if (a == "--assets") {
            const char* v = next();
            if (!v) return false;
            o.assets = v;
        } else if (a == "--bench") {
            o.bench = true;
        } else if (a == "--quality") {
            const char* v = next();
            if (!v) return false;
            o.qualities.push_back(std::atoi(v));
        } else if (a == "--place") {
            const char* v = next();
            if (!v) return false;
            o.only.emplace_back(v);
        } else if (a == "--frames") {
            const char* v = next();
            if (!v) return false;
            o.frames = std::max(1, std::atoi(v));
        } else if (a == "--rounds") {
            const char* v = next();
            if (!v) return false;
            o.rounds = std::max(1, std::atoi(v));
        } else {
            return false;
        }
    }
    return o.bench || !o.shots.empty();
}

/// A fresh game (its own progress store, no ads or settings carried over) at the place.
std::unique_ptr<Game> play(const Options& o, const Project& project, const Place& p, int quality) {
    static int n = 0;
    const fs::path data = fs::temp_directory_path() / ("lt-town-look-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::remove_all(data);
    Random::seed(1);
    auto game = std::make_unique<Game>();
    if (!game->start(project, o.assets, data.string()) || !game->enter(p, quality)) return nullptr;
    return game;
}

bool wanted(const Options& o, const Place& p) {
    return o.only.empty() || std::find(o.only.begin(), o.only.end(), p.name) != o.only.end();
}

int shots(const Options& o, const Project& project) {
    fs::create_directories(o.shots);
    const std::vector<int> qs = o.qualities.empty() ? std::vector<int>{0, 4} : o.qualities;
    for (const Place& p : places()) {
        if (!wanted(o, p)) continue;
        for (int q : qs) {
            auto made = play(o, project, p, q);
            if (!made) return 1;
            Game& game = *made;
            for (int f = 0; f < p.frames; ++f) {
                if (f + 1 == p.frames) game.renderer->captureNextFrame();
                game.step();
            }
            if (std::getenv("LT_DEBUG_RAY"))
                if (auto* ray = game.engine->scene().findObjectOfType<game::RaycastObject>())
                    std::fprintf(stderr, "%s: the view ray is on %s\n", p.name, ray->current() ? ray->current()->name().c_str() : "nothing");
            if (game.replay && game.replay->failed()) std::fprintf(stderr, "%s: %s\n", p.name, game.replay->failure().c_str());
            const FrameCapture& shot = game.renderer->lastCapture();
            const std::string file = (fs::path(o.shots) / (std::string(p.name) + "-q" + std::to_string(q) + ".png")).string();
            std::string err;
            if (!writePng(file, shot.width, shot.height, shot.rgba, err)) {
                std::fprintf(stderr, "bench_town_look: %s\n", err.c_str());
                return 1;
            }
            const RenderStats& st = game.renderer->stats();
            std::printf("%s: %d draw calls, %d visible, %lld triangles\n", file.c_str(), st.drawCalls, st.visible,
                        static_cast<long long>(st.triangles));
        }
    }
    return 0;
}

int bench(const Options& o, const Project& project) {
    const std::vector<int> qs = o.qualities.empty() ? std::vector<int>{0, 1, 2, 3, 4} : o.qualities;
    struct Sample {
        std::vector<double> ms;
        int maxDraws = 0;
    };
    std::map<std::pair<int, std::string>, Sample> samples;
    for (int round = 0; round < o.rounds; ++round)
        for (const Place& p : places()) {
            if (!p.town || !wanted(o, p)) continue;
            for (int q : qs) {
                auto made = play(o, project, p, q);
                if (!made) return 1;
                Game& game = *made;
                game.renderer->setPresent(false);
                for (int f = 0; f < 20; ++f) game.step();  // shaders compiled, the first frames' work done
                game.renderer->finish();
                Sample& s = samples[{q, p.name}];
                for (int f = 0; f < o.frames; ++f) {
                    const auto t0 = std::chrono::steady_clock::now();
                    game.step();
                    game.renderer->finish();
                    s.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
                    s.maxDraws = std::max(s.maxDraws, game.renderer->stats().drawCalls);
                }
            }
        }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    std::printf("| quality | frame (median of the places' medians) | slowest place | draw calls (most) |\n");
    std::printf("| --- | --- | --- | --- |\n");
    for (int q : qs) {
        std::vector<double> perPlace;
        double worst = 0;
        std::string worstName;
        int draws = 0;
        for (const auto& [key, s] : samples) {
            if (key.first != q) continue;
            const double m = median(s.ms);
            perPlace.push_back(m);
            if (m > worst) worst = m, worstName = key.second;
            draws = std::max(draws, s.maxDraws);
        }
        double mean = 0;
        for (double m : perPlace) mean += m;
        mean /= std::max<size_t>(1, perPlace.size());
        std::printf("| %d | %.1f ms (mean %.1f) | %s %.1f ms | %d |\n", q, median(perPlace), mean, worstName.c_str(), worst, draws);
    }
    std::printf("\nper place (median ms, most draw calls):\n");
    for (const auto& [key, s] : samples) std::printf("  q%d %-9s %6.1f ms %4d calls\n", key.first, key.second.c_str(), median(s.ms), s.maxDraws);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: bench_town_look [--assets DIR] --shots DIR [--quality N]... [--place NAME]...\n"
                     "       bench_town_look --bench [--quality N]... [--place NAME]... [--frames N] [--rounds N]\n"
                     "places:");
        for (const Place& p : places()) std::fprintf(stderr, " %s", p.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    Log::setStderr(false);
    Project project;
    if (!app::loadProject(o.assets, project)) return 1;
    return o.bench ? bench(o, project) : shots(o, project);
}
