// Moving between the menu and the levels: Play, Continue, back one scene, restart and the exit zone,
// through the real scene manager's background loads over a small build list.
#include <gtest/gtest.h>

#include "game/menu/MainMenu.h"
#include "MenuFixture.h"
#include "runtime/store/Store.h"

using namespace lt;
using namespace lt::game;
using test::component;
using test::FlowWorld;
using test::Json;
using test::object;

namespace {

const Vec3 kExit{0, 1, 20};

/// A level with the loading buttons, an exit zone at kExit, the player and an untagged crate that
/// can walk into it.
Json levelWithExit(const std::string& marker) {
    std::vector<Json> objs = test::loaderObjects(marker, component("MainMenu"));
    objs.push_back(object("exit",
                          {component("Next_Level", {{"loadingScreenObj", "#loading"}}),
                           component("BoxCollider", {{"isTrigger", true}, {"size", {4, 4, 4}}})},
                          {{"position", {kExit.x, kExit.y, kExit.z}}}));
    objs.push_back(object("player", {component("CharacterController")}, {{"tag", "Player"}, {"position", {0, 1, 0}}}));
    objs.push_back(object("crate", {component("CharacterController")}, {{"position", {10, 1, 0}}}));
    return test::level(objs);
}

/// MainMenu (0), Level1 (1), Level2 (2).
std::vector<std::pair<std::string, Json>> buildList() {
    return {{"MainMenu", test::level(test::loaderObjects("at-menu", component("MainMenu")))},
            {"Level1", levelWithExit("at-1")},
            {"Level2", levelWithExit("at-2")}};
}

struct Flow : FlowWorld {
    explicit Flow(const std::string& first = "MainMenu") : FlowWorld(buildList(), first) { w.step(); }
    MainMenu& menu() { return *w.get<MainMenu>("menu"); }
    bool loadingShown() { return w.obj("loading")->activeSelf(); }
    /// The marker of the level in play.
    std::string at() {
        for (const char* m : {"at-menu", "at-1", "at-2"})
            if (w.scene().find(m)) return m;
        return "nothing";
    }
    Store& store() { return w.store(); }
    /// Puts `id` into the exit zone and steps until the zone has seen it (or 10 frames passed).
    void walkIntoExit(const char* id) {
        w.obj(id)->transform().setPosition(kExit);
        for (int i = 0; i < 10 && !loadingShown(); ++i) w.step();
    }
};

}  // namespace

TEST(SceneFlow, PlayRecordsTheFirstLevelAndLetsItInWhenTheHeldLoadIsReady) {
    Flow f;
    f.store().setInt("Scene", 3);  // a level reached earlier is forgotten by a new game
    f.menu().Play();
    EXPECT_EQ(f.store().getInt("Scene"), 1);
    EXPECT_TRUE(f.loadingShown());
    auto op = f.menu().async;
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->allowSceneActivation);
    EXPECT_LT(op->progress(), 0.9f);
    EXPECT_EQ(f.at(), "at-menu");

    f.w.step();  // the load reports 0.9 at this frame's start: let in, and shown at its end
    EXPECT_EQ(f.at(), "at-1");
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(f.w.obj("loading")->activeSelf());  // the new scene's own screen, as its level has it
    EXPECT_EQ(f.store().getInt("Scene"), 1);
}

TEST(SceneFlow, ContinueLoadsTheRecordedLevelOrTheFirstWhenNoneIsRecordedOrItNamesNone) {
    struct Case {
        int recorded;  // -99: no key
        const char* at;
    };
    for (const Case c : {Case{-99, "at-1"}, Case{2, "at-2"}, Case{1, "at-1"}, Case{7, "at-1"}, Case{0, "at-1"}}) {
        Flow f;
        if (c.recorded != -99) f.store().setInt("Scene", c.recorded);
        f.menu().Continue();
        EXPECT_TRUE(f.loadingShown());
        f.w.step();
        EXPECT_EQ(f.at(), c.at) << c.recorded;
        EXPECT_EQ(f.store().hasKey("Scene"), c.recorded != -99) << "Continue writes nothing";
    }
}

