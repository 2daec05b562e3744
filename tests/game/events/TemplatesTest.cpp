// The level templates of the hints, scripted scenes and zones, each dropped into a small level with an
// id, a position and its per-instance overrides, and played along its main path.
#include <gtest/gtest.h>

#include "game/events/EventsFixture.h"
#include "game/ads/AdMob.h"
#include "game/events/Hints.h"
#include "runtime/anim/Animator.h"
#include "runtime/audio/Audio.h"
#include "runtime/store/Store.h"
#include "runtime/ui/Controls.h"
#include "runtime/ui/Graphic.h"
#include "support/Touch.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;
using test::component;
using test::Json;
using test::object;

namespace {

// Loads level templates by name through instance(), wires them to plain objects of the level, and
// plays them by moving the player and tapping buttons. Parts of a template are reached as
// "id/part", for example "hud/panel". References to objects outside the template, such as the
// player, are supplied by the level, so each test also covers how the overrides reach the right
// part. Checks go through shown(), which reads the state of the whole parent chain.
const Vec3 kHome{0, 1, 0};

// Builds one level entry. `extra` is taken by value and returned with the id, template and
// position written last, so these three replace the same keys in it. Other keys pass through:
// "components" at the top level, or "overrides" keyed by the name of a part.
Json instance(const std::string& id, const std::string& name, Vec3 at, Json extra = Json::object()) {
    extra["id"] = id;
    extra["template"] = name;
    extra["position"] = {at.x, at.y, at.z};
    return extra;
}

// False for an inactive object, for one under an inactive parent and for one that does not exist.
// A test that must tell removed from hidden compares obj() with nullptr instead.
bool shown(World& w, const std::string& id) { return w.obj(id) && w.obj(id)->activeInHierarchy(); }

// Presses through touch input rather than calling the handler, so the button has to be reachable
// on screen. The object must exist, as the pointer is dereferenced unchecked.
void tap(World& w, const std::string& id) {
    test::Fingers(w.engine()).tap(*w.obj(id));
    w.step(2);
}

}  // namespace

TEST(EventTemplates, AHintZoneUnlocksAHintOfTheHintPanelWhichARewardDelivers) {
    World w;
    std::vector<Json> objs = {test::player(kHome), object("ads", {component("AdMob")}, {{"tag", "Admanager"}}),
                              instance("hud", "HintPanel", {0, 0, 0}),
                              instance("lockerHints", "HintZone", {0, 1, 10},
                                       {{"components", {component("HintTrigger", {{"isBall", true}})}}})};
    ASSERT_TRUE(w.load(test::level(objs)));
    w.step();
    EXPECT_FALSE(w.get<Button>("hud/ball")->interactable);
    test::moveTo(w, "player", {0, 1, 10});
    EXPECT_TRUE(w.get<Button>("hud/ball")->interactable);
    EXPECT_FALSE(w.get<Button>("hud/track")->interactable);

    // The hint's button is inside the panel, so the panel has to be opened before it can be
    // tapped.
    tap(w, "hud/hintsButton");
    ASSERT_TRUE(shown(w, "hud/panel"));
    tap(w, "hud/ball");
    EXPECT_TRUE(w.get<Hints>("hud")->isBallPHA);
    EXPECT_FALSE(w.get<Button>("hud/hintsButton")->interactable);  // resting after the request
    w.get<AdMob>("ads")->isRewardedAdShown = true;  // the reward, as the ad service reports it
    w.step();
    EXPECT_TRUE(shown(w, "hud/codePanel"));
    EXPECT_EQ(w.get<Text>("hud/codeText")->text, "----");  // no keypad locker in this level
    tap(w, "hud/closeCode");
    EXPECT_FALSE(shown(w, "hud/codePanel"));
    tap(w, "hud/closePanel");
    EXPECT_FALSE(shown(w, "hud/panel"));
}

TEST(EventTemplates, TheCutSceneRemovesItsWallsAndReleasesTheWiredPolice) {
    World w;
    w.store().setString("Mode", "Medium");
    std::vector<Json> objs = test::soundCues();
    objs.push_back(test::player(kHome));
    // All five start inactive, so that any found active at the end was released by the scene. With
    // the mode stored above, p4 is the one that stays behind.
    for (const char* id : {"boss", "p1", "p2", "p3", "p4"}) objs.push_back(object(id, Json::array(), {{"active", false}}));
    objs.push_back(instance("opening", "CutScene", {0, 1, 10},
                            {{"overrides",
                              {{"zone",
                                {{"components",
                                  {component("CutScene", {{"player", "#player"}, {"enemyPoliceMain", "#boss"},
                                                          {"enemyPolice", "#p1"}, {"enemyPolice2", "#p2"},
                                                          {"enemyPolice3", "#p3"}, {"enemyPolice4", "#p4"}})}}}}}}}));
    ASSERT_TRUE(w.load(test::level(objs)));
    w.step();
    // Checked before the player enters, so that the null after entering means the scene removed
    // the walls and not that the path is wrong.
    ASSERT_NE(w.obj("opening/walls"), nullptr);
    test::moveTo(w, "player", {0, 1, 10});
    EXPECT_TRUE(shown(w, "opening/actor"));
    EXPECT_EQ(w.obj("opening/walls"), nullptr);
    EXPECT_TRUE(w.get<Animator>("player")->enabled());
    w.stepSeconds(9.4f);
    EXPECT_EQ(w.obj("opening/actor"), nullptr);
    for (const char* id : {"boss", "p1", "p2", "p3"}) EXPECT_TRUE(shown(w, id)) << id;
    EXPECT_FALSE(shown(w, "p4"));
}

