// The interstitial placement at scene start and the no-network popup.
#include <gtest/gtest.h>

#include "game/GameLevel.h"
#include "game/ads/InternetCheck.h"
#include "runtime/app/App.h"
#include "runtime/core/Engine.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;
using test::component;
using test::Json;
using test::object;

namespace {

Json checkLevel(bool withPopup = true) {
    std::vector<Json> objs = {object("check", {component("InternetCheck", {{"popupText", withPopup ? Json("#popup") : Json()}})})};
    if (withPopup) objs.push_back(test::label("popup", false, "Connect to the internet"));
    return test::level(objs);
}

struct Network : ::testing::Test {
    World w;
    bool reachable = true;
    void SetUp() override {
        w.engine().service<App>()->setProbe([this] { return reachable ? Reachability::ReachableViaLocalNetwork : Reachability::NotReachable; });
    }
    /// Changes what the device reports (the App's cache is dropped, as a new probe does).
    void setReachable(bool on) {
        reachable = on;
        w.engine().service<App>()->setProbe([this] { return reachable ? Reachability::ReachableViaCarrier : Reachability::NotReachable; });
    }
    int64_t frame() { return w.engine().time().frameCount; }
    /// Steps until the frame count is `n`.
    void stepTo(int64_t n) { w.step(static_cast<int>(n - frame())); }
    bool popup() { return w.obj("popup")->activeSelf(); }
};

}  // namespace

TEST_F(Network, ThePopupFollowsTheNetworkAtStartAndAtEveryThreeHundredthFrame) {
    w.step(7);  // a level loaded between checks still checks at its start
    setReachable(false);
    ASSERT_TRUE(w.load(checkLevel()));
    w.step();
    EXPECT_TRUE(popup());

    setReachable(true);
    stepTo(299);
    EXPECT_TRUE(popup()) << "the popup keeps its last state between checks";
    w.step();
    EXPECT_FALSE(popup());

    setReachable(false);
    stepTo(599);
    EXPECT_FALSE(popup()) << "losing the network mid-level shows nothing until the next check";
    w.step();
    EXPECT_TRUE(popup());
    EXPECT_TRUE(w.get<InternetCheck>("check")->enabled()) << "nothing else is paused";
}

TEST_F(Network, WithoutAPopupTheCheckShowsNothing) {
    setReachable(false);
    ASSERT_TRUE(w.load(checkLevel(false)));
    w.step(301);
    EXPECT_FALSE(w.log().contains("rror"));
}

TEST(GameAds, AsksForAnInterstitialAtSceneStartAndSkipsWithoutAnAdService) {
    struct Case {
        bool withService;
        int notReady;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        World w;
        std::vector<Json> objs = {object("placement", {component("GameAds")})};
        if (c.withService) objs.push_back(object("ads", {component("AdMob")}, {{"tag", "Admanager"}}));
        ASSERT_TRUE(w.load(test::level(objs)));
        w.step(60);
        // Right after the start the service has loaded no interstitial yet: nothing is shown.
        EXPECT_EQ(w.log().count("Intersititial ad not ready!!"), c.notReady) << c.withService;
    }
}
