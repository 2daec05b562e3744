// The puzzle chain: the collect-button steps, the three placements and the shared warning line.
#include <gtest/gtest.h>

#include "game/interaction/CollectButton.h"
#include "game/interaction/ObjectHold.h"
#include "game/state/InteractionManager.h"
#include "game/state/ObjectiveManager.h"
#include "runtime/anim/Animator.h"
#include "runtime/audio/Audio.h"
#include "runtime/core/Routine.h"
#include "runtime/store/Store.h"
#include "runtime/ui/Graphic.h"
#include "game/state/PuzzleFixture.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;

namespace {

// Drives the puzzle chain one engine step at a time on the small fixture level. Tests set an item
// flag and a zone flag directly on the InteractionManager, then either hold the collect button
// through some steps or call a Put method. Results are read back from the objects, the clip
// counts, the log, the store and the number of running routines. SetUp takes one step before it
// fetches the manager, so the tests begin with a level that is already running.
struct Chain : ::testing::Test {
    World w;
    InteractionManager* im = nullptr;
    void SetUp() override {
        ASSERT_TRUE(w.load(test::level(test::puzzleObjects())));
        w.step();
        im = w.get<InteractionManager>("im");
    }
    // Writes the button's state straight into the component. The value stays until a test changes
    // it, so one press(true) counts as a button held down through the following steps.
    void press(bool down) { w.get<CollectButton>("cb")->isCollectBtnPressed = down; }
    // Puts an object in the hand without a pick-up. Both fields belong together: a placement that
    // uses up its item destroys pickObj and clears isObjPicked.
    void hold(const char* id) {
        auto* h = w.get<ObjectHold>("hold");
        h->pickObj = w.obj(id);
        h->isObjPicked = true;
    }
    // Dereferences the lookup, so the id must still exist. For destroyed objects the tests compare
    // w.obj(id) with nullptr instead.
    bool active(const char* id) { return w.obj(id)->activeSelf(); }
    int plays(const char* clip) { return w.engine().service<Audio>()->playCount(clip); }
    size_t routines() { return w.scene().routines().count(); }
    std::string line(int n) { return w.get<Text>("line" + std::to_string(n))->text; }
};

}  // namespace

TEST_F(Chain, TenHeldFramesAtTheFireBoxBreakTheGlassOnceButAnnounceAndSaveEveryFrame) {
    im->axe = im->isFireBox = true;
    press(true);
    // The baseline keeps routines that were already running out of the count, so the difference
    // below comes from these ten frames.
    const size_t before = routines();
    for (int frame = 0; frame < 10; ++frame) {
        w.store().setInt("Test/SaveYorbcake", 0);  // shows that this frame writes the bundle again
        w.step();
        // This level has no PlayerData, which would answer the request by setting the key back to
        // 0, so the 1 is still there after the step.
        EXPECT_EQ(w.store().getInt("Test/SaveYorbcake"), 1) << "frame " << frame;
    }
    EXPECT_FALSE(active("glass"));
    EXPECT_TRUE(im->isGlassBroken);
    EXPECT_EQ(plays("glass_break"), 1);
    // The count reaches ten because the first fade is still running when the tenth starts. A
    // repeated announcement does not replace the earlier routine.
    EXPECT_EQ(routines() - before, 10u);  // one 3-second announcement fade per frame
    EXPECT_EQ(line(2), "objective 2");
    EXPECT_TRUE(active("cross2"));
    EXPECT_TRUE(active("announce"));
    for (const char* key : {"Test/BasementOpen", "Test/SavePlayerPos", "Test/SavePlayerScale"}) EXPECT_EQ(w.store().getInt(key), 1) << key;
    // The 3 is the memeNumber that the fixture gives its cake counter, copied into the store with
    // the bundle.
    EXPECT_EQ(w.store().getInt("Test/YorbNoM"), 3);
}

TEST_F(Chain, EachCollectStepNeedsItsItemAndItsZone) {
    using Flag = bool InteractionManager::*;
    struct Case {
        const char* name;
        // Pointers to members let one loop body set a different pair of flags for each row: the
        // item in hand and the zone the player stands in.
        Flag item, near;
        const char* hidden;  // object the step hides, or null
        const char* clip;    // clip it plays once, or null
        int crossed;         // objective line crossed off, or -1
        const char* key;     // milestone key written, or null
        bool doorOpens;
    };
    const Case cases[] = {
        {"basement door", &InteractionManager::bmtKey, &InteractionManager::isBmt, nullptr, "door_creak", 1, nullptr, true},
        {"box", &InteractionManager::Saw, &InteractionManager::isSaw, "boxPart", "wood_saw", 6, "Test/CardPuzzleSolve", false},
        {"lever at the train", &InteractionManager::liver, &InteractionManager::isLiver, nullptr, nullptr, -1, nullptr, true},
    };
    for (const Case& c : cases) {
        // A new World for each row, since store keys, crossed lines and the door's state left by
        // one step would spoil the checks of the next.
        World fresh;
        ASSERT_TRUE(fresh.load(test::level(test::puzzleObjects())));
        fresh.step();
        auto* m = fresh.get<InteractionManager>("im");
        fresh.get<CollectButton>("cb")->isCollectBtnPressed = true;
        m->*c.item = true;  // the item without its zone does nothing
        fresh.step(3);
        EXPECT_FALSE(fresh.get<Animator>("door")->GetBool("IsDoorBOpen")) << c.name;
        EXPECT_FALSE(fresh.store().hasKey("Test/SavePlayerPos")) << c.name;
        m->*c.near = true;
        // Both flags now stay set through three held steps, so a play count of 1 also shows that
        // the clip is not started again in the later ones.
        fresh.step(3);
        if (c.hidden) EXPECT_FALSE(fresh.obj(c.hidden)->activeSelf()) << c.name;
        if (c.clip) EXPECT_EQ(fresh.engine().service<Audio>()->playCount(c.clip), 1) << c.name;
        // Looks at all ten lines, so a wrongly crossed one fails as well. For the box only n == 6
        // may be active; with -1 no n matches and all ten must stay hidden.
        for (int n = 0; n < 10; ++n) EXPECT_EQ(fresh.obj("cross" + std::to_string(n))->activeSelf(), n == c.crossed) << c.name << " line " << n;
        if (c.key) EXPECT_EQ(fresh.store().getInt(c.key), 1) << c.name;
        // The basement door is the one step that writes no key at all.
        EXPECT_EQ(fresh.store().hasKey("Test/SavePlayerPos"), c.key != nullptr) << c.name;
        EXPECT_EQ(fresh.get<Animator>("door")->GetBool("IsDoorBOpen"), c.doorOpens) << c.name;
    }
}

