// The ad service against the runtime's ads SDK with a scripted network.
#include <gtest/gtest.h>

#include "game/GameLevel.h"
#include "game/ads/AdMob.h"
#include "runtime/ads/Ads.h"
#include "runtime/ads/ScriptedNetwork.h"
#include "runtime/input/Input.h"
#include "runtime/scene/SceneManager.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using namespace lt::test;

namespace {

// Runs the ad component in a small test world whose Ads service talks to a scripted network, so
// the tests decide delays, failures and payments. A test sets up the network's answers first, then
// calls load() and steps the world, because requests go out once the level runs. What happened is
// read from the log, the component's ad pointers and the Ads service. The members are initialised
// in order: ads needs w, and net needs ads.
struct AdService : ::testing::Test {
    World w;
    Ads& ads = *w.engine().service<Ads>();
    ScriptedNetwork& net = ads.setNetwork(std::make_unique<ScriptedNetwork>());

    AdMob& load() {
        EXPECT_TRUE(w.load(level({object("ads", {component("AdMob")}, {{"tag", "Admanager"}})})));
        return *w.get<AdMob>("ads");
    }
    // The cap of 1000 frames keeps a countdown that never ends from hanging the test. The extra
    // frame lets the end of the countdown take effect before the caller presses close.
    void watchToTheEnd() {
        for (int i = 0; i < 1000 && ads.countdownLeft() > 0; ++i) w.step();
        w.step();
    }
};

TEST_F(AdService, InitialisesOnceAndKeepsAnInterstitialAndARewardedAdLoaded) {
    // Half a second of start-up leaves a window in which showing an ad must fail with a log line.
    net.initDelay = 0.5f;
    AdMob& admob = load();
    w.step();
    admob.ShowInterstitialAd();  // before the SDK is ready
    EXPECT_EQ(w.log().count("Intersititial ad not ready!!"), 1);
    w.stepSeconds(1);
    EXPECT_EQ(w.log().count("Ads Initialised !!"), 1);
    EXPECT_EQ(w.log().count("Rewarded ad loaded !!"), 1);
    EXPECT_TRUE(w.log().contains("Interstitial ad loaded with response : "));
    ASSERT_TRUE(admob.interstitialAd && admob.rewardedAd);
    // The rewarded request carries the sample keyword, the interstitial's none.
    for (const AdLoadRequest& r : ads.requests())
        EXPECT_EQ(r.request.keywords.size(), r.format == AdFormat::Interstitial ? 0u : 1u) << formatName(r.format);

    admob.ShowInterstitialAd();
    w.step();
    EXPECT_TRUE(ads.showingFullScreen());
    watchToTheEnd();
    ads.pressClose();
    // Scripted before the step that handles the close, so the reload meets this one-second answer
    // and the pointer is still null when checked below.
    net.script(AdFormat::Interstitial, ScriptedNetwork::fill(1.0f));
    w.step();
    // Closing reloads at once; until the new one arrives there is nothing to show.
    EXPECT_EQ(w.log().count("Interstitial ad full screen content closed."), 1);
    EXPECT_EQ(admob.interstitialAd, nullptr);
    admob.ShowInterstitialAd();
    EXPECT_EQ(w.log().count("Intersititial ad not ready!!"), 2);
}

TEST_F(AdService, TheRewardIsFlaggedOnlyWhenEarnedAndTheNextAdLoads) {
    // Set as the fallback because more than one rewarded ad is loaded here: the first, and the
    // next after a close.
    net.fallback(AdFormat::Rewarded) = ScriptedNetwork::fill(0, 2);
    AdMob& admob = load();
    w.step(3);
    ASSERT_TRUE(admob.rewardedAd);

    admob.ShowRewardedAd();  // closed early: no reward
    // Half a second leaves the countdown unfinished, so the close comes too early to earn the
    // reward.
    w.stepSeconds(0.5f);
    ads.pressClose();
    w.step(3);
    EXPECT_FALSE(admob.isRewardedAdShown);
    EXPECT_EQ(w.log().count("Rewarded ad full screen content closed."), 1);
    ASSERT_TRUE(admob.rewardedAd) << "the next rewarded ad loads after a close";

    admob.ShowRewardedAd();  // watched to the end
    w.step();
    watchToTheEnd();
    ads.pressClose();
    w.step(2);
    EXPECT_TRUE(admob.isRewardedAdShown);
    EXPECT_EQ(w.log().count("Give reward to player !!"), 1);

    net.script(AdFormat::Rewarded, ScriptedNetwork::fail("No fill."));
    admob.LoadRewardedAd();
    w.step(2);
    EXPECT_TRUE(w.log().contains("Rewarded failed to loadNo fill."));
    admob.ShowRewardedAd();
    EXPECT_EQ(w.log().count("Rewarded ad not ready"), 1);
}

TEST_F(AdService, WhileAFullScreenAdIsUpTheGameSeesNoFingers) {
    AdMob& admob = load();
    w.step(3);
    Input& input = *w.engine().service<Input>();
    admob.ShowInterstitialAd();
    input.queueFingerDown(1, {900, 300});  // a look drag or a button press under the ad
    w.step();
    EXPECT_TRUE(ads.showingFullScreen());
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_EQ(input.findTouch(1), nullptr);
    // The finger is only hidden from the game; the raw list still holds it.
    EXPECT_EQ(input.rawTouches().size(), 1u);
    // Lifted while the ad is still up, so that finger 2 alone makes up the count of 1 at the end.
    input.queueFingerUp(1);
    watchToTheEnd();
    ads.pressClose();
    input.queueFingerDown(2, {900, 300});
    w.step();
    EXPECT_FALSE(ads.showingFullScreen());
    EXPECT_EQ(input.touchCount(), 1);
}

TEST_F(AdService, ANewBannerReplacesTheOldOneAndPaidLinesCarryTheAmount) {
    AdAnswer paid = ScriptedNetwork::fill();
    paid.paid = AdValue{250, "USD"};
    net.script(AdFormat::Banner, paid);
    AdMob& admob = load();
    w.step(2);
    admob.LoadBannerAd();
    w.step(3);
    EXPECT_EQ(w.log().count("Banner view paid 250 USD."), 1);
    // Keeps hold of the old view, since the component's field points to the new one after the
    // second load.
    auto first = admob.bannerView;
    admob.LoadBannerAd();
    w.step(2);
    EXPECT_EQ(w.log().count("Destroying banner Ad"), 1);
    EXPECT_TRUE(first->destroyed());
    EXPECT_NE(admob.bannerView, first);
}

TEST_F(AdService, ASecondServiceBroughtByALaterSceneRemovesItself) {
    AdMob& admob = load();
    w.step(3);
    auto rewarded = admob.rewardedAd;
    // Unlike the plain reference, this handle can be tested after the scene change to see whether
    // the component still exists.
    Ref<AdMob> survivor = &admob;
    ASSERT_TRUE(w.load(level({object("ads2", {component("AdMob")}, {{"tag", "Admanager"}})})));
    w.step(2);
    ASSERT_TRUE(survivor);
    EXPECT_EQ(survivor.get()->rewardedAd, rewarded);
    EXPECT_EQ(w.scene().findObjectOfType<AdMob>(), survivor.get());
    EXPECT_EQ(w.scene().findGameObjectsWithTag("Admanager").size(), 1u);
}

}  // namespace
