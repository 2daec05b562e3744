// The settings panel: stored values applied at scene start, every change stored at once, the quality
// preset handed to the renderer's graphics state and the sensitivity to the touch look.
#include <gtest/gtest.h>

#include <cctype>

#include "game/GameLevel.h"
#include "game/PlayScript.h"
#include "game/menu/Settings.h"
#include "game/player/FirstPersonMobileController.h"
#include "runtime/render/Graphics.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/store/Store.h"
#include "runtime/ui/Controls.h"
#include "runtime/ui/Graphic.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;
using test::component;
using test::Json;
using test::object;

namespace {

// Exercises the Settings component in a small hand-made level, where tests move sliders and call
// its methods directly, and in the shipped MainMenu and Town levels, where scripts tap the real
// controls. A slider change goes through the handler list built here to a Settings method, which
// updates the label, the store and either the renderer's preset or the touch look; the tests read
// each of these ends. The Panel fixture leaves loading to its tests, since they need different
// levels and some load twice over one store.
Json onChange(const char* op) { return Json::array({{{"target", "#panel"}, {"component", "Settings"}, {"call", op}}}); }

/// The panel with both sliders bound to their handlers, the two labels, and (in a level) a touch look.
Json settingsLevel(bool withLook, bool wholeQualitySteps = true) {
    // The starting contents differ from what Settings should show: the sensitivity slider stands
    // at 1 while the default is 5, and both labels read "?". A right value after the first frame
    // therefore comes from the component.
    std::vector<Json> objs = {
        object("sens", {component("Slider", {{"minValue", 1}, {"maxValue", 10}, {"value", 1}, {"onValueChanged", onChange("MouseSensitivitySlider")}})}),
        object("quality", {component("Slider", {{"minValue", 0}, {"maxValue", 4}, {"wholeNumbers", wholeQualitySteps}, {"onValueChanged", onChange("GraphicsSlider")}})}),
        test::label("sensLabel", true, "?"),
        test::label("qualityLabel", true, "?"),
        object("panel", {component("Settings", {{"sensitivitySlider", test::ref("sens", "Slider")},
                                                {"sensitivityTextUI", test::ref("sensLabel", "Text")},
                                                {"graphicsSlider", test::ref("quality", "Slider")},
                                                {"graphicsSettingsTextUI", test::ref("qualityLabel", "Text")}})}),
    };
    // Without this object Settings has no look to pass the sensitivity to, as in the main menu.
    if (withLook) objs.push_back(object("look", {component("FirstPersonMobileController")}));
    return test::level(objs);
}

struct Panel : ::testing::Test {
    World w;
    // May be called again in one test: the scene is replaced while the World and its store stay.
    void load(bool withLook = true, bool wholeQualitySteps = true) {
        ASSERT_TRUE(w.load(settingsLevel(withLook, wholeQualitySteps)));
        w.step();
    }
    // This and the accessors below search the current scene on each call, so they remain right
    // after a second load().
    Settings& settings() { return *w.get<Settings>("panel"); }
    Slider& sens() { return *w.get<Slider>("sens"); }
    Slider& quality() { return *w.get<Slider>("quality"); }
    std::string sensLabel() { return w.get<Text>("sensLabel")->text; }
    std::string qualityLabel() { return w.get<Text>("qualityLabel")->text; }
    // Only for a level loaded with withLook, since the object is used without a check.
    float look() { return w.get<FirstPersonMobileController>("look")->cameraSensitivity; }
    // Read from the graphics service and not from the store, so it shows what was really switched.
    int preset() { return w.engine().service<Graphics>()->qualityLevel(); }
};

}  // namespace

TEST_F(Panel, StartAppliesTheStoredValuesOrTheDefaults) {
    struct Case {
        int storedSensitivity, storedQuality;  // -1: absent
        float sensitivity;
        int level;
        const char* name;
    };
    // The last row stores quality 0, which must count as a stored value and not fall back to the
    // default 2.
    for (const Case c : {Case{-1, -1, 5, 2, "Medium"}, Case{8, 4, 8, 4, "Very High"}, Case{3, 0, 3, 0, "Very Low"}}) {
        // A World of its own for each row, so that a key stored for one row cannot turn up where
        // another expects none.
        World fresh;
        // Written before the load, because the panel reads the store when its scene starts.
        if (c.storedSensitivity >= 0) fresh.store().setInt("MouseSensitivity", c.storedSensitivity);
        if (c.storedQuality >= 0) fresh.store().setInt("graphics Settings", c.storedQuality);
        // Begins at a level the row does not expect: 3 where 0 is expected, 0 where 2 or 4 is. The
        // final match then proves that the panel's start set it.
        fresh.engine().service<Graphics>()->setQualityLevel(c.level == 0 ? 3 : 0);  // something else before
        ASSERT_TRUE(fresh.load(settingsLevel(true)));
        fresh.step();
        EXPECT_EQ(fresh.get<Slider>("sens")->value, c.sensitivity);
        EXPECT_EQ(fresh.get<Text>("sensLabel")->text, std::to_string(static_cast<int>(c.sensitivity)));
        EXPECT_EQ(fresh.get<FirstPersonMobileController>("look")->cameraSensitivity, c.sensitivity);
        EXPECT_EQ(fresh.get<Slider>("quality")->value, static_cast<float>(c.level));
        EXPECT_EQ(fresh.get<Text>("qualityLabel")->text, c.name);
        EXPECT_EQ(fresh.engine().service<Graphics>()->qualityLevel(), c.level);
    }
}

