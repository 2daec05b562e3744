// The shipped main menu (assets/levels/MainMenu.json) played through its on-screen controls.
#include <gtest/gtest.h>

#include "runtime/app/App.h"
#include "runtime/core/Log.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/render/Graphics.h"
#include "runtime/store/Store.h"
#include "runtime/scene/Project.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "game/ShippedLevelPlayer.h"
#include "support/Touch.h"
#include "support/World.h"

using namespace lt;
using lt::test::World;

namespace {

// Loads the main menu into a World and plays it with simulated fingers, reading the outcome from
// object activity, label texts, the store and the engine's services. SetUp steps a single frame,
// so a test starts with the logo still up and waits 300 frames where it needs the page behind it.
// Input takes effect only as frames are stepped, so each check has to follow the step that
// delivers the touch. The level tests at the end build their own World instead of using the
// fixture.
struct ShippedMenu : ::testing::Test {
    World w;
    test::Fingers fingers{w.engine()};
    void SetUp() override {
        ASSERT_TRUE(w.loadLevel("MainMenu"));
        w.step();
    }
    /// Taps the control of `id`: down this frame, up (the click) the next.
    void tap(const char* id) {
        fingers.tap(*w.obj(id));
        w.step(2);
    }
    // Also false when only a parent is inactive, so a control on a hidden page counts as not
    // shown.
    bool shown(const char* id) { return w.obj(id)->activeInHierarchy(); }
    std::string text(const char* id) { return w.get<Text>(id)->text; }
};

}  // namespace

TEST_F(ShippedMenu, RunsThreeHundredFramesWithoutErrorsAndShowsTheMainPageAfterTheLogo) {
    int errors = 0;
    // A true comparison adds 1, so this counts errors alone. The lambda holds a reference to the
    // local counter, so the sink has to be removed before the test returns.
    const int sink = Log::addSink([&](Log::Level level, std::string_view) { errors += level == Log::Level::Error; });
    EXPECT_TRUE(shown("logo"));
    EXPECT_FALSE(w.get<AudioSource>("music")->enabled());
    // 300 frames at 1/60 s are five seconds, enough for the logo to give way to the main page.
    w.step(300);
    Log::removeSink(sink);
    EXPECT_EQ(errors, 0);
    EXPECT_FALSE(shown("logo"));
    EXPECT_TRUE(w.get<AudioSource>("music")->enabled());
    EXPECT_TRUE(shown("mainPage"));
    EXPECT_FALSE(shown("loading"));
    EXPECT_EQ(text("settings/graphicsValue"), "Medium");
    EXPECT_EQ(text("settings/sensitivityValue"), "5");
}

TEST_F(ShippedMenu, PlayLeadsToTheDifficultiesAndADifficultyRecordsTheModeAndStartsTheFirstLevel) {
    tap("play");
    EXPECT_TRUE(shown("modesPage"));
    EXPECT_FALSE(shown("mainPage"));
    fingers.tap(*w.obj("hard"));
    w.step();
    w.step();  // the click: "Mode", "Scene" and the loading screen in the same frame
    EXPECT_EQ(w.store().getString("Mode"), "Hard");
    EXPECT_EQ(w.store().getInt("Scene"), 1);
    EXPECT_TRUE(shown("loading"));
}

TEST_F(ShippedMenu, ControlsPageTabsAndBack) {
    tap("controls");
    EXPECT_TRUE(shown("controlsPage"));
    EXPECT_TRUE(shown("tut0"));
    tap("tab2");
    EXPECT_TRUE(shown("tut2"));
    EXPECT_FALSE(shown("tut0"));
    tap("instructionsClose");
    EXPECT_FALSE(shown("instructions"));
    tap("controlsBack");
    EXPECT_TRUE(shown("mainPage"));
    EXPECT_FALSE(shown("controlsPage"));
    // The first visit was left on tut2, so tut0 can show here only if the choice of tab was reset
    // in between.
    tap("controls");  // a second visit opens on the first help panel again
    EXPECT_TRUE(shown("tut0"));
}