TEST(EventTemplates, TheJumpScareLungesHidesItselfAndEndsTheStartle) {
    World w;
    std::vector<Json> objs = test::soundCues();
    objs.push_back(test::player(kHome));
    // Given to both parts, since each has its own trigger: the zone's starts the startle, and the
    // figure's hides it and ends the startle on the same player.
    const Json scared = {{"components", {component("JumpScareTrigger", {{"Player", "#player"}})}}};
    objs.push_back(instance("scare", "JumpScareZone", {0, 1, 10}, {{"overrides", {{"zone", scared}, {"figure", scared}}}}));
    ASSERT_TRUE(w.load(test::level(objs)));
    w.step();
    test::moveTo(w, "player", {0, 1, 10});
    EXPECT_TRUE(shown(w, "scare/figure"));
    EXPECT_EQ(w.engine().service<Audio>()->playCount("stinger"), 1);
    EXPECT_TRUE(w.get<Animator>("player")->GetBool("isScared"));
    w.stepSeconds(0.4f);  // the lunge has arrived and asked to hide
    ASSERT_NE(w.obj("scare/figure"), nullptr);
    EXPECT_TRUE(w.get<Animator>("scare/figure")->GetBool("Hide"));
    // Hiding was asked for by 0.4 s and takes 0.8 s, so by 1.2 s in all the figure must be gone.
    w.stepSeconds(0.8f);
    EXPECT_EQ(w.obj("scare/figure"), nullptr);
    EXPECT_FALSE(w.get<Animator>("player")->enabled());
    EXPECT_FALSE(w.get<Animator>("player")->GetBool("isScared"));
    EXPECT_EQ(w.obj("scare/zone"), nullptr);
}

TEST(EventTemplates, TutorialTelevisionAndSwitchZonesWorkFromTheirTemplates) {
    World w;
    // The zones stand at least ten units apart, so each move below sets off one of them, and the
    // targets start in the opposite state to the one expected.
    std::vector<Json> objs = {
        test::player(kHome),
        test::label("warning", false),
        object("sign", Json::array(), {{"active", false}}),
        object("grumlo", Json::array(), {{"active", false}}),
        object("gateBlock"),
        instance("moveHelp", "TutorialPanel", {0, 0, 0}),
        instance("moveZone", "TutorialZone", {0, 1, 10}, {{"components", {component("TutorialTrigger", {{"TutorialUI", "#moveHelp/panel"}})}}}),
        instance("tv", "Television", {10, 0, 0}),
        instance("fence", "RestrictedArea", {-10, 1, 0}, {{"components", {component("RestrictedArea", {{"warning_Text", "#warning"}, {"mString", "Keep out"}})}}}),
        instance("signZone", "SwitchZone", {0, 1, -10}, {{"components", {component("TurnOnTutorial", {{"TurnOnTut", "#sign"}})}}}),
        instance("grumloZone", "EnemyReleaseZone", {20, 1, 0},
                 {{"components", {component("TurnOnGrumlo", {{"turnOnEnemy", "#grumlo"}, {"turnOffObject", "#gateBlock"}})}}}),
    };
    ASSERT_TRUE(w.load(test::level(objs)));
    w.step();

    test::moveTo(w, "player", {0, 1, 10});
    ASSERT_TRUE(shown(w, "moveHelp/panel"));
    tap(w, "moveHelp/close");
    EXPECT_FALSE(shown(w, "moveHelp/panel"));

    // The television stands at z 0, so this is 2.5 units in front of it. Its text follows the
    // player's presence and goes off again on leaving.
    test::moveTo(w, "player", {10, 1, -2.5f});
    EXPECT_TRUE(shown(w, "tv/tvTxt"));
    test::moveTo(w, "player", kHome);
    EXPECT_FALSE(shown(w, "tv/tvTxt"));

    test::moveTo(w, "player", {-10, 1, 0});
    EXPECT_TRUE(shown(w, "warning"));
    EXPECT_EQ(w.get<Text>("warning")->text, "Keep out");

    test::moveTo(w, "player", {0, 1, -10});
    EXPECT_TRUE(shown(w, "sign"));
    // This zone removes itself after use, while the sign it turned on stays.
    EXPECT_EQ(w.obj("signZone"), nullptr);

    test::moveTo(w, "player", {20, 1, 0});
    EXPECT_TRUE(shown(w, "grumlo"));
    EXPECT_FALSE(shown(w, "gateBlock"));
}
