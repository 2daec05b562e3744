// What the system says about the app's life, and what the app does with it: every moment after which
// the game may be stopped without warning saves the store at once; the notice tells the player about
// saving and leaves the screen again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "runtime/app/App.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/input/Input.h"
#include "runtime/render/Overlay.h"
#include "runtime/store/Store.h"

namespace fs = std::filesystem;
using namespace lt;

namespace {

/// The store and the app over a data folder, as the game assembles them.
struct Services {
    Engine engine;
    Store* store = nullptr;
    App* app = nullptr;
    explicit Services(const std::string& dataDir) {
        engine.addService(std::make_unique<Input>());
        engine.addService(std::make_unique<Overlay>());
        std::string err;
        store = &engine.addService(Store::open(dataDir, err));
        app = &engine.addService(std::make_unique<App>(engine, App::Setup{}));
    }
    bool noticeDrawn() const {
        for (const OverlayItem& i : engine.service<Overlay>()->queue().items())
            if (i.layer >= 100 && i.texture) return true;
        return false;
    }
};

struct LifecycleTest : ::testing::Test {
    std::string dir;
    Log::Capture log;

    void SetUp() override {
        Log::setStderr(false);
        std::string tmpl = (fs::temp_directory_path() / "lasttrain-life-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
};

SDL_Event appEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

}  // namespace

TEST_F(LifecycleTest, EveryMomentBeforeTheGameMayBeStoppedSavesAtOnce) {
    struct Case {
        const char* name;
        SDL_Event event;
        bool saves;
        bool quits;
    };
    const Case cases[] = {
        {"will enter the background", appEvent(SDL_APP_WILLENTERBACKGROUND), true, false},
        {"did enter the background", appEvent(SDL_APP_DIDENTERBACKGROUND), true, false},
        {"low memory", appEvent(SDL_APP_LOWMEMORY), true, false},
        {"terminating", appEvent(SDL_APP_TERMINATING), true, true},
        {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), true, false},
        {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED), true, false},
        {"hidden", windowEvent(SDL_WINDOWEVENT_HIDDEN), true, false},
        // Closing the window saves through the store's shutdown after the frame.
        {"window closed", appEvent(SDL_QUIT), false, true},
        {"focus gained", windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), false, false},
        {"back in the foreground", appEvent(SDL_APP_DIDENTERFOREGROUND), false, false},
        {"a finger", appEvent(SDL_FINGERDOWN), false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = dir + "/" + std::to_string(++n);
        Services game(data);
        game.store->setInt("Checkpoint", 3);  // written in this frame, which has not ended
        EXPECT_EQ(game.app->handleEvent(c.event), c.saves || c.quits);
        EXPECT_EQ(game.engine.quitRequested(), c.quits);
        std::string err;
        EXPECT_EQ(Store::open(data, err)->getInt("Checkpoint", -1), c.saves ? 3 : -1);
    }
}

TEST_F(LifecycleTest, TheNoticeTellsOfSavingWhileItMattersAndThenLeaves) {
    {
        Services game(dir);
        game.engine.frame(0.02f);
        EXPECT_TRUE(game.app->notice().empty());
        EXPECT_FALSE(game.noticeDrawn());
    }
    // A data folder that cannot be made (a file stands in its way) until the file goes.
    const std::string blocker = dir + "/file";
    std::ofstream(blocker) << "x";
    Services game(blocker + "/sub");
    game.store->setInt("k", 1);
    game.engine.frame(0.02f);
    EXPECT_EQ(game.app->notice(), game.store->problemText());
    EXPECT_TRUE(game.noticeDrawn());

    fs::remove(blocker);
    game.engine.setRealtime(10);
    game.store->setInt("k", 2);
    game.engine.frame(0.02f);
    EXPECT_EQ(game.store->problem(), Store::Problem::None);
    EXPECT_EQ(game.app->notice(), "Progress is being saved again.");
    game.engine.setRealtime(10 + App::kAnnouncementSeconds - 0.5);
    game.engine.frame(0.02f);
    EXPECT_TRUE(game.noticeDrawn());
    game.engine.setRealtime(10 + App::kAnnouncementSeconds + 0.5);
    game.engine.frame(0.02f);
    EXPECT_TRUE(game.app->notice().empty());
    EXPECT_FALSE(game.noticeDrawn());
}
