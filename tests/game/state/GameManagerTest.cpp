// The level session: completion from the cakes flag and the two train keys, the single completion
// advertisement, the game-over screen.
#include <gtest/gtest.h>

#include "game/interaction/ObjectHold.h"
#include "game/state/GameManager.h"
#include "game/state/InteractionManager.h"
#include "game/state/PuzzleFixture.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/store/Store.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;
using test::component;
using test::object;

namespace {

// Builds a level session on top of the shared puzzle objects and checks when GameManager declares
// it complete or over. Completion needs the cakes flag, set here through cakesIn, and both train
// keys, which the tests either seed in the store before loading or earn through the
// InteractionManager's Put methods. The completion and game-over screens start inactive and the
// train's sound disabled, so each one turning on can be observed. The log shows how often an
// advertisement was asked for.
std::vector<test::Json> sessionObjects(bool cakesIn) {
    std::vector<test::Json> objs = test::puzzleObjects();
    objs.push_back(object("ads", {component("AdMob")}));
    objs.push_back(object("done", test::Json::array(), {{"active", false}}));
    objs.push_back(object("over", test::Json::array(), {{"active", false}}));
    objs.push_back(object("player"));
    objs.push_back(object("train", {component("AudioSource", {{"enabled", false}, {"clip", {{"synth", "train_engine"}}}, {"loop", true}})}));
    objs.push_back(object("gm", {component("GameManager", {{"gameCompleted", "#done"},
                                                          {"gameOver", "#over"},
                                                          {"player", "#player"},
                                                          {"trainSound", test::ref("train", "AudioSource")},
                                                          {"isYorbcakesColl", cakesIn}})}));
    return objs;
}

}  // namespace

TEST(GameManager, CompletesOneFrameAfterTheLastPlacementAndAsksForOneAdvertisement) {
    World w;
    ASSERT_TRUE(w.load(test::level(sessionObjects(true))));
    w.step();
    EXPECT_EQ(w.log().count("Loading banner Ad !!"), 1);
    auto* im = w.get<InteractionManager>("im");
    auto* hold = w.get<ObjectHold>("hold");
    // Stands in for carrying an item to its place: it fills the hold, sets the item's flag and its
    // zone's flag, then calls the matching Put method. The member pointers let one lambda serve
    // both the train part and the lever.
    auto fit = [&](bool InteractionManager::*item, bool InteractionManager::*zone, void (InteractionManager::*put)()) {
        hold->pickObj = w.obj("held");
        hold->isObjPicked = true;
        im->*item = im->*zone = true;
        (im->*put)();
    };
    fit(&InteractionManager::TrainPart, &InteractionManager::isTrainPart, &InteractionManager::PutTrainPart);
    // With the part in and the lever missing, five frames must pass without completion.
    w.step(5);
    EXPECT_FALSE(w.obj("done")->activeSelf());

    w.scene().createObject("held");  // something new to hold for the lever
    fit(&InteractionManager::liver, &InteractionManager::isLiver, &InteractionManager::PutLiver);
    w.step();  // the frame that reads the key
    EXPECT_FALSE(w.obj("done")->activeSelf());
    w.step();
    EXPECT_TRUE(w.obj("done")->activeSelf());
    EXPECT_TRUE(w.get<AudioSource>("train")->enabled());
    // The completed state lasts for 120 more frames, so a request repeated every frame would push
    // these counts above one.
    w.step(120);
    EXPECT_EQ(w.log().count("ShowRewardedAd"), 1);
    EXPECT_EQ(w.log().count("Rewarded ad not ready"), 1);  // the ad service was asked exactly once
    EXPECT_TRUE(w.obj("done")->activeSelf());
}

