// The hint panel: zones unlock the hint buttons, a request asks the ad service for a rewarded ad, and
// the reward (a real rewarded ad of the runtime's ad SDK on a scripted network) delivers every
// pending hint: the locker code panel, or a walkthrough given in the game (its steps and a picture of
// the place) with its video link where one is set.
#include <gtest/gtest.h>

#include "game/events/EventsFixture.h"
#include "game/ads/AdMob.h"
#include "game/events/Hints.h"
#include "game/puzzles/Locker.h"
#include "runtime/ads/Ads.h"
#include "runtime/ads/ScriptedNetwork.h"
#include "runtime/app/App.h"
#include "runtime/render/Camera.h"
#include "runtime/scene/Project.h"
#include "runtime/ui/Controls.h"
#include "runtime/ui/Graphic.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;
using test::component;
using test::Json;
using test::object;

namespace {

const Vec3 kHome{0, 1, 0}, kLockerZone{0, 1, 10}, kTrackZone{10, 1, 0}, kLockerAndFinalZone{-10, 1, 0};
const char* const kLinks[] = {"https://videos.test/track", "https://videos.test/lever", "https://videos.test/card", "https://videos.test/final"};

/// Shows rewarded ads through the engine's ad SDK, as the ad service does: the reward sets the ad
/// service's isRewardedAdShown. Ads load at once and count down `kCountdown` seconds.
struct RewardedAds {
    static constexpr float kCountdown = 2;
    Ads& ads;
    explicit RewardedAds(World& w) : ads(*w.engine().service<Ads>()) {
        auto& net = ads.setNetwork(std::make_unique<ScriptedNetwork>());
        net.fallback(AdFormat::Rewarded) = ScriptedNetwork::fill(0, kCountdown);
        ads.setRaiseEventsOnMainThread(true);
    }
    /// The player watches the rewarded ad on screen to the end, or closes it after one second. The
    /// hints show the ad service's own once it has loaded one; with none on screen a few frames after
    /// the request, it loads and shows one as the ad service would.
    void watch(World& w, AdMob& service, bool toTheEnd) {
        w.step(3);
        if (!ads.showingFullScreen()) {
            std::shared_ptr<RewardedAd> ad;
            RewardedAd::load(ads, "rewarded-test", AdRequest{},
                             [&ad](std::shared_ptr<RewardedAd> a, const AdError*) { ad = a; });
            w.step(2);
            ASSERT_TRUE(ad && ad->canShowAd());
            Ref<AdMob> self = service;
            ad->show([self](const Reward&) {
                if (self) self.get()->isRewardedAdShown = true;
            });
        }
        if (toTheEnd) {
            for (int i = 0; i < 1000 && ads.countdownLeft() > 0; ++i) w.step();
            w.step();
        } else {
            w.stepSeconds(1.0f);
        }
        ads.pressClose();
        w.step();
    }
};

struct HintsLevel : ::testing::Test {
    World w;
    void SetUp() override {
        std::vector<Json> objs = {test::player(kHome),
                                  object("ads", {component("AdMob")}, {{"tag", "Admanager"}}),
                                  object("panel", Json::array(), {{"active", false}}),
                                  object("ballPanel", Json::array(), {{"active", false}}),
                                  test::label("code", true, "----"),
                                  object("rest", {component("Button")}),
                                  object("locker"),
                                  object("walkPanel", Json::array(), {{"active", false}}),
                                  test::label("walkTitle", true, ""),
                                  test::label("walkText", true, ""),
                                  object("walkPicture", {component("Image")})};
        Json views = Json::array();
        for (int i = 0; i < 4; ++i) {
            const std::string id = "view" + std::to_string(i);
            objs.push_back(object(id, {component("Camera", {{"targetTexture", {{"width", 64 + i}, {"height", 36}}}})}, {{"active", false}}));
            views.push_back("#" + id);
        }
        Json buttons = Json::array();
        for (int i = 0; i < 5; ++i) {
            const std::string id = "hint" + std::to_string(i);
            objs.push_back(object(id, {component("Button", {{"interactable", false}})}));
            buttons.push_back(test::ref(id, "Button"));
        }
        objs.push_back(object("hints", {component("Hints", {{"hintUI", "#panel"},
                                                             {"hintBtn", buttons},
                                                             {"lockerCode", test::ref("code", "Text")},
                                                             {"ballHint", "#ballPanel"},
                                                             {"hintBtnGameobj", test::ref("rest", "Button")},
                                                             {"walkthroughPanel", "#walkPanel"},
                                                             {"walkthroughTitle", test::ref("walkTitle", "Text")},
                                                             {"walkthroughText", test::ref("walkText", "Text")},
                                                             {"walkthroughPicture", test::ref("walkPicture", "Image")},
                                                             {"walkthroughTitles", {"Track", "Lever", "Card", "Final"}},
                                                             {"walkthroughSteps", {"track steps", "lever steps", "card steps", "final steps"}},
                                                             {"walkthroughViews", views},
                                                             // Links set, as a build may set them (the shipped one sets none).
                                                             {"walkthroughs", {kLinks[0], kLinks[1], kLinks[2], kLinks[3]}}})}));
        objs.push_back(test::zone("lockerZone", kLockerZone, {component("HintTrigger", {{"isBall", true}})}));
        objs.push_back(test::zone("trackZone", kTrackZone, {component("HintTrigger", {{"isTrainTrack", true}})}));
        objs.push_back(test::zone("twoZone", kLockerAndFinalZone,
                                  {component("HintTrigger", {{"isBall", true}, {"isFinal", true}})}));
        ASSERT_TRUE(w.load(test::level(objs)));
        w.obj("locker")->addComponent<Locker>();
        w.step();
    }
    Hints& hints() { return *w.get<Hints>("hints"); }
    AdMob& adService() { return *w.get<AdMob>("ads"); }
    std::vector<bool> usable() {
        std::vector<bool> out;
        for (int i = 0; i < 5; ++i) out.push_back(w.get<Button>("hint" + std::to_string(i))->interactable);
        return out;
    }
    const std::vector<std::string>& opened() { return w.engine().service<App>()->openedURLs(); }
    std::string walkthrough(int i) { return kLinks[i]; }
    bool viewOn(int i) { return w.obj("view" + std::to_string(i))->activeSelf(); }
};

}  // namespace

