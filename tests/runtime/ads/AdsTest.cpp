// The ads SDK over its two networks: event delivery, the full-screen cycle with its countdown and close
// control, rewards, banners, and the offline network's settings.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "runtime/ads/Ads.h"
#include "runtime/ads/OfflineNetwork.h"
#include "runtime/ads/ScriptedNetwork.h"
#include "runtime/core/Engine.h"
#include "runtime/input/Input.h"
#include "runtime/render/Overlay.h"
#include "runtime/scene/Project.h"

using namespace lt;

namespace {

// Every simulated frame is 1/60 s long, so the tests reach latencies and countdowns after a known
// number of frames, without waiting on the real clock.
constexpr float kDt = 1.0f / 60.0f;

/// Writes what a frame's update step saw, so tests can place SDK events within the frame.
struct Marker : Component {
    // Not owned, and update() dereferences it without a check, so it has to be set before the
    // first frame runs.
    std::vector<std::string>* trace = nullptr;
    void update() override { trace->push_back("update"); }
};

/// An engine with the input, ads and overlay services; the network is scripted unless a test swaps it.
struct AdsTest : ::testing::Test {
    // Declaration order matters: the references below bind to services added to this engine, and
    // net is taken from ads, so each must be initialised after the one it depends on.
    Engine engine;
    Input& input = engine.addService(std::make_unique<Input>());
    Ads& ads = engine.addService(std::make_unique<Ads>(engine, std::make_unique<ScriptedNetwork>()));
    Overlay& overlay = engine.addService(std::make_unique<Overlay>());
    // The cast is unchecked and holds because the line above installs a ScriptedNetwork. A test
    // that calls setNetwork() must not script answers through net afterwards.
    ScriptedNetwork& net = static_cast<ScriptedNetwork&>(ads.network());
    // Shared by the load callbacks, the ad handlers and Marker, so one comparison checks both
    // which events came and their order.
    std::vector<std::string> trace;

    AdsTest() {
        input.setScreenSize(1280, 720);
        // With this on, an event waits for the start of the next frame, which is why most tests
        // run frames() before they read the trace.
        ads.setRaiseEventsOnMainThread(true);
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(kDt);
    }
    // Adding 0.5 rounds to the nearest frame, so a quotient just under a whole number does not
    // lose one: 0.4 s gives 24 frames and 5.1 s gives 306.
    void seconds(float s) { frames(static_cast<int>(s / kDt + 0.5f)); }
    void initialise() {
        // The frame that follows delivers the callback, which leaves "init" in the trace; a test
        // that compares the trace next has to take() it first.
        ads.initialize([this](const InitializationStatus&) { trace.push_back("init"); });
        frames();
    }
    /// Loads an interstitial, recording the outcome; the ad once it has come back.
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewarded;
    // Only sends the request; the callback fills interstitial in a later frame. A failed load
    // passes a null ad, which also clears the pointer left from an earlier load.
    void loadInterstitial(const std::string& unit = "inter") {
        InterstitialAd::load(ads, unit, {}, [this](std::shared_ptr<InterstitialAd> ad, const AdError* error) {
            trace.push_back(error ? "load failed: " + error->message : "loaded");
            interstitial = ad;
            if (ad) watch(*ad);
        });
    }
    // Works as loadInterstitial() does, but the reward has no handler here because it is passed to
    // show().
    void loadRewarded() {
        RewardedAd::load(ads, "rewarded", {{"adventure"}}, [this](std::shared_ptr<RewardedAd> ad, const AdError* error) {
            trace.push_back(error ? "load failed: " + error->message : "loaded");
            rewarded = ad;
            if (ad) watch(*ad);
        });
    }
    // The entries do not say which ad raised them. When two ads are live, only the order and the
    // text tell them apart.
    void watch(FullScreenAd& ad) {
        ad.onAdFullScreenContentOpened = [this] { trace.push_back("opened"); };
        ad.onAdFullScreenContentClosed = [this] { trace.push_back("closed"); };
        ad.onAdFullScreenContentFailed = [this](const AdError& e) { trace.push_back("failed: " + e.message); };
        ad.onAdImpressionRecorded = [this] { trace.push_back("impression"); };
        ad.onAdClicked = [this] { trace.push_back("clicked"); };
        ad.onAdPaid = [this](const AdValue& v) { trace.push_back("paid " + std::to_string(v.value) + " " + v.currencyCode); };
    }
    /// A finger goes down (and up a frame later) where the player sees the point.
    void touch(Vec2 point) {
        input.queueFingerDown(1, point);
        frames();
        input.queueFingerUp(1);
        // After this frame the resulting close or click is already in the trace, so callers read
        // it without running another.
        frames();
    }
    // Looks for an item spanning exactly the 1280 × 720 screen set in the constructor, so a banner
    // strip does not count.
    bool coversScreen() const {
        for (const OverlayItem& it : overlay.queue().items())
            if (it.min == Vec2(0) && it.max == Vec2(1280, 720)) return true;
        return false;
    }
    // Leaves the trace empty, so each comparison covers just the events since the previous take().
    std::vector<std::string> take() { return std::exchange(trace, {}); }
};

using Trace = std::vector<std::string>;

}  // namespace

