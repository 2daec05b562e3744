// Progress restore at the level's start and the saving work during play.
#include <gtest/gtest.h>

#include "game/player/PlayerMovementMobile.h"
#include "game/puzzles/CollectMemesManager.h"
#include "game/puzzles/CompoundGate.h"
#include "game/state/InteractionManager.h"
#include "game/state/PlayerData.h"
#include "game/state/RestoreFixture.h"
#include "runtime/anim/Animator.h"
#include "runtime/store/Store.h"
#include "runtime/ui/Graphic.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;

namespace {

/// Every milestone saved, the last checkpoint at (5, 1, 7) with scale 0.5, four cakes counted at the
/// last milestone of which cakes 2 and 7 are in the slots.
void writeFullSave(Store& s, const char* mode) {
    // The prefix is this level's own part of the store. The same key without it, or under another
    // level's prefix, is a different entry, which the wipe test further down relies on.
    for (const char* k : {"Test/BasementOpen", "Test/CardPuzzleSolve", "Test/ExitDoorOpen", "Test/PutTrainPart", "Test/PutLiver", "Test/SavePlayerPos", "Test/SavePlayerScale"})
        s.setInt(k, 1);
    s.setFloat("Test/PlayerX", 5), s.setFloat("Test/PlayerY", 1), s.setFloat("Test/PlayerZ", 7);
    s.setFloat("Test/PlayerSX", 0.5f), s.setFloat("Test/PlayerSY", 0.5f), s.setFloat("Test/PlayerSZ", 0.5f);
    // Differs on purpose from the two filled slots below, so that a test can tell whether the
    // counter follows the stored count or the slots.
    s.setInt("Test/YorbNoM", 4);
    // A filled slot k stores the number k itself and an empty one stores 0, so D2 holds 2 and not
    // a plain 1.
    s.setInt("Test/D2", 2);
    s.setInt("Test/D7", 7);
    // With null the key stays absent, which stands for a player who never chose a mode and is a
    // case of its own in the mode test.
    if (mode) s.setString("Mode", mode);
}

// Starts a level on top of a prepared store. The save has to be written before the load and the
// first step, because the restore runs at the level's start and would find nothing later. Fields
// passed to start() override those of the fixture's PlayerData.
struct Restore : ::testing::Test {
    World w;
    void start(const char* mode, test::Json fields = test::Json::object()) {
        writeFullSave(w.store(), mode);
        ASSERT_TRUE(w.load(test::level(test::restoreObjects(fields))));
        w.step();
    }
    // Works for objects that still exist. The restore switches some objects off and destroys
    // others, so gone() is the separate check for the second kind.
    bool active(const std::string& id) { return w.obj(id)->activeSelf(); }
    bool gone(const std::string& id) { return w.obj(id) == nullptr; }
    bool crossed(int n) { return active("cross" + std::to_string(n)); }
    float speed() { return w.get<PlayerMovementMobile>("player")->speed; }
};

}  // namespace

TEST_F(Restore, AFullSaveReplaysEveryMilestone) {
    start("Easy");
    const Transform& player = w.obj("player")->transform();
    EXPECT_EQ(player.position(), Vec3(5, 1, 7));
    EXPECT_EQ(player.localScale(), Vec3(0.5f));
    // The fixture's player starts with speed 12. A full save ends at 6, the box milestone without
    // a saved scale ends at 1, and a start that restores nothing keeps 12.
    EXPECT_EQ(speed(), 6);
    // Line 7 rather than 6 for the box: line 6 stays open after a restore.
    for (int n = 0; n < 10; ++n) EXPECT_EQ(crossed(n), n == 1 || n == 2 || n == 6 || n == 7 || n == 8 || n == 9) << "line " << n;
    // The announcement line holds one text at a time, so this is the last one that the restore put
    // there.
    EXPECT_EQ(w.get<Text>("announce")->text, "objective 9");
    EXPECT_FALSE(active("glass"));
    EXPECT_FALSE(active("boxPart"));
    EXPECT_FALSE(active("gate"));
    EXPECT_TRUE(w.get<Animator>("door")->GetBool("IsDoorBOpen"));
    EXPECT_TRUE(active("partFitted"));
    EXPECT_TRUE(active("liverFitted"));
    // The loose railway part is only switched off, while the loose lever and the card in the next
    // check are destroyed.
    EXPECT_FALSE(active("track"));
    for (const char* id : {"card", "looseLever", "partZone", "partInHand", "liverZone", "liverInHand"}) EXPECT_TRUE(gone(id)) << id;
    for (const char* id : {"t1", "t2", "blocker", "walls"}) EXPECT_FALSE(active(id)) << id;
    for (const char* id : {"police", "p1", "p2"}) EXPECT_TRUE(active(id)) << id;
    // p3 is in the enemyPolices list too, but a restore in Easy mode releases just p1 and p2 from
    // it.
    EXPECT_FALSE(active("p3"));
    // Both gates are loaded with needKey set, so a false here is the restore's work.
    EXPECT_FALSE(w.get<CompoundGate>("cg1")->needKey);
    EXPECT_FALSE(w.get<CompoundGate>("cg2")->needKey);
    const auto* im = w.get<InteractionManager>("im");
    EXPECT_TRUE(im->isBoxCutSaw && im->isExitDoorOpen && im->isTrainPartPlaced && im->isTrainLiverPlaced);
    EXPECT_TRUE(im->IsTrainTrackAdded && im->IsTrainliverAdded);
    // Four counted at the last milestone, but only cakes 2 and 7 are in the slots and leave the level:
    // the counter shows the two, so that the ten can still be found.
    EXPECT_EQ(w.get<CollectMemesManager>("cakes")->memeNumber, 2);
    // writeFullSave does not set this key. The restore writes it from the stored count of four,
    // even though the counter on screen shows two.
    EXPECT_EQ(w.store().getInt("Test/YorbNos"), 4);
    EXPECT_EQ(w.log().count("SavePlayerPos1"), 1);
    EXPECT_EQ(w.log().count("PosStor"), 1);
    EXPECT_EQ(w.store().getFloat("Test/TtrackX"), 0);  // the loose part's position is saved at every restore
    // A reading of 0 could also come from a key that was never written; hasKey rules that out.
    EXPECT_TRUE(w.store().hasKey("Test/TtrackX"));
}