TEST_F(HintsLevel, ZonesUnlockTheirHintsOnceForTheRestOfTheLevel) {
    EXPECT_EQ(usable(), std::vector<bool>(5, false));
    test::moveTo(w, "player", kLockerZone);
    EXPECT_EQ(usable(), (std::vector<bool>{true, false, false, false, false}));
    test::moveTo(w, "player", kHome);  // leaving changes nothing
    test::moveTo(w, "player", kLockerAndFinalZone);  // a second zone of the same hint, and another hint
    EXPECT_EQ(usable(), (std::vector<bool>{true, false, false, false, true}));
    test::moveTo(w, "player", kHome);
    test::moveTo(w, "player", kLockerZone);
    EXPECT_EQ(usable(), (std::vector<bool>{true, false, false, false, true}));
    EXPECT_TRUE(hints().isBallPH);
    EXPECT_FALSE(hints().isTrainTrackPuzzle);

    w.obj("player")->setTag("Untagged");  // only the player unlocks
    test::moveTo(w, "player", kTrackZone);
    EXPECT_FALSE(hints().isTrainTrackPuzzle);
}

TEST_F(HintsLevel, TheLockerCodeHintShowsTheDrawnCodeAfterAWatchedAd) {
    const std::vector<int>& code = w.get<Locker>("locker")->lockerRightCode;
    ASSERT_EQ(code.size(), 4u);
    std::string digits;
    for (int d : code) digits += std::to_string(d);
    w.stepSeconds(1.9f);
    EXPECT_EQ(w.get<Text>("code")->text, "----");  // written two seconds into the level
    w.stepSeconds(0.2f);
    EXPECT_EQ(w.get<Text>("code")->text, digits);

    RewardedAds ads(w);
    hints().BallPuzzle();
    EXPECT_TRUE(hints().isBallPHA);
    EXPECT_EQ(hints().timer, 0);
    // The ad service was asked: it shows its ad, or says it has none ready.
    EXPECT_TRUE(w.log().count("Rewarded ad not ready") == 1 || ads.ads.showingFullScreen());
    w.step();
    EXPECT_FALSE(w.obj("ballPanel")->activeSelf());

    ads.watch(w, adService(), true);
    EXPECT_TRUE(w.obj("ballPanel")->activeSelf());
    EXPECT_FALSE(hints().isBallPHA);
    EXPECT_FALSE(adService().isRewardedAdShown);
    hints().CloseHint();
    EXPECT_FALSE(w.obj("ballPanel")->activeSelf());
    w.stepSeconds(5);
    EXPECT_EQ(w.get<Text>("code")->text, digits);  // drawn once for the level
    EXPECT_TRUE(opened().empty());
}

