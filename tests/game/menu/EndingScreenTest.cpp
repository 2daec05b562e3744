// The way from the won town to the ending and back to the menu, as a player takes it from the main
// menu (with the menu's ad service, its banner and its full-screen ads): the completion screen and
// the ending stay readable beside the banner, and the credits roll clear of the way back.
#include <gtest/gtest.h>

#include <string>

#include "game/PlayScript.h"
#include "game/ShippedLevelPlayer.h"
#include "game/state/GameManager.h"
#include "runtime/ads/Ads.h"
#include "runtime/input/Input.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/ui/Controls.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/UiSystem.h"
#include "support/World.h"

using namespace lt;
using lt::test::World;

namespace {

struct Screen {
    int width, height;
};
// Two of the shapes are 16:9 at different sizes (1280/720 and 960/540 are both 1.78), one is wider
// (2340/1080 is 2.17) and one is 4:3 (2048/1536 is 1.33).
constexpr Screen kScreens[] = {{1280, 720}, {2340, 1080}, {960, 540}, {2048, 1536}};

// SetUp brings every test here to the same point: the town entered from the menu, the level won,
// the rewarded ad closed and the banner still up.
struct FromTheWonTown : ::testing::Test {
    World w;
    Ads& ads() { return *w.engine().service<Ads>(); }
    Input& input() { return *w.engine().service<Input>(); }
    UiSystem& ui() { return *w.engine().service<UiSystem>(); }
    void SetUp() override {
        ASSERT_TRUE(lt::test::enterTownFromTheMenu(w));
        // Steps only until the banner has an area, at most 120 frames; the assertion below tells
        // its arrival from a wait that ran out.
        for (int i = 0; i < 120 && !ads().bannerArea(); ++i) w.step();
        ASSERT_TRUE(ads().bannerArea());
        auto& session = *w.get<game::GameManager>("session");
        // The win is made by setting the three flags directly instead of playing the level; the ad
        // must then appear within 30 frames.
        session.isYorbcakesColl = session.isTrainTrackAdded = session.isTrainLiverAdded = true;
        for (int i = 0; i < 30 && !ads().showingFullScreen(); ++i) w.step();
        ASSERT_TRUE(ads().showingFullScreen()) << "the rewarded ad of the level's end";
        w.step(10);
        const auto close = ads().closeControl();
        ASSERT_TRUE(close);
        // Down and up are queued with frames between them and share the finger id 90, so they
        // arrive as one press and its release.
        input().queueFingerDown(90, close->center());
        w.step(2);
        input().queueFingerUp(90);
        w.step(2);
        ASSERT_FALSE(ads().showingFullScreen());
    }
    /// Every text and control on the screen lies below the banner.
    void expectAllClearOfTheBanner(const std::string& where) {
        // Read anew on each call, because the callers change the screen size between calls.
        const auto banner = ads().bannerArea();
        ASSERT_TRUE(banner) << where;
        auto check = [&](const Component& c) {
            UiRect r;
            // Y grows upwards, so a rectangle whose bottom edge is at or past the screen's height
            // is wholly off the top. On a 720 high screen a credit line starting at 720 is
            // skipped, one starting at 719 is checked.
            if (!c.isActiveAndEnabled() || !ui().screenRect(c.gameObject(), r) || r.min.y >= float(input().screenHeight())) return;
            EXPECT_LE(r.max.y, banner->min.y + 0.5f) << where << ": " << c.gameObject().name() << " lies under the banner";
        };
        for (const Text* t : w.scene().findObjectsOfType<Text>()) check(*t);
        for (const Control* c : w.scene().findObjectsOfType<Control>()) check(*c);
    }
};

}  // namespace

TEST_F(FromTheWonTown, TheCompletionScreenTheEndingAndTheWayBackStayClearOfTheAds) {
    for (const Screen s : kScreens) {
        // The new size needs a few frames before the rectangles are measured.
        input().setScreenSize(s.width, s.height);
        w.step(3);
        expectAllClearOfTheBanner("the completion screen at " + std::to_string(s.width) + "x" + std::to_string(s.height));
    }
    input().setScreenSize(1280, 720);
    // An empty string from playScript is what counts as success, so a failing script prints its
    // own message here.
    ASSERT_EQ("", lt::test::playScript(w, "wait 3\ntap #completedBoard\nwait 3\n"));
    for (int i = 0; i < 600 && w.scenes().activeBuildIndex() != 2; ++i) w.step();
    ASSERT_EQ(w.scenes().activeBuildIndex(), 2) << "the ending";

    // As the credits roll, no line of them passes under the Main menu button, on any screen shape.
    auto* button = w.get<Button>("menuButton");
    // Samples t = 0, 2, ... 24, thirteen in all. The credits run slightly ahead of t, since each
    // sample also steps one frame per screen shape.
    for (float t = 0; t < 26; t += 2) {
        for (const Screen s : kScreens) {
            const std::string where = "the ending at " + std::to_string(t) + " s, " + std::to_string(s.width) + "x" + std::to_string(s.height);
            input().setScreenSize(s.width, s.height);
            w.step();
            UiRect b;
            ASSERT_TRUE(ui().screenRect(button->gameObject(), b));
            // The button must be what a finger at its centre reaches, not merely be visible.
            EXPECT_EQ(ui().controlAt(b.center()), button) << where;
            // Ends at the first number with no object, so the credit lines have to be numbered
            // from 0 without gaps.
            for (int i = 0; w.obj("credit" + std::to_string(i)); ++i) {
                UiRect r;
                if (!ui().screenRect(*w.obj("credit" + std::to_string(i)), r) || w.get<Text>("credit" + std::to_string(i))->text.empty()) continue;
                // Strict comparisons: a line whose top edge just touches the button's bottom edge
                // does not overlap it.
                const bool overlaps = r.min.x < b.max.x && b.min.x < r.max.x && r.min.y < b.max.y && b.min.y < r.max.y;
                EXPECT_FALSE(overlaps) << where << ": credit line " << i << " under the Main menu button";
            }
            expectAllClearOfTheBanner(where);
        }
        // Back to the first shape, so that the two seconds of rolling, and the tap after the last
        // sample, happen at 1280x720.
        input().setScreenSize(1280, 720);
        w.stepSeconds(2);
    }
    ASSERT_EQ("", lt::test::playScript(w, "tap #menuButton\nwait 3\n"));
    for (int i = 0; i < 120 && w.scenes().activeBuildIndex() != 0; ++i) w.step();
    EXPECT_EQ(w.scenes().activeBuildIndex(), 0) << "Main menu goes back to the menu";
}

