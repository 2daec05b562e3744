// The shipped Yard level played headless through its on-screen controls: every step of the chain
// from the axe to the lever in the train, then a second start of the game over the same progress.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "game/player/FirstPersonMobileController.h"
#include "game/state/InteractionManager.h"
#include "runtime/anim/Animator.h"
#include "runtime/input/Input.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/store/Store.h"
#include "game/ShippedLevelPlayer.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;

namespace {

using Player = lt::test::ShippedLevelPlayer;

}  // namespace

TEST(Yard, ThePuzzleChainPlaysThroughToTheTrainAndComesBackOnTheNextStart) {
    std::string dataDir = test::makeTempDir();
    {
        World w(dataDir);
        ASSERT_TRUE(w.loadLevel("Yard"));
        w.step(5);
        Player p(w);
        auto& im = *w.get<InteractionManager>("interaction");

        p.standAndLookAt({-12, -12.6f}, "axe");
        p.tap("pick/button");
        ASSERT_TRUE(im.axe);

        p.standAndLookAt({12, -4}, "glass");
        p.hold("collect/button", 3);
        EXPECT_FALSE(w.obj("glass")->activeSelf());
        EXPECT_EQ(w.store().getInt("Yard/BasementOpen"), 1);

        p.tap("pick/button");  // drop the axe
        p.standAndLookAt({12, -4}, "bmtKey");
        p.tap("pick/button");
        ASSERT_TRUE(im.bmtKey);

        p.standAndLookAt({-6.5f, 4}, "doorLeaf");
        p.hold("collect/button", 3);
        EXPECT_TRUE(w.get<Animator>("doorHinge")->GetBool("IsDoorBOpen"));
        w.stepSeconds(1.5f);

        p.tap("pick/button");
        p.standAndLookAt({-14.5f, 3.3f}, "saw");
        p.tap("pick/button");
        ASSERT_TRUE(im.Saw);

        p.standAndLookAt({-12, 4.9f}, "boxPart");
        p.hold("collect/button", 3);
        EXPECT_FALSE(w.obj("boxPart")->activeSelf());
        EXPECT_EQ(w.store().getInt("Yard/CardPuzzleSolve"), 1);

        p.tap("pick/button");
        p.standAndLookAt({-12, 4.9f}, "gateCard");
        p.tap("pick/button");
        ASSERT_TRUE(im.GateCard);

        p.standAndLookAt({0, 8}, "platformGate");
        p.tap("put/button");
        EXPECT_FALSE(w.obj("platformGate")->activeSelf());
        EXPECT_TRUE(im.GateCard);  // the card stays in the hand

        p.tap("pick/button");
        p.standAndLookAt({8, 11.6f}, "trainPart");
        p.tap("pick/button");
        ASSERT_TRUE(im.TrainPart);
        p.standAndLookAt({-8, 16.6f}, "gapMarker");
        p.tap("put/button");
        EXPECT_TRUE(w.obj("partFitted")->activeSelf());

        p.standAndLookAt({-4, 12.6f}, "lever");
        p.tap("pick/button");
        ASSERT_TRUE(im.liver);
        p.standAndLookAt({4, 18}, "leverMarker");
        p.tap("put/button");
        EXPECT_TRUE(w.obj("leverFitted")->activeSelf());
        EXPECT_EQ(w.log().count("Put Liver"), 1);

        w.step(3);
        EXPECT_TRUE(w.obj("completedScreen")->activeSelf());
        EXPECT_TRUE(w.obj("trainSound")->getComponent<Component>()->enabled());
        EXPECT_EQ(w.log().count("ShowRewardedAd"), 1);
        for (int n : {1, 2, 6, 7, 8, 9}) EXPECT_TRUE(w.obj("objCross" + std::to_string(n))->activeSelf()) << n;
    }
    {
        World again(dataDir);  // the game started again over the same progress
        ASSERT_TRUE(again.loadLevel("Yard"));
        again.step(3);
        for (int n = 0; n < 10; ++n)
            EXPECT_EQ(again.obj("objCross" + std::to_string(n))->activeSelf(), n == 1 || n == 2 || n == 6 || n == 7 || n == 8 || n == 9) << n;
        for (const char* hidden : {"glass", "boxPart", "platformGate", "trainPart"}) EXPECT_FALSE(again.obj(hidden)->activeSelf()) << hidden;
        EXPECT_TRUE(again.obj("partFitted")->activeSelf());
        EXPECT_TRUE(again.obj("leverFitted")->activeSelf());
        EXPECT_EQ(again.obj("lever"), nullptr);
        EXPECT_EQ(again.obj("gateCard"), nullptr);
        EXPECT_TRUE(again.obj("completedScreen")->activeSelf());  // the stored keys complete it again
        EXPECT_EQ(again.log().count("ShowRewardedAd"), 1);

        Player p(again);
        p.tap("completedRestart");  // the same level once more: a new load asks for its own advertisement
        again.step(3);
        EXPECT_EQ(again.scenes().activeName(), "Yard");
        EXPECT_EQ(again.log().count("ShowRewardedAd"), 2);
        p.tap("completedMenu");
        again.step();
        EXPECT_EQ(again.scenes().activeBuildIndex(), 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

// The Yard and the town on one data folder: each level's progress is its own. The Yard's broken fire
// box and its checkpoint stay in the Yard; the town starts at its bus stop with its glass whole, and
// the Yard still comes back as it was left.
TEST(Yard, ItsProgressStaysInTheYardWhenTheTownIsPlayedOnTheSameProgress) {
    const std::string dataDir = test::makeTempDir();
    {
        World w(dataDir);
        ASSERT_TRUE(w.loadLevel("Yard"));
        w.step(5);
        Player p(w);
        p.standAndLookAt({-12, -12.6f}, "axe");
        p.tap("pick/button");
        p.standAndLookAt({12, -4}, "glass");  // the fire box: a checkpoint, then the milestone
        p.hold("collect/button", 3);
        ASSERT_FALSE(w.obj("glass")->activeSelf());
        w.step(2);
    }
    {
        World town(dataDir);
        ASSERT_TRUE(town.loadLevel("Town"));
        town.step(3);
        EXPECT_TRUE(town.obj("glass")->activeSelf()) << "the town's fire box is still whole";
        EXPECT_FALSE(town.obj("objCross2")->activeSelf());
        EXPECT_FALSE(town.obj("policeMain")->activeSelf()) << "no restore releases the police";
        const Vec3 at = town.obj("player")->transform().position();
        EXPECT_NEAR(at.x, 0, 0.01f) << "at the bus stop, not at the Yard's fire box";
        EXPECT_NEAR(at.z, -64, 0.01f);
        EXPECT_EQ(town.store().getInt("BasementOpen"), 0);
        EXPECT_EQ(town.store().getInt("Yard/BasementOpen"), 1);
    }
    {
        World again(dataDir);
        ASSERT_TRUE(again.loadLevel("Yard"));
        again.step(3);
        EXPECT_FALSE(again.obj("glass")->activeSelf());
        EXPECT_TRUE(again.obj("objCross2")->activeSelf());
        const Vec3 at = again.obj("player")->transform().position();
        EXPECT_NEAR(at.x, 12, 0.5f) << "back at the Yard's fire box";
        EXPECT_NEAR(at.z, -4, 0.5f);

        // Starting the Yard afresh from its pause panel forgets the Yard's progress only.
        again.store().setString("Mode", "Easy");
        again.store().setInt("BasementOpen", 1);  // as the town would have it
        Player p(again);
        p.tap("menuButton");
        p.tap("settingsReset");
        again.step(3);
        EXPECT_EQ(again.scenes().activeName(), "Yard");
        EXPECT_TRUE(again.obj("glass")->activeSelf()) << "the Yard starts from its level data";
        EXPECT_EQ(again.store().getInt("Yard/BasementOpen"), 0);
        EXPECT_EQ(again.store().getInt("BasementOpen"), 1);
        EXPECT_EQ(again.store().getString("Mode"), "Easy");
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}