TEST_F(HintsLevel, OneRewardDeliversEveryPendingHintAndAnAdClosedEarlyNone) {
    RewardedAds ads(w);
    hints().TrainTrackPuzzle();
    hints().FinalPuzzle();
    ads.watch(w, adService(), false);  // closed before the countdown ended: no reward
    EXPECT_TRUE(opened().empty());
    EXPECT_TRUE(hints().isTrainTrackPuzzleA && hints().isFinalPuzzleA);

    ads.watch(w, adService(), true);
    EXPECT_EQ(opened(), (std::vector<std::string>{walkthrough(0), walkthrough(3)}));
    EXPECT_FALSE(hints().isTrainTrackPuzzleA || hints().isFinalPuzzleA);
    EXPECT_FALSE(adService().isRewardedAdShown);

    hints().TrainTrackPuzzle();  // delivered, so it can be asked for again
    ads.watch(w, adService(), true);
    EXPECT_EQ(opened().size(), 3u);
    EXPECT_EQ(opened().back(), walkthrough(0));
}

TEST_F(HintsLevel, EachHintOpensItsOwnWalkthrough) {
    const struct {
        void (Hints::*request)();
        int link;
    } cases[] = {{&Hints::TrainTrackPuzzle, 0}, {&Hints::TrainLeverPuzzle, 1}, {&Hints::AccessCardPuzzle, 2}, {&Hints::FinalPuzzle, 3}};
    for (const auto& c : cases) {
        ASSERT_EQ(hints().walkthroughs[c.link], walkthrough(c.link));
        (hints().*c.request)();
        adService().isRewardedAdShown = true;
        w.step();
        EXPECT_EQ(opened().back(), walkthrough(c.link)) << c.link;
    }
    EXPECT_EQ(opened().size(), 4u);
}

TEST_F(HintsLevel, ARewardWithNothingPendingWaitsForTheNextRequest) {
    adService().isRewardedAdShown = true;  // such as the reward asked for at level completion
    w.step(3);
    EXPECT_TRUE(adService().isRewardedAdShown);
    hints().TrainLeverPuzzle();
    w.step();
    EXPECT_EQ(opened(), std::vector<std::string>{walkthrough(1)});
    EXPECT_FALSE(adService().isRewardedAdShown);
}

TEST_F(HintsLevel, TheHintButtonRestsFor180SecondsOfGameTimeAfterEachRequest) {
    // No rewarded ad ever loads, so none comes up to stop game time meanwhile.
    auto& net = w.engine().service<Ads>()->setNetwork(std::make_unique<ScriptedNetwork>());
    net.fallback(AdFormat::Rewarded) = ScriptedNetwork::fail();
    auto* rest = w.get<Button>("rest");
    EXPECT_TRUE(rest->interactable);  // usable from the start
    hints().AccessCardPuzzle();
    w.step();
    EXPECT_FALSE(rest->interactable);
    const float before = hints().timer;
    w.engine().time().timeScale = 0;  // a paused game does not count
    w.step(600, 0.1f);
    EXPECT_FALSE(rest->interactable);
    EXPECT_EQ(hints().timer, before);
    w.engine().time().timeScale = 1;
    w.stepSeconds(179.5f, 0.25f);
    EXPECT_FALSE(rest->interactable);
    w.stepSeconds(1.5f, 0.25f);
    EXPECT_TRUE(rest->interactable);
    hints().BallPuzzle();  // every request starts the rest again
    w.step();
    EXPECT_FALSE(rest->interactable);
}