// Back in the menu from the town: the interstitial of the menu's start shows (and the menu waits
// behind it), and with the town's banner still on the screen every page keeps clear of it.
TEST(BackInTheMenu, TheInterstitialShowsAndThePagesKeepClearOfTheBanner) {
    World w;
    ASSERT_TRUE(lt::test::enterTownFromTheMenu(w));
    Ads& ads = *w.engine().service<Ads>();
    for (int i = 0; i < 120 && !ads.bannerArea(); ++i) w.step();
    ASSERT_TRUE(ads.bannerArea());
    ASSERT_EQ("", lt::test::playScript(w, "wait 3\ntap #menuButton\nwait 3\ntap #settingsMenu\nwait 3\n"));
    for (int i = 0; i < 60 && w.scenes().activeBuildIndex() != 0; ++i) w.step();
    ASSERT_EQ(w.scenes().activeBuildIndex(), 0);
    w.step(3);
    ASSERT_TRUE(ads.showingFullScreen()) << "the interstitial of the menu's start";
    EXPECT_TRUE(w.engine().pauseHeld());
    for (int i = 0; i < 600 && !ads.closeControl(); ++i) w.step();
    Input& input = *w.engine().service<Input>();
    input.queueFingerDown(90, ads.closeControl()->center());
    w.step(2);
    input.queueFingerUp(90);
    w.step(2);
    ASSERT_FALSE(ads.showingFullScreen());
    // Waited for only after the ad is closed, because the ad holds the game paused until then.
    w.stepSeconds(6);  // the logo
    ASSERT_TRUE(w.obj("mainPage")->activeInHierarchy());
    ASSERT_TRUE(ads.bannerArea()) << "the banner stays across scene loads";
    UiSystem& ui = *w.engine().service<UiSystem>();
    // Each row is a button to tap and the name of the page to check afterwards. An empty button
    // means the page is already open; an empty page means the tap only leads back. So six rows
    // make five taps and four checked pages.
    const char* pages[][2] = {{"", "main page"}, {"play", "difficulties"}, {"modesBack", ""}, {"controls", "controls"},
                              {"controlsBack", ""}, {"settingsButton", "settings"}};
    for (const auto& [button, page] : pages) {
        if (*button) ASSERT_EQ("", lt::test::playScript(w, std::string("tap #") + button + "\nwait 3\n"));
        if (!*page) continue;
        for (const Screen s : kScreens) {
            input.setScreenSize(s.width, s.height);
            w.step(3);
            const auto banner = ads.bannerArea();
            ASSERT_TRUE(banner);
            for (const Control* c : w.scene().findObjectsOfType<Control>()) {
                UiRect r;
                // A control that is not on top at its own centre, such as one covered by another,
                // is left out.
                if (!c->isActiveAndEnabled() || !ui.screenRect(c->gameObject(), r) || ui.controlAt(r.center()) != c) continue;
                EXPECT_LE(r.max.y, banner->min.y + 0.5f) << page << " at " << s.width << "x" << s.height << ": "
                                                          << c->gameObject().name() << " lies under the banner";
            }
            // The words of the page's texts (a label's box may be taller than its line).
            for (const Text* t : w.scene().findObjectsOfType<Text>()) {
                UiRect r;
                if (!t->isActiveAndEnabled() || t->text.empty() || !ui.screenRect(t->gameObject(), r) || !t->texture()) continue;
                const float h = float(t->texture()->height);
                // Relies on the alignments being numbered row by row, three to a row: 4 / 3 gives
                // 1, the middle row.
                const int row = static_cast<int>(t->alignment) / 3;  // upper, middle, lower
                // Top edge of the drawn words. For a box from 100 to 200 and words 40 high it is
                // 200 for upper, 150 + 20 = 170 for middle and 100 + 40 = 140 for lower alignment.
                const float glyphsTop = row == 0 ? r.max.y : row == 1 ? r.center().y + h / 2 : r.min.y + h;
                EXPECT_LE(glyphsTop, banner->min.y + 1.0f) << page << " at " << s.width << "x" << s.height << ": the words of "
                                                           << t->gameObject().name() << " lie under the banner";
            }
        }
        // The last shape would otherwise stay set for the spacing check below and for the next
        // row's tap.
        input.setScreenSize(1280, 720);
        lt::test::expectControlsOnScreenAndApart(w, std::string(page) + " beside the banner", 3);
    }
}
