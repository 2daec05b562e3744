// The touch look and the joystick in the shipped town, through the panels that take the screen for a
// while (the keypad, the full-screen ads, the hints, the pause panel): every finger a panel swallows
// is given back, and the look and the joystick work again once the panel has gone.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/PlayScript.h"
#include "game/ads/AdMob.h"
#include "game/ShippedLevelPlayer.h"
#include "game/player/FirstPersonMobileController.h"
#include "game/state/GameManager.h"
#include "runtime/ads/Ads.h"
#include "runtime/anim/Animator.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Controls.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/ModalPanel.h"
#include "runtime/ui/UiSystem.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using lt::test::playScript;
using lt::test::World;
using Player = lt::test::ShippedLevelPlayer;

namespace {

struct TownFingers : ::testing::Test {
    World w;
    void SetUp() override {
        ASSERT_TRUE(w.loadLevel("Town"));
        w.step(5);
    }
    FirstPersonMobileController& look() { return *w.get<FirstPersonMobileController>("player"); }
    /// Stands at the keypad locker in H3 with the collect button usable.
    void standAtTheLocker() {
        Player p(w);
        p.standAndLookAt({-48.5f, 0.5f}, "doorLeaf");  // something to collect: the button comes on
        p.standAndLookAt({-14.5f, -11}, "locker");
    }
};

}  // namespace