TEST_F(AdsTest, EventsArriveAtTheNextFrameBeginOnTheMainThread) {
    // Marker writes "update" to the same trace, so an event listed before it was delivered ahead
    // of that frame's update step.
    engine.scene().createObject("marker").addComponent<Marker>().trace = &trace;
    // A default thread id matches no running thread, so the comparison below also fails if the
    // callback never ran.
    std::thread::id deliveredOn;
    ads.initialize([&](const InitializationStatus& s) {
        deliveredOn = std::this_thread::get_id();
        trace.push_back("init " + s.network);
    });
    EXPECT_TRUE(trace.empty());
    frames();
    EXPECT_EQ(take(), (Trace{"init Scripted", "update"}));
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());

    loadInterstitial();
    EXPECT_TRUE(trace.empty());
    frames();
    EXPECT_EQ(take(), (Trace{"loaded", "update"}));

    interstitial->show();
    EXPECT_TRUE(trace.empty()) << "opened must wait for the next frame";
    frames();
    EXPECT_EQ(take(), (Trace{"opened", "impression", "update"}));
}

TEST_F(AdsTest, WithoutTheMainThreadOptionEventsRunAsTheyAreRaised) {
    ads.setRaiseEventsOnMainThread(false);
    initialise();
    loadInterstitial();
    frames();
    take();
    interstitial->show();
    EXPECT_EQ(take(), (Trace{"opened", "impression"}));
    // The game's usual closed handler runs inside the close itself: it destroys the shown ad and asks
    // for the next one.
    interstitial->onAdFullScreenContentClosed = [this] {
        trace.push_back("closed");
        interstitial->destroy();
        // Until the new answer arrives, interstitial still points at the destroyed ad, so the ad
        // is not released while its own closed handler is running.
        loadInterstitial();
    };
    seconds(5.1f);
    ASSERT_TRUE(ads.pressClose());
    // "loaded" is not here yet: even with immediate events, the load requested inside the handler
    // is answered in the next frame.
    EXPECT_EQ(take(), (Trace{"closed"}));
    frames();
    EXPECT_EQ(take(), (Trace{"loaded"}));
    EXPECT_TRUE(interstitial->canShowAd());
}

