// Tutorial panels, one-shot and repeating switch zones, and the television's text.
#include <gtest/gtest.h>

#include "game/events/EventsFixture.h"
#include "support/Touch.h"

using namespace lt;
using lt::test::World;
using test::component;
using test::Json;
using test::object;

namespace {

// These tests walk a player and a loose crate in and out of four trigger zones and read back which
// objects are switched on. The fixture loads one level with a home spot and a zone 10 m away from
// it along each of +z, +x, -x and -z, so being in one zone means being out of the others. Entering
// a zone is what switches its object. Going home in between makes the next visit a new entry, and
// the repeat checks depend on that.
const Vec3 kHome{0, 1, 0}, kTutorial{0, 1, 10}, kOneShot{10, 1, 0}, kEnemy{-10, 1, 0}, kTv{0, 1, -10};

/// A full-screen panel's rect.
Json panelRect() { return component("RectTransform", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}}); }

/// A button on the HUD that calls `op` of `type` on `target` when tapped.
Json closeButton(const std::string& id, const std::string& target, const std::string& type, const std::string& op) {
    // The click is plain data: the target is looked up by id through the "#" prefix, then the
    // named operation is called on its component of the given type.
    return object(id, {component("RectTransform", {{"sizeDelta", {100, 100}}}), component("Image"),
                       component("Button", {{"onClick", {{{"target", "#" + target}, {"component", type}, {"call", op}}}}})});
}

struct TutorialLevel : ::testing::Test {
    World w;
    void SetUp() override {
        // The order of this list matters: the code below reaches the help panel as the second
        // child of entry 2, the HUD. Objects that a zone should show start inactive, while the
        // fence and the help panel start active so that hiding them can be seen.
        std::vector<Json> objs = {
            test::player(kHome),
            object("crate", {component("Rigidbody", {{"isKinematic", true}}), component("BoxCollider")}, {{"position", {20, 1, 0}}}),
            object("hud", {component("Canvas", {{"referenceResolution", {1280, 720}}})},
                   {{"children",
                     {object("movePanel", {panelRect()}, {{"active", false}, {"children", {closeButton("gotIt", "tutorialZone", "TutorialTrigger", "TurnOff")}}}),
                      object("helpPanel", {panelRect()}, {{"children", {closeButton("closeHelp", "helpPanel", "TutorialScript", "HideThisPanel")}}})}}}),
            object("sign", Json::array(), {{"active", false}}),
            object("grumlo", Json::array(), {{"active", false}}),
            object("fence", Json::array()),
            object("tvText", Json::array(), {{"active", false}}),
            object("tv", {component("tvStart")}),
            test::zone("tutorialZone", kTutorial, {component("TutorialTrigger", {{"TutorialUI", "#movePanel"}})}),
            test::zone("oneShot", kOneShot, {component("TurnOnTutorial", {{"TurnOnTut", "#sign"}})}),
            test::zone("enemyZone", kEnemy, {component("TurnOnGrumlo", {{"turnOnEnemy", "#grumlo"}, {"turnOffObject", "#fence"}})}),
            test::zone("tvZone", kTv, {component("ConversationTrigger", {{"tvTxt", "#tvText"}})}),
        };
        // The help panel's close control lives on the panel it hides.
        objs[2]["children"][1]["components"].push_back(component("TutorialScript", {{"hidePanel", "#helpPanel"}}));
        // A fatal failure in SetUp keeps the test body from running, so no test works on a level
        // that failed to load.
        ASSERT_TRUE(w.load(test::level(objs)));
        w.step();
    }
    // A missing object counts as not shown, so a false result alone does not prove that the object
    // still exists.
    bool shown(const char* id) { return w.obj(id) && w.obj(id)->activeSelf(); }
    // The id must name an existing object, as it is dereferenced unchecked. Two frames run before
    // returning, so callers can check the result at once.
    void tap(const char* id) {
        test::Fingers(w.engine()).tap(*w.obj(id));
        w.step(2);
    }
};

}  // namespace

TEST_F(TutorialLevel, ATutorialPanelShowsOnTheFirstEntryOnlyAndItsControlClosesIt) {
    test::moveTo(w, "player", kTutorial);
    EXPECT_TRUE(shown("movePanel"));
    tap("gotIt");
    EXPECT_FALSE(shown("movePanel"));
    test::moveTo(w, "player", kHome);
    test::moveTo(w, "player", kTutorial);
    EXPECT_FALSE(shown("movePanel"));  // closing does not re-arm the zone

    // No zone opens this panel. It is active from the start, and its button calls a script on the
    // same panel that holds the button.
    EXPECT_TRUE(shown("helpPanel"));
    tap("closeHelp");
    EXPECT_FALSE(shown("helpPanel"));
}

TEST_F(TutorialLevel, SwitchZonesReactToThePlayerOnly) {
    // The crate goes first, while both zones are still unused, so a zone that reacted to it would
    // show its object here. It stays in the enemy zone afterwards.
    for (Vec3 at : {kOneShot, kEnemy}) test::moveTo(w, "crate", at);
    EXPECT_FALSE(shown("sign"));
    EXPECT_FALSE(shown("grumlo"));

    test::moveTo(w, "player", kOneShot);
    EXPECT_TRUE(shown("sign"));
    EXPECT_EQ(w.obj("oneShot"), nullptr);  // gone after one use
    // The sign is hidden by hand so that a zone still at work would show it again on the second
    // visit.
    w.obj("sign")->setActive(false);
    test::moveTo(w, "player", kHome);
    test::moveTo(w, "player", kOneShot);
    EXPECT_FALSE(shown("sign"));

    for (int visit = 0; visit < 2; ++visit) {  // the enemy zone stays and repeats itself
        test::moveTo(w, "player", kEnemy);
        EXPECT_TRUE(shown("grumlo")) << visit;
        EXPECT_FALSE(shown("fence")) << visit;
        // Putting the fence back makes the second pass meaningful: it must be hidden anew. The
        // test does not reset grumlo, so the fence is the real proof of a repeat.
        w.obj("fence")->setActive(true);
        test::moveTo(w, "player", kHome);
    }
    EXPECT_NE(w.obj("enemyZone"), nullptr);
}

TEST_F(TutorialLevel, TheTelevisionTextShowsWhileAnythingIsNearAndTheFirstToLeaveHidesIt) {
    // The crate alone is enough here, unlike in the switch zones.
    test::moveTo(w, "crate", kTv);
    EXPECT_TRUE(shown("tvText"));
    test::moveTo(w, "player", kTv + Vec3{0.5f, 0, 0});
    // This is the crate's starting place, (20, 1, 0). Its exit hides the text because the zone
    // does not wait for the last visitor to leave.
    test::moveTo(w, "crate", kHome + Vec3{20, 0, 0});
    EXPECT_FALSE(shown("tvText"));  // the player is still inside
    // The player has to leave and come back, as only a new entry shows the text again.
    test::moveTo(w, "player", kHome);
    test::moveTo(w, "player", kTv);
    EXPECT_TRUE(shown("tvText"));
    test::moveTo(w, "player", kHome);
    EXPECT_FALSE(shown("tvText"));
}