TEST_F(Panel, TheSensitivityIsShownRoundedStoredCutAndUsedWithItsFractionUntilTheNextSceneStart) {
    load();
    // One value, three results: the label rounds 7.6 to 8, the store cuts it to 7 and the look
    // keeps 7.6.
    sens().setValue(7.6f);  // as a drag does: the slider calls its bound handler
    EXPECT_EQ(sensLabel(), "8");
    EXPECT_EQ(w.store().getInt("MouseSensitivity"), 7);
    EXPECT_FLOAT_EQ(look(), 7.6f);
    // A half with an even whole part tells the rounding modes apart: rounding to even would show
    // 2.
    sens().setValue(2.5f);
    EXPECT_EQ(sensLabel(), "3") << "halves round away from zero";
    EXPECT_EQ(w.store().getInt("MouseSensitivity"), 2);

    // Puts a fraction back, so that the reload can show it being lost: the store holds 7, and 7 is
    // what the slider, label and look get.
    sens().setValue(7.6f);
    load();  // the next scene with a settings panel
    EXPECT_EQ(look(), 7.0f);
    EXPECT_EQ(sens().value, 7.0f);
    EXPECT_EQ(sensLabel(), "7");
}

TEST_F(Panel, InTheMenuTheSensitivityIsStoredAndShownForNobody) {
    load(false);
    sens().setValue(9);
    EXPECT_EQ(sensLabel(), "9");
    EXPECT_EQ(w.store().getInt("MouseSensitivity"), 9);
}

TEST_F(Panel, TheQualitySliderSwitchesAndStoresTheWholeLevelAndNamesOnlyWholeValues) {
    // With whole steps on, the 1.5 used below would not reach the handler.
    load(true, false);  // a slider that moves in fractions
    quality().setValue(3);
    EXPECT_EQ(preset(), 3);
    EXPECT_EQ(w.store().getInt("graphics Settings"), 3);
    EXPECT_EQ(qualityLabel(), "High");
    // The preset and the store take the whole part, 1. The label is set only for a value that
    // equals a level exactly, so it keeps the name from the 3 before.
    quality().setValue(1.5f);
    EXPECT_EQ(preset(), 1);
    EXPECT_EQ(w.store().getInt("graphics Settings"), 1);
    EXPECT_EQ(qualityLabel(), "High") << "no name between two levels";
    // The update step works from the stored 1 and not from the slider's 1.5, so it finds a name.
    w.step();
    EXPECT_EQ(qualityLabel(), "Low") << "the update step names the stored level";
}

TEST_F(Panel, QualityButtonsSwitchAndStoreTheLevelTheLabelFollowsNextFrameTheSliderStays) {
    using Op = void (Settings::*)();
    struct Case {
        Op op;
        int level;
        const char* name;
    };
    load();
    // The order matters: starting from the default Medium, High, Low and Medium each change the
    // name. A row that repeated the current level could not show that the label waits for the next
    // frame.
    for (const Case c : {Case{&Settings::HighQuality, 3, "High"}, Case{&Settings::LowQuality, 1, "Low"},
                         Case{&Settings::MediumQuality, 2, "Medium"}}) {
        const std::string before = qualityLabel();
        (settings().*c.op)();
        EXPECT_EQ(preset(), c.level);
        EXPECT_EQ(w.store().getInt("graphics Settings"), c.level);
        EXPECT_EQ(qualityLabel(), before);
        w.step();
        EXPECT_EQ(qualityLabel(), c.name);
        // The slider keeps the 2 it got at scene start, since the buttons change the level without
        // moving it.
        EXPECT_EQ(quality().value, 2.0f);
    }
}

TEST_F(Panel, AQualityChosenInOneSceneStaysInForceInTheNext) {
    load();
    settings().HighQuality();
    // This level has no Settings component that could apply the stored level again, so the preset
    // has to survive in the graphics service itself.
    ASSERT_TRUE(w.load(test::level({object("nothing")})));
    w.step();
    EXPECT_EQ(preset(), 3);
}

TEST_F(Panel, MainMenuLoadsTheMenuSceneAtOnce) {
    load();
    settings().MainMenu();
    // One frame is enough for the requested load to take effect.
    w.step();
    EXPECT_EQ(w.scenes().activeBuildIndex(), 0);
    EXPECT_EQ(w.scenes().activeName(), "MainMenu");
}