// With no rewarded ad to be had, a hint comes free after a wait, counted in real time (the hint panel
// stops game time), and the note line says why and how long.
TEST_F(HintsLevel, WithNoAdLoadedAfterFiveSecondsTheHintComesFreeThirtySecondsLater) {
    auto& net = w.engine().service<Ads>()->setNetwork(std::make_unique<ScriptedNetwork>());
    net.fallback(AdFormat::Rewarded) = ScriptedNetwork::fail();
    w.get<Hints>("hints")->offerText = w.get<Text>("walkTitle");  // a label to read the note on
    Text& note = *w.get<Text>("walkTitle");
    w.engine().time().timeScale = 0;  // as under the hint panel
    hints().TrainTrackPuzzle();
    w.step();
    EXPECT_EQ(note.text, "Looking for an ad…");
    w.step(4 * 60);
    EXPECT_EQ(note.text, "Looking for an ad…");
    w.step(60);
    EXPECT_EQ(note.text, "No ad can be shown right now. Your hint comes free in 30 s.");
    w.step(29 * 60);
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(note.text, "No ad can be shown right now. Your hint comes free in 1 s.");
    hints().FinalPuzzle();  // asked for meanwhile: it comes with the first
    w.step(61);
    EXPECT_EQ(opened(), (std::vector<std::string>{walkthrough(0), walkthrough(3)}));
    EXPECT_FALSE(hints().isTrainTrackPuzzleA || hints().isFinalPuzzleA);
    EXPECT_EQ(w.log().count("Rewarded ad not ready"), 2) << "each request still asks the ad service first";
}

TEST_F(HintsLevel, ThePanelTogglesAndARequestWithoutAnAdServiceStaysPending) {
    hints().OpenHint();
    EXPECT_TRUE(w.obj("panel")->activeSelf());
    hints().OpenHint();
    EXPECT_FALSE(w.obj("panel")->activeSelf());

    World bare;
    ASSERT_TRUE(bare.load(test::level({object("hints", {component("Hints")})})));
    bare.step();
    auto* h = bare.get<Hints>("hints");
    h->FinalPuzzle();
    bare.stepSeconds(3);
    EXPECT_TRUE(h->isFinalPuzzleA);
    EXPECT_EQ(bare.log().count("Rewarded ad not ready"), 0);
}

TEST_F(HintsLevel, AWalkthroughThatIsNoWebAddressIsNotOpened) {
    hints().walkthroughs[2] = "javascript:alert(1)";  // a bad link in level data
    hints().AccessCardPuzzle();
    adService().isRewardedAdShown = true;
    w.step();
    EXPECT_TRUE(opened().empty());
    EXPECT_FALSE(hints().isAccessCardPuzzleA);  // the reward is used up all the same
}

// Earned, a walkthrough is given in the game: the panel with that place's heading, steps and a live
// picture from the camera placed there, which draws only while it shows. Several delivered by one
// reward show one after the other; without a link set (the shipped build) none is opened.
TEST_F(HintsLevel, AnEarnedWalkthroughShowsItsStepsAndAPictureOfThePlaceInTheGame) {
    for (auto& link : hints().walkthroughs) link.clear();
    hints().AccessCardPuzzle();
    hints().FinalPuzzle();
    adService().isRewardedAdShown = true;
    w.step(2);
    EXPECT_TRUE(opened().empty()) << "no link is set";
    ASSERT_TRUE(w.obj("walkPanel")->activeSelf());
    EXPECT_EQ(w.get<Text>("walkTitle")->text, "Card");
    EXPECT_EQ(w.get<Text>("walkText")->text, "card steps");
    const auto& picture = w.get<Image>("walkPicture")->sprite;
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->texture, w.get<Camera>("view2")->targetTexture);
    EXPECT_EQ((std::vector<bool>{viewOn(0), viewOn(1), viewOn(2), viewOn(3)}), (std::vector<bool>{false, false, true, false}));

    hints().CloseWalkthrough();  // the next one delivered with it
    w.step();
    EXPECT_EQ(w.get<Text>("walkTitle")->text, "Final");
    EXPECT_EQ(w.get<Image>("walkPicture")->sprite->texture, w.get<Camera>("view3")->targetTexture);
    EXPECT_EQ((std::vector<bool>{viewOn(2), viewOn(3)}), (std::vector<bool>{false, true}));
    hints().CloseWalkthrough();
    w.step();
    EXPECT_FALSE(w.obj("walkPanel")->activeSelf());
    EXPECT_FALSE(viewOn(3)) << "no camera draws once the panel is closed";
}

// The build ships no placeholder address: a walkthrough link is a real one or none.
TEST(HintsBuild, NoPlaceholderWalkthroughLinkShips) {
    World w;
    for (int i = 0; i < 4; ++i) {
        const std::string link = Project::setting("/links/walkthroughs/" + std::to_string(i));
        EXPECT_EQ(link.find("example."), std::string::npos) << link;
    }
}