TEST(GameManager, CountsATrainKeyOnlyWhenItReadsExactlyOne) {
    struct Case {
        int putLiver, putTrainPart;
        bool completes;
    };
    // Only the pair 1/1 completes. A 2 in either key counts no more than a 0 does, so a test for
    // "not zero" in place of "equal to one" would break the second and third rows.
    const Case cases[] = {{1, 1, true}, {2, 1, false}, {1, 2, false}, {0, 1, false}, {1, 0, false}};
    for (const Case& c : cases) {
        World w;
        // The keys are stored before the level loads, as if an earlier run had left them there.
        w.store().setInt("Test/PutLiver", c.putLiver);
        w.store().setInt("Test/PutTrainPart", c.putTrainPart);
        ASSERT_TRUE(w.load(test::level(sessionObjects(true))));
        w.step(3);
        EXPECT_EQ(w.obj("done")->activeSelf(), c.completes) << c.putLiver << "/" << c.putTrainPart;
    }
}

TEST(GameManager, StoredTrainKeysWaitForTheCakes) {
    World w;
    w.store().setInt("Test/PutLiver", 1);
    w.store().setInt("Test/PutTrainPart", 1);
    ASSERT_TRUE(w.load(test::level(sessionObjects(false))));
    w.step(10);
    EXPECT_FALSE(w.obj("done")->activeSelf());
    EXPECT_EQ(w.log().count("ShowRewardedAd"), 0);
    w.get<GameManager>("gm")->isYorbcakesColl = true;
    // One step is enough here, where a fresh placement takes two: the keys were already read
    // during the ten steps before, and only the cakes flag was still open.
    w.step();
    EXPECT_TRUE(w.obj("done")->activeSelf());
    w.step(30);
    EXPECT_EQ(w.log().count("ShowRewardedAd"), 1);
}

// Medium and Hard start every level from its level data: the railway part and the lever that an
// earlier run fitted are not in place, so that run's keys must not complete this one.
TEST(GameManager, InMediumAndHardAnEarlierRunsTrainKeysWaitForThisRunsPlacements) {
    for (const char* mode : {"Medium", "Hard"}) {
        SCOPED_TRACE(mode);
        World w;
        w.store().setString("Mode", mode);
        // Both keys hold 1 from the start, so their values alone cannot tell this run's placements
        // from the earlier run's. Completion has to wait until PutTrainPart and PutLiver have both
        // been called in this world.
        w.store().setInt("Test/PutLiver", 1);
        w.store().setInt("Test/PutTrainPart", 1);
        ASSERT_TRUE(w.load(test::level(sessionObjects(true))));
        w.step(5);
        EXPECT_FALSE(w.obj("done")->activeSelf());
        auto* im = w.get<InteractionManager>("im");
        // Only the two flags are set before each Put call; unlike in the first test, the hold is
        // left empty.
        im->TrainPart = im->isTrainPart = true;
        im->PutTrainPart();
        w.step(3);
        EXPECT_FALSE(w.obj("done")->activeSelf()) << "the lever is still to come";
        im->liver = im->isLiver = true;
        im->PutLiver();
        w.step(2);
        EXPECT_TRUE(w.obj("done")->activeSelf());
    }
}

TEST(GameManager, DeathShowsTheGameOverScreenAndHidesThePlayer) {
    World w;
    ASSERT_TRUE(w.load(test::level(sessionObjects(false))));
    w.step(2);
    EXPECT_FALSE(w.obj("over")->activeSelf());
    // Setting the flag directly skips whatever would kill the player; one step must then be enough
    // to swap the player for the game-over screen.
    w.get<GameManager>("gm")->isDead = true;
    w.step();
    EXPECT_TRUE(w.obj("over")->activeSelf());
    EXPECT_FALSE(w.obj("player")->activeSelf());
}

TEST(GameManager, WithoutAnAdServiceCompletionStillShows) {
    World w;
    std::vector<test::Json> objs = sessionObjects(true);
    // Takes the AdMob object out of the level again, so completion has no ad service to ask. The
    // screen must still appear, and the service's "not ready" line must be absent from the log.
    objs.erase(std::remove_if(objs.begin(), objs.end(), [](const test::Json& o) { return o["id"] == "ads"; }), objs.end());
    w.store().setInt("Test/PutLiver", 1);
    w.store().setInt("Test/PutTrainPart", 1);
    ASSERT_TRUE(w.load(test::level(objs)));
    w.step(3);
    EXPECT_TRUE(w.obj("done")->activeSelf());
    EXPECT_EQ(w.log().count("Rewarded ad not ready"), 0);
}