TEST_F(Restore, CollectedCakesAndThePlaceholderAreRemoved) {
    start("Easy");
    // Cake 0 is expected to be gone although the save has no slot for it. Of the real cakes, only
    // 2 and 7 leave the level.
    for (int k = 0; k <= 10; ++k) EXPECT_EQ(gone("cake" + std::to_string(k)), k == 0 || k == 2 || k == 7) << "cake " << k;
    const auto& slots = w.get<CollectMemesManager>("cakes")->YorbNoS;
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(slots[static_cast<size_t>(k)], k == 2 || k == 7 ? k : 0) << "slot " << k;
}

TEST_F(Restore, TheModeDecidesWhatIsRestoredAndWhichPoliceAreReleased) {
    struct Case {
        const char* mode;  // null: never chosen
        bool restores;
        bool extraPolice;
    };
    // Easy and an unset mode both restore, but only Easy also releases the extra police. Medium
    // and Hard leave the level as loaded, even with a full save in the store.
    for (const Case c : {Case{"Easy", true, true}, Case{nullptr, true, false}, Case{"Medium", false, false}, Case{"Hard", false, false}}) {
        World fresh;
        writeFullSave(fresh.store(), c.mode);
        // ClearOrNot is set in all four rows. Where the mode restores, the save is replayed and
        // the store is wiped within the same step, so the replay has to read its keys before the
        // wipe.
        ASSERT_TRUE(fresh.load(test::level(test::restoreObjects({{"ClearOrNot", true}}))));
        fresh.step();
        const char* name = c.mode ? c.mode : "(none)";
        EXPECT_EQ(fresh.obj("police")->activeSelf(), c.restores) << name;
        EXPECT_EQ(fresh.obj("p1")->activeSelf(), c.extraPolice) << name;
        EXPECT_EQ(fresh.obj("cross9")->activeSelf(), c.restores) << name;
        EXPECT_EQ(fresh.obj("player")->transform().position() == Vec3(5, 1, 7), c.restores) << name;
        // The flag turns saving off, so it is the opposite of c.restores.
        EXPECT_EQ(fresh.get<PlayerData>("pd")->isUseinSave, !c.restores) << name;
        EXPECT_EQ(fresh.obj("saving")->activeSelf(), c.restores) << name << ": only a start that writes says it is saving";
        // The wipe asked for by ClearOrNot runs only where the mode restores.
        EXPECT_EQ(fresh.store().getInt("Test/PutLiver"), c.restores ? 0 : 1) << name;
    }
}

TEST_F(Restore, NothingIsRestoredWhileSavePlayerPosIsZero) {
    // Two milestones are stored without SavePlayerPos. That key decides whether any of them is
    // replayed, so the lever's line stays open and the police stay away.
    w.store().setInt("Test/PutLiver", 1);
    w.store().setInt("Test/SavePlayerScale", 1);
    ASSERT_TRUE(w.load(test::level(test::restoreObjects())));
    w.step();
    EXPECT_FALSE(crossed(9));
    EXPECT_FALSE(active("police"));
    EXPECT_EQ(speed(), 12);
    EXPECT_EQ(w.log().count("PosStor"), 0);
    EXPECT_EQ(w.store().getFloat("Test/PlayerSX"), 1);  // the start step still saves the current scale
}