TEST_F(TownFingers, AfterTheKeypadHasBeenOpenADragOnTheRightHalfStillTurnsTheView) {
    standAtTheLocker();
    // A look drag is under way when Collect opens the keypad, and its finger lifts while the keypad
    // is open.
    ASSERT_EQ("", playScript(w, R"(
screen 1280 720
down 7 1000 400
wait 1
expect field #player FirstPersonMobileController.rightFingerId == 7
press #collect/button
wait 3
release #collect/button
wait 0.5s
up 7
wait 0.5s
)"));
    ASSERT_TRUE(w.get<Animator>("locker/keypad")->GetBool("Slide"));
    ASSERT_EQ("", playScript(w, R"(
tap #locker/close
wait 0.5s
)"));
    ASSERT_FALSE(w.get<Animator>("locker/keypad")->GetBool("Slide"));
    const float pitch = look().cameraPitch;
    EXPECT_EQ("", playScript(w, R"(
screen 1280 720
down 8 1000 400
wait 1
move 8 1000 300
wait 1
move 8 1000 200
wait 1
expect field #player FirstPersonMobileController.rightFingerId == 8
up 8
wait 1
expect field #player FirstPersonMobileController.rightFingerId == -1
)"));
    EXPECT_GT(look().cameraPitch, pitch + 1) << "a drag down tilts the view down";
}

namespace {

/// The town entered from the main menu, with the menu's ad service and its house ads.
struct TownFromTheMenu : ::testing::Test {
    World w;
    void SetUp() override {
        ASSERT_TRUE(lt::test::enterTownFromTheMenu(w));
        for (int i = 0; i < 120 && !ads().bannerArea(); ++i) w.step();  // the banner's load takes a moment
    }
    Ads& ads() { return *w.engine().service<Ads>(); }
    FirstPersonMobileController& look() { return *w.get<FirstPersonMobileController>("player"); }
    Input& input() { return *w.engine().service<Input>(); }
    /// Wins the level: the completion screen shows and the rewarded ad is asked for.
    void completeTheLevel() {
        auto& session = *w.get<GameManager>("session");
        session.isYorbcakesColl = session.isTrainTrackAdded = session.isTrainLiverAdded = true;
    }
    /// A finger taps the full-screen ad's close control.
    void closeTheAd() {
        const auto close = ads().closeControl();
        ASSERT_TRUE(close);
        input().queueFingerDown(77, close->center());
        w.step(2);
        input().queueFingerUp(77);
        w.step(2);
    }
};

}  // namespace

TEST_F(TownFromTheMenu, AJoystickLetGoWhileTheCompletionAdIsUpStopsTheWalkAtOnce) {
    ASSERT_EQ("", playScript(w, "joystick 0 1\nwait 0.5s\n"));
    completeTheLevel();
    for (int i = 0; i < 30 && !ads().showingFullScreen(); ++i) w.step();
    ASSERT_TRUE(ads().showingFullScreen());
    ASSERT_EQ("", playScript(w, "joystick release\nwait 1s\n"));
    closeTheAd();
    ASSERT_FALSE(ads().showingFullScreen());
    EXPECT_TRUE(w.obj("completedScreen")->activeInHierarchy());
    EXPECT_EQ(w.get<Joystick>("joystick")->Vertical, 0);
    const Vec3 at = w.obj("player")->transform().position();
    w.stepSeconds(1);
    const Vec3 now = w.obj("player")->transform().position();
    EXPECT_LT(glm::distance(Vec2(at.x, at.z), Vec2(now.x, now.z)), 0.05f) << "the body walks on behind the completion screen";
}

TEST_F(TownFromTheMenu, ALookDragBegunUnderTheBannerTurnsTheViewAndClicksNoAd) {
    ASSERT_TRUE(ads().bannerArea()) << "the town shows the banner";
    const float pitch = look().cameraPitch;
    w.log().clear();
    EXPECT_EQ("", playScript(w, R"(
screen 1280 720
down 5 800 690
wait 1
move 5 800 600
wait 1
move 5 800 500
wait 1
up 5
wait 2
)"));
    EXPECT_GT(look().cameraPitch, pitch + 1);
    EXPECT_EQ(w.log().count("Banner view was clicked."), 0);
    // A tap on the banner is still a click on it.
    EXPECT_EQ("", playScript(w, "screen 1280 720\ndown 6 800 690\nwait 2\nup 6\nwait 2\nexpect log \"Banner view was clicked.\"\n"));
}

TEST_F(TownFromTheMenu, TheHudKeepsClearOfTheBannerOnPhoneAndTabletScreens) {
    struct Screen {
        int width, height;
    };
    UiSystem& ui = *w.engine().service<UiSystem>();
    for (const Screen s : {Screen{1280, 720}, Screen{2340, 1080}, Screen{960, 540}, Screen{2048, 1536}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        input().setScreenSize(s.width, s.height);
        w.step(3);
        const auto banner = ads().bannerArea();
        ASSERT_TRUE(banner);
        int onScreen = 0;
        auto check = [&](const Component& c) {
            UiRect r;
            if (!c.isActiveAndEnabled() || !ui.screenRect(c.gameObject(), r)) return;
            if (r.max.x <= 0 || r.min.x >= float(s.width) || r.max.y <= 0 || r.min.y >= float(s.height)) return;  // parked off the screen
            ++onScreen;
            EXPECT_LE(r.max.y, banner->min.y + 0.5f) << c.gameObject().name() << " lies under the banner";
        };
        for (const Text* t : w.scene().findObjectsOfType<Text>()) check(*t);
        for (const Control* c : w.scene().findObjectsOfType<Control>()) check(*c);
        EXPECT_GE(onScreen, 12);
    }
    lt::test::expectControlsOnScreenAndApart(w, "under the banner", 8);
}

TEST_F(TownFromTheMenu, TheKeypadsScreenShowsTheDigitsTypedBelowTheBanner) {
    Player p(w);
    p.standAndLookAt({-48.5f, 0.5f}, "doorLeaf");
    p.standAndLookAt({-14.5f, -11}, "locker");
    ASSERT_EQ("", playScript(w, R"(
press #collect/button
wait 3
release #collect/button
wait 0.5s
tap #locker/key1
wait 2
tap #locker/key2
wait 2
expect text #locker/keyScreen == "12"
)"));
    const auto banner = ads().bannerArea();
    ASSERT_TRUE(banner);
    UiRect r;
    ASSERT_TRUE(w.engine().service<UiSystem>()->screenRect(*w.obj("locker/keyScreen"), r));
    EXPECT_LE(r.max.y, banner->min.y + 0.5f);
    EXPECT_EQ(w.engine().service<UiSystem>()->openPanel(), w.get<ModalPanel>("locker/keypad"));
}

TEST_F(TownFromTheMenu, GameTimeStandsStillWhileAFullScreenAdIsUp) {
    completeTheLevel();
    for (int i = 0; i < 30 && !ads().showingFullScreen(); ++i) w.step();
    ASSERT_TRUE(ads().showingFullScreen());
    w.step(2);
    const double time = w.engine().time().time;
    const Vec3 walker = w.obj("platformWalk/walker")->transform().position();
    w.step(180);  // three seconds of the ad's countdown
    EXPECT_EQ(w.engine().time().time, time);
    EXPECT_EQ(w.obj("platformWalk/walker")->transform().position(), walker) << "the platform's walker stands still";
    closeTheAd();
    w.step(30);
    EXPECT_GT(w.engine().time().time, time + 0.3);
    EXPECT_NE(w.obj("platformWalk/walker")->transform().position(), walker);
}

TEST_F(TownFromTheMenu, AHintIsEarnedWithTheHouseAdAndReadWholeThroughFingerTaps) {
    UiSystem& ui = *w.engine().service<UiSystem>();
    // A player's finger: down on the middle of what they see, up two frames later.
    auto tapOn = [&](const char* id) {
        UiRect r;
        ASSERT_TRUE(ui.screenRect(*w.obj(id), r)) << id << " is not on the screen";
        ASSERT_EQ(ui.controlAt(r.center()), w.obj(id)->getComponent<Control>()) << id << " cannot be reached";
        input().queueFingerDown(60, r.center());
        w.step(2);
        input().queueFingerUp(60);
        w.step(2);
    };
    w.obj("player")->transform().setPosition({5, 1, 44.5f});  // the platform gate's hint zone
    w.step(3);
    if (w.obj("hintsHelp/panel")->activeInHierarchy()) tapOn("hintsHelp/close");
    tapOn("hints/hintsButton");
    ASSERT_TRUE(w.obj("hints/panel")->activeInHierarchy());
    ASSERT_TRUE(w.engine().pauseHeld()) << "the hint panel stops the game";
    tapOn("hints/card");
    ASSERT_TRUE(ads().showingFullScreen()) << "the house ad for the hint";
    for (int i = 0; i < 600 && ads().countdownLeft() > 0; ++i) w.step();
    w.step(2);
    closeTheAd();
    w.step(2);
    // The walkthrough is the panel on top, whole, with its own way out.
    ASSERT_TRUE(w.obj("hints/walkPanel")->activeInHierarchy());
    ASSERT_NE(ui.openPanel(), nullptr);
    EXPECT_EQ(&ui.openPanel()->gameObject(), w.obj("hints/walkPanel"));
    UiRect r;
    EXPECT_TRUE(ui.screenRect(*w.obj("hints/walkTitle"), r));
    EXPECT_FALSE(ui.screenRect(*w.obj("hints/title"), r)) << "the hint panel's title under the walkthrough";
    tapOn("hints/closeWalk");
    EXPECT_FALSE(w.obj("hints/walkPanel")->activeInHierarchy());
    tapOn("hints/closePanel");
    EXPECT_FALSE(ui.openPanel());
    EXPECT_FALSE(w.engine().pauseHeld());
}

// Each full-screen panel takes the fingers that were down as it came up and gives the look and the
// joystick back when it goes: fingers put down afterwards walk and look again.
TEST_F(TownFromTheMenu, EveryFullScreenPanelGivesTheLookAndTheJoystickBackWhenItCloses) {
    struct Panel {
        const char* name;
        std::function<void()> open, close;
    };
    auto script = [&](const char* text) { ASSERT_EQ("", playScript(w, text)); };
    const Panel panels[] = {
        {"pause", [&] { script("tap #menuButton\nwait 3\n"); }, [&] { script("tap #settingsBack\nwait 3\n"); }},
        {"hints", [&] { script("tap #hints/hintsButton\nwait 3\n"); }, [&] { script("tap #hints/closePanel\nwait 3\n"); }},
        {"keypad",
         [&] {
             Player p(w);
             p.standAndLookAt({-48.5f, 0.5f}, "doorLeaf");
             p.standAndLookAt({-14.5f, -11}, "locker");
             script("press #collect/button\nwait 3\nrelease #collect/button\nwait 0.5s\n");
         },
         [&] { script("tap #locker/close\nwait 0.5s\n"); }},
        {"interstitial ad", [&] { w.get<AdMob>("adManager")->ShowInterstitialAd(); w.step(2); },
         [&] {
             for (int i = 0; i < 600 && !ads().closeControl(); ++i) w.step();
             closeTheAd();
         }},
    };
    for (const Panel& panel : panels) {
        SCOPED_TRACE(panel.name);
        if (w.obj("moveHelp/panel")->activeInHierarchy()) script("tap #moveHelp/close\nwait 3\n");
        // A walk and a look are under way when the panel comes up; both fingers lift while it is up.
        script("screen 1280 720\njoystick 0 -1\ndown 7 1000 400\nwait 3\n");
        panel.open();
        ASSERT_TRUE(w.engine().service<UiSystem>()->openPanel() || ads().showingFullScreen()) << "the panel is up";
        script("up 7\njoystick release\nwait 3\n");
        panel.close();
        ASSERT_FALSE(ads().showingFullScreen());
        ASSERT_EQ(w.engine().service<UiSystem>()->openPanel(), nullptr);
        EXPECT_EQ(w.get<Joystick>("joystick")->Vertical, 0.0f);
        const Vec3 at = w.obj("player")->transform().position();
        const float pitch = look().cameraPitch;
        script("screen 1280 720\njoystick 0 -1\nwait 0.5s\njoystick release\ndown 8 1000 400\nwait 1\nmove 8 1000 300\nwait 1\nmove 8 1000 200\nwait 1\nup 8\nwait 2\n");
        const Vec3 now = w.obj("player")->transform().position();
        EXPECT_GT(glm::distance(Vec2(at.x, at.z), Vec2(now.x, now.z)), 1.0f) << "the joystick walks again";
        EXPECT_GT(look().cameraPitch, pitch + 1) << "a drag looks again";
    }
}

TEST(TownEnteredFromTheMenu, RunsTenSecondsCleanWithItsBannerAndTheAdsLoaded) {
    lt::test::Problems problems;
    World w;
    ASSERT_TRUE(lt::test::enterTownFromTheMenu(w, "Hard"));
    w.stepSeconds(10);
    Ads& ads = *w.engine().service<Ads>();
    EXPECT_TRUE(ads.bannerArea());
    auto* service = w.get<AdMob>("adManager");
    ASSERT_NE(service, nullptr) << "the menu's ad service came along";
    EXPECT_TRUE(service->rewardedAd && service->rewardedAd->canShowAd());
    EXPECT_TRUE(w.log().contains("Banner view loaded an ad"));
    EXPECT_EQ(problems.lines(), std::vector<std::string>{});
}