TEST_F(AdsTest, OfflineNetworkCycleLoadShowCloseReloadWithAFailure) {
    OfflineNetworkConfig config;
    config.loadLatency = 0.5f;
    config.failEvery = 2;  // the second request fails
    config.countdown = 1;
    // Has to equal the unit that loadInterstitial() requests by default, since this network
    // refuses ids that are not its own.
    config.interstitialId = "inter";
    ads.setNetwork(std::make_unique<OfflineNetwork>(config));
    initialise();
    take();

    loadInterstitial();
    seconds(0.4f);
    EXPECT_TRUE(trace.empty()) << "the answer takes the configured latency";
    // 24 frames made 0.4 s, short of the 0.5 s latency; 12 more bring it to 0.6 s.
    seconds(0.2f);
    ASSERT_EQ(take(), (Trace{"loaded"}));
    ASSERT_TRUE(interstitial->canShowAd());
    EXPECT_EQ(interstitial->responseInfo()->network, "HouseAds");

    interstitial->show();
    frames();
    EXPECT_EQ(take(), (Trace{"opened", "impression"}));
    EXPECT_TRUE(ads.showingFullScreen());
    EXPECT_TRUE(coversScreen());
    EXPECT_TRUE(engine.pauseHeld()) << "game time stands still behind the ad";
    EXPECT_FALSE(interstitial->canShowAd());
    // The interstitial's close control appears only once its countdown has run out.
    EXPECT_FALSE(ads.closeControl());
    EXPECT_FALSE(ads.pressClose());
    // The countdown keeps running while the engine holds the pause, so 60 more frames are enough
    // to end its 1 second.
    seconds(1.0f);
    ASSERT_TRUE(ads.closeControl());
    // Goes through the input service at the control's centre, so this checks the on-screen control
    // where pressClose() would bypass it.
    touch(ads.closeControl()->center());
    EXPECT_EQ(take(), (Trace{"closed"}));
    EXPECT_FALSE(ads.showingFullScreen());
    EXPECT_FALSE(coversScreen());
    EXPECT_FALSE(engine.pauseHeld());

    loadInterstitial();
    seconds(0.6f);
    EXPECT_EQ(take(), (Trace{"load failed: Network error."}));
    EXPECT_EQ(interstitial, nullptr);

    loadInterstitial();
    seconds(0.6f);
    EXPECT_EQ(take(), (Trace{"loaded"}));
    EXPECT_TRUE(interstitial->canShowAd());
}

TEST_F(AdsTest, RewardOnlyWhenTheCountdownEnds) {
    // The fallback answers both loads below: no latency and a 2 second countdown.
    net.fallback(AdFormat::Rewarded) = ScriptedNetwork::fill(0, 2.0f);
    initialise();
    int rewards = 0;

    // Closed early: no reward.
    loadRewarded();
    frames();
    rewarded->show([&](const Reward&) { ++rewards; });
    seconds(1.0f);
    // 2 s less 1 s leaves 1 s; the tolerance of 0.05 s allows three frames either way.
    EXPECT_NEAR(ads.countdownLeft(), 1.0f, 0.05f);
    ASSERT_TRUE(ads.closeControl()) << "a rewarded ad can be left at any time";
    EXPECT_TRUE(ads.pressClose());
    frames();
    EXPECT_EQ(rewards, 0);
    take();

    // Watched to the end: one reward, while the ad is still on screen; closing grants nothing more.
    loadRewarded();
    frames();
    rewarded->show([&](const Reward&) {
        ++rewards;
        trace.push_back("reward");
    });
    // 114 frames are 1.9 s, just short of the reward; the next 12 reach 2.1 s and pass it.
    seconds(1.9f);
    EXPECT_EQ(rewards, 0);
    seconds(0.2f);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(ads.showingFullScreen());
    seconds(1.0f);
    ads.pressClose();
    frames();
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(take(), (Trace{"loaded", "opened", "impression", "reward", "closed"}));
}

TEST_F(AdsTest, ShowRefusalsRaiseFailedToOpen) {
    // The answer still fills, so loading succeeds and the error appears only at show().
    AdAnswer broken = ScriptedNetwork::fill();
    broken.openError = AdError{AdErrorCode::Internal, "Creative could not be rendered."};
    // A scripted answer serves one request; the later loads in this test get the fallback, which
    // opens normally.
    net.script(AdFormat::Interstitial, broken);
    initialise();

    loadInterstitial();  // fails to open when shown
    frames();
    take();
    interstitial->show();
    frames();
    EXPECT_EQ(take(), (Trace{"failed: Creative could not be rendered."}));
    EXPECT_FALSE(ads.showingFullScreen());

    loadInterstitial();
    frames();
    // Keeps a handle on this ad, because the next load overwrites interstitial.
    auto first = interstitial;
    loadInterstitial();
    frames();
    take();
    first->show();
    interstitial->show();  // while the first is on screen
    frames();
    EXPECT_EQ(take(), (Trace{"opened", "impression", "failed: Another full-screen ad is on screen."}));
    seconds(5.1f);
    ads.pressClose();
    first->show();  // already shown
    frames();
    EXPECT_EQ(take(), (Trace{"closed", "failed: The ad is not ready to be shown (not loaded, or already shown)."}));
}