TEST_F(Chain, EveryPressShowsTheWarningLineEvenEmptyHanded) {
    // Two steps without a press come first, to show that the line does not appear by itself. After
    // that the button alone brings it up, with no item or zone flag set.
    w.step(2);
    EXPECT_FALSE(active("warning"));
    press(true);
    w.step();
    EXPECT_TRUE(active("warning"));
}

TEST_F(Chain, PutLiverFitsTheLeverOnlyInItsZoneAndOnlyOnce) {
    hold("held");
    im->liver = true;
    // The item flag is set but the zone flag is not, so the call must leave the fitted lever
    // hidden and log nothing.
    im->PutLiver();  // not in the zone yet
    w.step();
    EXPECT_FALSE(active("liverFitted"));
    EXPECT_EQ(w.log().count("Put Liver"), 0);

    im->isLiver = true;
    im->PutLiver();
    im->PutLiver();  // the drop cleared the item flag: nothing more happens
    w.step();
    // Two calls were made with the zone flag set, so a count of 1 proves that the second did no
    // work.
    EXPECT_EQ(w.log().count("Put Liver"), 1);
    EXPECT_TRUE(active("liverFitted"));
    for (const char* gone : {"held", "liverZone", "liverInHand"}) EXPECT_EQ(w.obj(gone), nullptr) << gone;
    EXPECT_FALSE(im->liver);
    EXPECT_FALSE(w.get<ObjectHold>("hold")->isObjPicked);
    EXPECT_TRUE(im->IsTrainliverAdded && im->isTrainLiverPlaced);
    EXPECT_TRUE(active("cross9"));
    EXPECT_FALSE(active("announce"));  // crossed off without an announcement
    EXPECT_EQ(w.store().getInt("Test/PutLiver"), 1);
    EXPECT_EQ(w.store().getInt("Test/SaveYorbcake"), 1);
}

TEST_F(Chain, PutTrainPartFitsThePartAndPlaysItsSoundOnce) {
    hold("held");
    im->TrainPart = im->isTrainPart = true;
    im->PutTrainPart();
    w.step();
    EXPECT_TRUE(active("partFitted"));
    for (const char* gone : {"held", "partZone", "partInHand"}) EXPECT_EQ(w.obj(gone), nullptr) << gone;
    EXPECT_EQ(plays("click"), 1);
    EXPECT_TRUE(im->IsTrainTrackAdded && im->isTrainPartPlaced);
    // The placements cross off neighbouring slots: the gate card 7, the railway part 8 and the
    // lever 9.
    EXPECT_TRUE(active("cross8"));
    EXPECT_EQ(w.store().getInt("Test/PutTrainPart"), 1);
}

TEST_F(Chain, PutGateCardTwiceKeepsTheCardAndRepeatsOnlyTheAnnouncementAndTheKeys) {
    hold("held");
    im->GateCard = im->isGateCard = true;
    const size_t before = routines();
    im->PutGateCard();
    w.step();
    // Cleared between the two calls, so that the 1 read at the end can only have been written by
    // the second.
    w.store().setInt("Test/SaveYorbcake", 0);
    im->PutGateCard();
    w.step();
    EXPECT_FALSE(active("gate"));
    EXPECT_EQ(plays("gate"), 1);
    // One announcement routine per call, both still running. The clip count above stays at 1, so
    // the sound has a guard that the announcement lacks.
    EXPECT_EQ(routines() - before, 2u);
    EXPECT_EQ(w.store().getInt("Test/SaveYorbcake"), 1);
    EXPECT_EQ(w.store().getInt("Test/ExitDoorOpen"), 1);
    EXPECT_TRUE(active("cross7"));
    // Unlike the lever and the railway part, the card is not used up: the held object, its item
    // flag and the hand's state all survive.
    EXPECT_NE(w.obj("held"), nullptr);
    EXPECT_TRUE(im->GateCard);
    EXPECT_TRUE(w.get<ObjectHold>("hold")->isObjPicked);
}