TEST(SceneFlow, MainMenuBGoesBackOneSceneAndDoesNothingFromTheMenu) {
    Flow inLevel2("Level2");
    inLevel2.menu().MainMenuB();
    inLevel2.w.step();
    EXPECT_EQ(inLevel2.at(), "at-1");

    Flow inMenu;
    inMenu.menu().MainMenuB();  // scene -1 is no scene: refused by the runtime with a log line
    inMenu.w.step(3);
    EXPECT_EQ(inMenu.at(), "at-menu");
    EXPECT_FALSE(inMenu.loadingShown()) << "the player keeps the menu's controls";
    EXPECT_TRUE(inMenu.w.log().contains("cannot load scene -1"));
}

TEST(SceneFlow, RestartReloadsTheSceneAtOnceWithoutLoadingScreenAndLeavesTheStore) {
    Flow f("Level1");
    f.store().setInt("Scene", 2);
    f.w.obj("at-1")->setActive(false);
    f.menu().Restart();
    EXPECT_FALSE(f.loadingShown());
    f.w.step();
    ASSERT_EQ(f.at(), "at-1");
    EXPECT_TRUE(f.w.obj("at-1")->activeSelf()) << "everything starts over from level data";
    EXPECT_EQ(f.store().getInt("Scene"), 2);
}

TEST(SceneFlow, TheExitZoneRecordsTheNextLevelBeforeItIsShownAndIgnoresAllButThePlayer) {
    Flow f("Level1");
    f.walkIntoExit("crate");
    EXPECT_FALSE(f.loadingShown());
    EXPECT_FALSE(f.store().hasKey("Scene"));

    f.walkIntoExit("player");
    ASSERT_TRUE(f.loadingShown());
    EXPECT_EQ(f.at(), "at-1");
    EXPECT_EQ(f.store().getInt("Scene"), 2) << "written while level 1 is still shown";
    f.w.step();
    EXPECT_EQ(f.at(), "at-2");
}

TEST(SceneFlow, TheExitZoneOfTheLastLevelReturnsToTheMenuAndKeepsTheRecordedLevel) {
    Flow f("Level2");
    f.store().setInt("Scene", 2);
    f.walkIntoExit("player");
    ASSERT_TRUE(f.loadingShown());
    f.w.step();
    EXPECT_EQ(f.at(), "at-menu");
    EXPECT_EQ(f.store().getInt("Scene"), 2);
}

TEST(SceneFlow, ASecondPressWhileLoadingStartsNoSecondLoad) {
    Flow f;
    f.menu().Play();
    auto first = f.menu().async;
    f.menu().Play();
    f.menu().Continue();
    EXPECT_EQ(f.menu().async, first);
    f.w.step();
    EXPECT_EQ(f.at(), "at-1");
    f.w.step(3);
    EXPECT_EQ(f.at(), "at-1") << "no stray load replaces the level later";
}

TEST(SceneFlow, ALevelThatCannotBeBuiltGivesTheMenuItsControlsBack) {
    test::TestAssets levels({{"MainMenu", test::level(test::loaderObjects("at-menu", component("MainMenu")))},
                             {"Level1", test::level({object("bad", {component("NoSuchComponent")})})}});
    test::World w(test::World::AssetsFolder{levels.dir()});
    ASSERT_TRUE(w.loadLevel("MainMenu"));
    w.step();
    w.get<MainMenu>("menu")->Play();
    w.step(3);
    EXPECT_TRUE(w.scene().find("at-menu"));
    EXPECT_FALSE(w.obj("loading")->activeSelf());
    EXPECT_TRUE(w.log().contains("NoSuchComponent"));
    // A later try goes through the same steps again.
    w.get<MainMenu>("menu")->Play();
    EXPECT_TRUE(w.obj("loading")->activeSelf());
}