TEST_F(AdsTest, LoadsWaitForInitialisation) {
    // The load is requested first, yet "init" is traced before "loaded": the request is held until
    // the 1 second delay has passed, between the checks at 0.9 s and 1.1 s.
    net.initDelay = 1.0f;
    loadInterstitial();  // starts initialisation on its own
    ads.initialize([this](const InitializationStatus&) { trace.push_back("init"); });
    seconds(0.9f);
    EXPECT_FALSE(ads.initialized());
    EXPECT_TRUE(trace.empty());
    seconds(0.2f);
    EXPECT_EQ(take(), (Trace{"init", "loaded"}));
}

TEST_F(AdsTest, BannerAtTheTopWithItsEventsUntilDestroyed) {
    AdAnswer paying = ScriptedNetwork::fill(0.1f);
    paying.paid = AdValue{250, "USD"};
    net.script(AdFormat::Banner, paying);
    initialise();
    take();

    auto banner = BannerView::create(ads, "banner", AdSize::banner(), AdPosition::Top);
    banner->onBannerAdLoaded = [&] { trace.push_back("loaded " + banner->responseInfo()->toString()); };
    banner->onAdImpressionRecorded = [&] { trace.push_back("impression"); };
    banner->onAdPaid = [&](const AdValue& v) { trace.push_back("paid " + std::to_string(v.value) + " " + v.currencyCode); };
    banner->onAdClicked = [&] { trace.push_back("clicked"); };
    EXPECT_EQ(banner->responseInfo(), nullptr);
    banner->loadAd({{"adventure"}});
    // The request is recorded during loadAd() itself, before any frame has run.
    ASSERT_EQ(ads.requests().size(), 1u);
    EXPECT_EQ(ads.requests()[0].request.keywords, (std::set<std::string>{"adventure"}));
    seconds(0.2f);
    EXPECT_EQ(take(), (Trace{"loaded {ResponseId: Scripted-1, Network: Scripted}", "impression", "paid 250 USD"}));

    // The standard banner on a 720-pixel-tall screen: 640 × 100 pixels, centred, against the top edge.
    ASSERT_FALSE(overlay.queue().items().empty());
    const OverlayItem& strip = overlay.queue().items().front();
    // y grows upwards, so the top strip starts at 720 - 100 = 620; centring gives x = (1280 - 640)
    // / 2 = 320.
    EXPECT_EQ(strip.min, Vec2(320, 620));
    EXPECT_EQ(strip.max, Vec2(960, 720));
    touch({640, 700});
    touch({640, 300});  // below the banner: not a click
    EXPECT_EQ(take(), (Trace{"clicked"}));
    // Only a tap clicks: a finger that slides across the banner (a look drag begun under it) does not.
    struct Slide {
        Vec2 from, to;
        bool clicks;
    };
    // The first case moves 6 across and 4 down, about 7 pixels, and still counts as a tap. The
    // second and fourth stay inside the strip but travel 60 and 300 pixels, so ending on the
    // banner is not enough to click it.
    for (const Slide& k : {Slide{{640, 700}, {646, 696}, true}, Slide{{640, 700}, {700, 700}, false},
                           Slide{{640, 700}, {640, 500}, false}, Slide{{900, 680}, {600, 680}, false}}) {
        input.queueFingerDown(1, k.from);
        frames();
        input.queueFingerMove(1, k.to);
        frames();
        input.queueFingerUp(1);
        frames();
        EXPECT_EQ(take(), k.clicks ? Trace{"clicked"} : Trace{}) << k.from.x << "," << k.from.y << " to " << k.to.x << "," << k.to.y;
    }

    banner->loadAd({});  // its answer comes after the destroy and is dropped
    banner->destroy();
    seconds(0.2f);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(overlay.queue().items().empty());
}