// The main menu's settings page and the town's (opened from its pause panel) are one page: the same
// controls, played through their on-screen controls, store the same keys.
TEST(ShippedSettings, TheMenuAndTheTownsPausePanelOpenTheSameSettingsPage) {
    struct Scene {
        const char* level;
        const char* script;  // opens the settings page
    };
    // In the menu the 6 seconds outlast the five-second logo. In the town the page lies two taps
    // deep, and the names mislead: #settingsPanel is the pause panel, while the settings page is
    // #settings/panel.
    for (const Scene scene : {Scene{"MainMenu", "wait 6s\ntap #settingsButton\nwait 3\n"},
                              Scene{"Town", "wait 10\ntap #menuButton\nwait 3\nexpect active #settingsPanel\ntap #pauseSettings\nwait 3\n"}}) {
        SCOPED_TRACE(scene.level);
        World w;
        ASSERT_TRUE(w.loadLevel(scene.level));
        // playScript returns an empty string when each step of the script passed. The assertion
        // ends the test here if the page did not open, as the checks below would then mean
        // nothing.
        ASSERT_EQ("", test::playScript(w, scene.script));
        // Medium is tapped last, so the page is left at level 2, which the check after this script
        // reads from the graphics service.
        EXPECT_EQ("", test::playScript(w, R"(
expect active #settings/panel
tap #settings/highQuality
wait 3
expect store "graphics Settings" == 3
expect text #settings/graphicsValue == "High"
tap #settings/lowQuality
wait 3
expect store "graphics Settings" == 1
expect text #settings/graphicsValue == "Low"
tap #settings/mediumQuality
wait 3
expect store "graphics Settings" == 2
expect text #settings/graphicsValue == "Medium"
expect text #settings/sensitivityName == "Look sensitivity"
expect text #settings/sensitivityValue == "5"
expect text #settings/lookYValue == "5"
expect text #settings/musicValue == "100%"
expect text #settings/effectsValue == "100%"
)"));
        EXPECT_EQ(w.engine().service<Graphics>()->qualityLevel(), 2);
        // Each switch starts off (the game as it always played), turns on with a tap and off again.
        for (const char* key : {"InvertLook", "LeftHanded", "Captions", "ReducedFlashes"}) {
            // The control's id is the store key with a small first letter: key InvertLook has the
            // switch #settings/invertLook and the label #settings/invertLookLabel. The cast is
            // needed because tolower is undefined for negative char values.
            std::string id = key;
            id[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(id[0])));
            // Switching off stores 0 and does not remove the key, so the script can compare the
            // value after both taps. Each switch is left off again.
            const std::string script = "expect text #settings/" + id + "Label == \"Off\"\ntap #settings/" + id + "\nwait 3\nexpect store \"" +
                                       key + "\" == 1\nexpect text #settings/" + id + "Label == \"On\"\ntap #settings/" + id +
                                       "\nwait 3\nexpect store \"" + key + "\" == 0\nexpect text #settings/" + id + "Label == \"Off\"\n";
            EXPECT_EQ("", test::playScript(w, script)) << key;
        }
        EXPECT_EQ("", test::playScript(w, "tap #settings/back\nwait 3\nexpect hidden #settings/panel\n"));
        // Tests the whole parent chain, since an object's own flag can be set while a parent hides
        // it.
        if (std::string(scene.level) == "Town") EXPECT_TRUE(w.obj("settingsPanel")->activeInHierarchy()) << "back on the pause panel";
    }
}

TEST(ShippedSettings, TheTownsPausePanelGoesToTheMainMenuThroughTheSettingsOwnButton) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    // The wiring is examined before the tap, because the tap leaves the scene that owns this
    // button and its list.
    const auto& onClick = w.get<Button>("settingsMenu")->onClick;
    // Fatal on purpose: the lines below index element 0.
    ASSERT_EQ(onClick.size(), 1u);
    // The target is held as a more general type. The cast gives null for a component of another
    // class, and comparing addresses also rules out a different Settings object.
    EXPECT_EQ(dynamic_cast<Settings*>(onClick[0].target.get()), w.get<Settings>("settings"));
    // Must hold before op is followed on the next line.
    ASSERT_TRUE(onClick[0].op);
    EXPECT_EQ(onClick[0].op->name, "MainMenu");
    // Opens the pause panel first, which holds the pause, so the last check has a pause to see
    // released.
    ASSERT_EQ("", test::playScript(w, "wait 10\ntap #menuButton\nwait 3\ntap #settingsMenu\nwait 3\n"));
    EXPECT_EQ(w.scenes().activeBuildIndex(), 0);
    EXPECT_FALSE(w.engine().pauseHeld()) << "the pause panel's pause ends with its scene";
}
