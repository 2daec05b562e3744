// The objective list: crossing off by objective number, the announcement and message lines' timing,
// the objective screen and the name label.
#include <gtest/gtest.h>

#include "game/GameLevel.h"
#include "game/state/ObjectiveManager.h"
#include "runtime/anim/Animator.h"
#include "runtime/ui/Graphic.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;

namespace {

// Checks the objective list by itself, in a level that holds nothing but objectiveList(). Tests
// call the ObjectiveManager directly, let simulated time pass, and compare the labels and active
// states of the announcement, the message, the ten lines and their cross marks. Timed tests look
// just before and just after a fade is due.
struct Objectives : ::testing::Test {
    World w;
    ObjectiveManager* om = nullptr;
    void SetUp() override {
        ASSERT_TRUE(w.load(test::level(test::objectiveList())));
        w.step();
        om = w.get<ObjectiveManager>("om");
    }
    std::string label(const char* id) { return w.get<Text>(id)->text; }
    bool active(const std::string& id) { return w.obj(id)->activeSelf(); }
};

}  // namespace

TEST_F(Objectives, ObjectiveCompletedTakesObjectiveNumbersOneToTen) {
    struct Case {
        int number;
        int crossedSlot;  // -1: nothing
    };
    // Objective numbers start at 1 and slots at 0, so number 5 crosses slot 4. The values 0, 11
    // and -3 lie outside 1 to 10 and must cross nothing.
    for (const Case c : {Case{1, 0}, Case{10, 9}, Case{5, 4}, Case{0, -1}, Case{11, -1}, Case{-3, -1}}) {
        World fresh;
        ASSERT_TRUE(fresh.load(test::level(test::objectiveList())));
        fresh.step();
        fresh.get<ObjectiveManager>("om")->ObjectiveCompleted(c.number);
        for (int n = 0; n < 10; ++n)
            EXPECT_EQ(fresh.obj("cross" + std::to_string(n))->activeSelf(), n == c.crossedSlot) << c.number << " slot " << n;
    }
}

TEST_F(Objectives, TheFirstAnnouncementsFadeEmptiesTheLineWhateverItShowsThen) {
    om->TurnOnObjective("first", 3);
    EXPECT_TRUE(active("announce"));
    EXPECT_EQ(label("announce"), "first");
    EXPECT_EQ(label("line3"), "first");
    w.stepSeconds(2);
    // The second text arrives 2 s into the first one's 3 s, so it is shown for about 1 s before
    // the first fade clears it.
    om->TurnOnObjective("second", 4);
    EXPECT_EQ(label("announce"), "second");
    w.stepSeconds(0.9f);
    EXPECT_TRUE(active("announce"));
    w.stepSeconds(0.2f);  // 3 s after the first: its fade hides the second text too
    EXPECT_FALSE(active("announce"));
    EXPECT_EQ(label("announce"), "");
    EXPECT_EQ(label("line4"), "second");  // the objective line keeps its text
}

TEST_F(Objectives, AMessageStaysShownWithAnEmptyLabelAfterTenSeconds) {
    om->ObjectiveText("Need to find locker code", 0);
    EXPECT_TRUE(active("message"));
    EXPECT_EQ(label("message"), "Need to find locker code");
    EXPECT_EQ(label("line0"), "Need to find locker code");
    // 9.9 s and then 0.2 s more put the two checks on either side of the 10 s limit.
    w.stepSeconds(9.9f);
    EXPECT_EQ(label("message"), "Need to find locker code");
    w.stepSeconds(0.2f);
    EXPECT_TRUE(active("message"));
    EXPECT_EQ(label("message"), "");
}

TEST_F(Objectives, OutOfRangeSlotsChangeNoLine) {
    om->TurnOnObjective("x", 12);
    om->TurnOnObjective("y", -1);
    // crossOff takes a slot, not an objective number, so 10 is already one past the last slot.
    om->crossOff(10);
    for (int n = 0; n < 10; ++n) EXPECT_EQ(w.get<Text>("line" + std::to_string(n))->text, "start " + std::to_string(n));
    // The slot limits only the objective line. The announcement is shown even for slot -1, and "y"
    // was the last one made.
    EXPECT_EQ(label("announce"), "y");
}

TEST_F(Objectives, TheScreenTogglesAndTheNameLabelFollowsEveryFrame) {
    om->ObjectiveScreen();
    EXPECT_TRUE(om->isObjScreenOn);
    EXPECT_TRUE(w.get<Animator>("screen")->GetBool("ScreenOn"));
    om->ObjectiveScreen();
    EXPECT_FALSE(om->isObjScreenOn);
    EXPECT_FALSE(w.get<Animator>("screen")->GetBool("ScreenOn"));
    // The name is written straight to the field with no call to announce it; the label picks it up
    // in the next step.
    om->objectiveName = "Find the axe";
    w.step();
    EXPECT_EQ(label("objName"), "Find the axe");
}