TEST_F(AdsTest, DestroyedAdsLeaveTheScreenAndHandlesOutliveTheSdk) {
    initialise();
    loadInterstitial();
    frames();
    take();
    interstitial->show();
    // Destroyed before any frame runs, so the opened and impression events still waiting for
    // delivery are dropped.
    interstitial->destroy();
    frames();
    EXPECT_TRUE(trace.empty()) << "a destroyed ad raises nothing";
    EXPECT_FALSE(ads.showingFullScreen());

    std::shared_ptr<BannerView> banner;
    {
        Engine other;
        auto& otherAds = other.addService(std::make_unique<Ads>(other, std::make_unique<ScriptedNetwork>()));
        // The handle is declared outside the block, so it outlives the engine and the Ads service
        // it was created from; the calls below run with both gone.
        banner = BannerView::create(otherAds, "banner", AdSize::banner(), AdPosition::Top);
    }
    banner->loadAd({});
    banner->destroy();
    EXPECT_FALSE(banner->visible());
}

TEST(OfflineNetwork, FillRateSpreadsFillsAndUnitIdsMustMatch) {
    OfflineNetworkConfig config;
    config.fillRate = 0.5f;
    config.rewardedId = "rewarded-unit";
    // Asked directly through answer(), with no engine, initialisation or frames involved.
    OfflineNetwork net(config);
    auto outcome = [&](std::string unit) {
        const AdAnswer a = net.answer({AdFormat::Rewarded, unit, {}});
        return a.error ? a.error->message : "fill";
    };
    // A rate of 0.5 alternates predictably, starting with a fill, and the pattern resumes with a
    // fill after the two refused ids.
    EXPECT_EQ(outcome("rewarded-unit"), "fill");
    EXPECT_EQ(outcome("rewarded-unit"), "No fill.");
    EXPECT_EQ(outcome("banner-unit"), "\"banner-unit\" is not this app's rewarded ad unit.");
    EXPECT_EQ(outcome(""), "The ad unit id is empty.");
    EXPECT_EQ(outcome("rewarded-unit"), "fill");
    EXPECT_EQ(outcome("rewarded-unit"), "No fill.");
}

TEST(OfflineNetwork, SettingsAreReadAndBadValuesReportedAndIgnored) {
    Project project;
    // Appears as the path prefix in the error messages checked below.
    project.assetsDir = "assets";
    project.settings = Json::parse(R"({"ads": {"bannerId": "b", "interstitialId": 7, "rewardedId": "r",
        "network": {"fillRate": 1.5, "loadLatency": 0.25, "failEvery": 2.5, "countdown": -1}}})");
    std::vector<std::string> errors;
    // A bad value does not stop the reading: it is reported and its default stays, while valid
    // neighbours such as loadLatency are still taken.
    const OfflineNetworkConfig c = OfflineNetworkConfig::fromProject(project, errors);
    EXPECT_EQ(c.bannerId, "b");
    EXPECT_EQ(c.rewardedId, "r");
    EXPECT_EQ(c.interstitialId, "");
    EXPECT_FLOAT_EQ(c.loadLatency, 0.25f);
    EXPECT_FLOAT_EQ(c.fillRate, 1.0f);
    // 2.5 is not a whole number of requests, so the default of 0 remains.
    EXPECT_EQ(c.failEvery, 0);
    EXPECT_FLOAT_EQ(c.countdown, 5.0f);
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], "assets/project.json: /settings/ads/interstitialId: 7 is not valid: expected the ad unit id as a text");
    EXPECT_EQ(errors[1], "assets/project.json: /settings/ads/network/fillRate: 1.5 is not valid: expected a share of "
                         "requests from 0 to 1 (1 fills every request); keeping 1.0");
    EXPECT_NE(errors[2].find("/settings/ads/network/failEvery: 2.5"), std::string::npos);
    EXPECT_NE(errors[3].find("/settings/ads/network/countdown: -1"), std::string::npos);
}

TEST(OfflineNetwork, ShippedProjectSettingsAreValid) {
    Project project;
    std::vector<std::string> errors;
    ASSERT_TRUE(Project::load(LT_ASSETS_DIR, project, errors));
    const OfflineNetworkConfig c = OfflineNetworkConfig::fromProject(project, errors);
    // The same list went through both the load and the settings reader, so a report from either
    // fails here. The streamed front() is evaluated only on failure, when the list has an entry.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_FALSE(c.rewardedId.empty());
}