TEST_F(ShippedMenu, TheSettingsPanelStoresWhatItsControlsSetAndTheRendererFollows) {
    tap("settingsButton");
    ASSERT_TRUE(shown("settings/panel"));
    // A finger three quarters along the 1-10 slider, which moves in whole steps: 7.75 gives 8.
    UiRect r;
    ASSERT_TRUE(w.engine().service<UiSystem>()->screenRect(*w.obj("settings/sensitivitySlider"), r));
    fingers.down(1, {r.min.x + 0.75f * r.size().x, r.center().y});
    w.step();
    fingers.up(1);
    w.step();
    EXPECT_EQ(w.store().getInt("MouseSensitivity"), 8);
    EXPECT_EQ(text("settings/sensitivityValue"), "8");
    // The tilt goes with it until its own slider is moved, and keeps its own value from then on.
    EXPECT_EQ(text("settings/lookYValue"), "8");
    // The fallback of -1 tells "never stored" from a real value: the label shows 8 although
    // nothing has been written under the tilt's own key.
    EXPECT_EQ(w.store().getInt("LookSensitivityY", -1), -1);
    // The rectangle is read again for each slide. A failed ASSERT inside the lambda leaves only
    // the lambda, and the test goes on.
    auto slideTo = [&](const char* slider, float along) {
        ASSERT_TRUE(w.engine().service<UiSystem>()->screenRect(*w.obj(slider), r));
        fingers.down(2, {r.min.x + along * r.size().x, r.center().y});
        w.step();
        fingers.up(2);
        w.step();
    };
    // 1 + 0.2 × 9 = 2.8, which the whole steps turn into 3.
    slideTo("settings/lookYSlider", 0.2f);
    EXPECT_EQ(w.store().getInt("LookSensitivityY"), 3);
    // The far right end gives 1 + 9 = 10. The tilt label must stay at 3, because the tilt now has
    // a stored value of its own.
    slideTo("settings/sensitivitySlider", 1.0f);
    EXPECT_EQ(w.store().getInt("MouseSensitivity"), 10);
    EXPECT_EQ(text("settings/lookYValue"), "3");
    tap("settings/highQuality");
    // One tap has to reach three places: the renderer's level, the stored number and the label.
    EXPECT_EQ(w.engine().service<Graphics>()->qualityLevel(), 3);
    EXPECT_EQ(w.store().getInt("graphics Settings"), 3);
    EXPECT_EQ(text("settings/graphicsValue"), "High");
    tap("settings/back");
    EXPECT_FALSE(shown("settings/panel"));
    EXPECT_TRUE(shown("mainPage"));
}

TEST_F(ShippedMenu, TheBuildHasNoRealAddressForItsLinksSoNoLinkButtonShowsAndExitQuits) {
    w.step(300);  // past the logo
    // The wait above matters: shown() would also be false for a button whose page was not yet
    // active.
    for (const char* link : {"moreGames", "madeBy", "privacy"}) EXPECT_FALSE(shown(link)) << link;
    for (const char* setting : {"/links/moreGames", "/links/channel", "/links/privacyPolicy"})
        EXPECT_EQ(Project::setting(setting), "") << setting << ": a placeholder address must not ship";
    tap("exit");
    // Exit only raises a request that the engine reports, so the test itself runs on to its end.
    EXPECT_TRUE(w.engine().quitRequested());
}

TEST_F(ShippedMenu, OnPhoneAndTabletScreensEveryPagesControlsStayOnScreenAndApart) {
    w.step(300);  // past the logo
    lt::test::expectControlsOnScreenAndApart(w, "main page", 5);
    tap("play");
    lt::test::expectControlsOnScreenAndApart(w, "difficulties", 4);
    tap("modesBack");
    tap("controls");
    lt::test::expectControlsOnScreenAndApart(w, "controls", 6);
    tap("controlsBack");
    tap("settingsButton");
    lt::test::expectControlsOnScreenAndApart(w, "settings", 3);
}

TEST(ShippedLevels, EachRunsTenSecondsCleanAndKeepsItsControlsOnScreenAndApart) {
    for (const char* level : {"Ending", "Yard", "Sandbox"}) {
        SCOPED_TRACE(level);
        lt::test::World w;
        // Created before the level loads, so that it is already there for problems reported during
        // the load.
        lt::test::Problems problems;
        ASSERT_TRUE(w.loadLevel(level));
        w.step(30);
        lt::test::expectControlsOnScreenAndApart(w, level);
        w.stepSeconds(10);
        EXPECT_EQ(problems.lines(), std::vector<std::string>{});
    }
}

TEST_F(ShippedMenu, TheLoadingScreensBarFollowsTheBackgroundLoad) {
    w.step(300);
    // Switched on by hand rather than by choosing a difficulty, so the screen is up while no load
    // is running.
    w.obj("loading")->setActive(true);
    // This refers to a component of the menu scene, so it may be read only until "Ending" takes
    // over below.
    const auto& fill = *w.get<RectTransform>("loadingFill");
    w.step();
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0) << "no load running: the bar stays empty";
    auto load = w.scenes().loadSceneAsync("Ending");
    ASSERT_TRUE(load);
    // Set before the next frame is stepped, so the load cannot activate the new scene before the
    // bar has been checked.
    load->allowSceneActivation = false;  // held at nine tenths, as the loading routine holds it
    w.step(2);
    EXPECT_NEAR(fill.anchorMax.x, 0.9f, 1e-5f);
    EXPECT_EQ(text("loadingText"), "Loading… 90 %");
    load->allowSceneActivation = true;
    w.step(2);
    EXPECT_EQ(w.scenes().activeName(), "Ending");
}