TEST_F(Restore, TheBoxMilestoneAloneCrossesTheBoxsLineAndLeavesTheSpeedAtOne) {
    // Needed to let the restore run at all; without it the box milestone on the next line would be
    // ignored.
    w.store().setInt("Test/SavePlayerPos", 1);
    w.store().setInt("Test/CardPuzzleSolve", 1);
    ASSERT_TRUE(w.load(test::level(test::restoreObjects())));
    w.step();
    EXPECT_EQ(speed(), 1);
    EXPECT_TRUE(crossed(6)) << "the box's own line";
    EXPECT_FALSE(crossed(7)) << "the platform gate is still shut";
    EXPECT_FALSE(active("boxPart"));
}

TEST_F(Restore, TheSavingIconShowsForFiveSecondsWhenTheStartRestores) {
    start("Easy");
    EXPECT_TRUE(active("saving"));
    // The icon came on in the step taken by start(), so these waits check it just before and just
    // after its five seconds.
    w.stepSeconds(4.9f);
    EXPECT_TRUE(active("saving"));
    w.stepSeconds(0.2f);
    EXPECT_FALSE(active("saving"));
}

TEST(PlayerData, AMilestoneRequestWritesTheCakeSlotsInTheNextUpdateStep) {
    World w;
    ASSERT_TRUE(w.load(test::level(test::restoreObjects())));
    w.step();
    EXPECT_FALSE(w.obj("saving")->activeSelf()) << "a fresh start has saved nothing";
    auto& slots = w.get<CollectMemesManager>("cakes")->YorbNoS;
    slots[3] = 3;
    slots[10] = 10;
    // The key is a request flag: the puzzle steps set it to 1, and PlayerData answers in its next
    // update by writing the slots.
    w.store().setInt("Test/SaveYorbcake", 1);
    w.step();
    // Back at 0, the request is marked as done, so the slots are not written again until another
    // milestone asks.
    EXPECT_EQ(w.store().getInt("Test/SaveYorbcake"), 0);
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(w.store().getInt("Test/D" + std::to_string(k)), k == 3 || k == 10 ? k : 0) << k;
    // Slot 1 is empty, yet its key must exist: empty slots are written as 0 and not skipped. The
    // loop above cannot tell a stored 0 from a missing key.
    EXPECT_TRUE(w.store().hasKey("Test/D1"));
    EXPECT_TRUE(w.obj("saving")->activeSelf());
}

TEST(PlayerData, CarryingTheRailwayPartAsksForItsPositionToBeRestored) {
    World w;
    ASSERT_TRUE(w.load(test::level(test::restoreObjects())));
    w.step();
    // Only the item flag is set, with no pick-up and no button press, because PlayerData watches
    // this flag itself.
    w.get<InteractionManager>("im")->TrainPart = true;
    w.step();
    EXPECT_TRUE(w.get<PlayerData>("pd")->isTrainTrackPos);
}

// Outside the town the wipe is the level's own: the town's save, other levels' and the menu keys stay.
TEST(PlayerData, DeleteAllSaveOutsideTheTownPutsBackOnlyThatLevelsProgress) {
    World w;
    writeFullSave(w.store(), "Hard");
    w.store().setInt("MouseSensitivity", 9);
    w.store().setInt("PutLiver", 1);
    w.store().setInt("Yard/PutLiver", 1);
    ASSERT_TRUE(w.load(test::level(test::restoreObjects())));
    w.step();
    w.get<PlayerData>("pd")->DeleteAllSave();
    // The default of -1 tells a stored 0 from a missing key: the wipe has to put 0 in place, and a
    // deleted key would read as -1 and fail.
    for (const char* k : {"Test/PutLiver", "Test/SavePlayerPos", "Test/D2", "Test/YorbNoM"}) EXPECT_EQ(w.store().getInt(k, -1), 0) << k;
    EXPECT_EQ(w.store().getFloat("Test/PlayerX", -1), 0);
    EXPECT_EQ(w.store().getString("Mode"), "Hard");
    EXPECT_EQ(w.store().getInt("MouseSensitivity"), 9);
    // The key has the same name but no level prefix, so it must keep its 1, and so must the one
    // under Yard/.
    EXPECT_EQ(w.store().getInt("PutLiver"), 1);
    EXPECT_EQ(w.store().getInt("Yard/PutLiver"), 1);
}

TEST(PlayerData, AShortCakeSlotArrayStillGetsEverySavedCakeBack) {
    World w;
    writeFullSave(w.store(), "Easy");
    std::vector<test::Json> objs = test::restoreObjects();
    for (auto& o : objs)
        if (o["id"] == "cakes") o["components"][0]["YorbNoS"] = {0, 0, 0};
    ASSERT_TRUE(w.load(test::level(objs)));
    w.step();
    const auto& slots = w.get<CollectMemesManager>("cakes")->YorbNoS;
    // Stops the test here if the array was not grown to indices 0 to 10, since slots[7] would then
    // read past its end.
    ASSERT_EQ(slots.size(), 11u);
    EXPECT_EQ(slots[7], 7);
}
