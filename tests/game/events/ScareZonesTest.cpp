// Jump-scare zones that fire once (object, startle, sound, music dip) and restricted areas that warn
// while the player is inside.
#include <gtest/gtest.h>

#include "game/events/EventsFixture.h"
#include "game/events/JumpScareTrigger.h"
#include "runtime/anim/Animator.h"
#include "runtime/audio/Audio.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/ui/Graphic.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;
using test::component;
using test::Json;
using test::object;

namespace {

// Moves bodies into a jump-scare zone and a restricted area, then reads back what changed: active
// objects, sound counts, music volume and animator flags. Each test calls ScareLevel::load first,
// because the flags given there decide whether the zone shows the figure, startles the player or
// does both. The figure carries a second trigger, through which a scare is ended after the zone
// has fired. The two positions are ten units apart, so that a body can leave the zone and enter it
// again.
const Vec3 kHome{0, 1, 0}, kZone{0, 1, 10};

struct ScareLevel : ::testing::Test {
    World w;
    /// A jump-scare zone at kZone with `flags`, the figure it shows (which also carries the trigger
    /// whose HideJumpScare its animation calls), a crate that physics moves, and a restricted area.
    void load(Json flags) {
        std::vector<Json> objs = test::soundCues();
        objs.push_back(test::player(kHome));
        objs.push_back(object("crate", {component("Rigidbody", {{"isKinematic", true}}), component("BoxCollider")},
                              {{"position", {-20, 1, 0}}}));
        // Starts inactive, so that finding it active proves the zone showed it. Its own trigger
        // gets the two references but no flags, and the animator declares Hide so that the hiding
        // test can read it back.
        objs.push_back(object("figure",
                              {component("Animator", {{"parameters", {"Hide"}}}),
                               component("JumpScareTrigger", {{"jumpscareObj", "#figure"}, {"Player", "#player"}})},
                              {{"active", false}}));
        flags["jumpscareObj"] = "#figure";
        flags["Player"] = "#player";
        objs.push_back(test::zone("zone", kZone, {component("JumpScareTrigger", flags)}));
        objs.push_back(test::label("warning", false));
        objs.push_back(test::zone("fence", {20, 1, 0},
                                  {component("RestrictedArea", {{"warning_Text", "#warning"}, {"mString", "Do not go there"}})}));
        ASSERT_TRUE(w.load(test::level(objs)));
        w.step();
    }
    Audio& audio() { return *w.engine().service<Audio>(); }
    Animator& playerAnim() { return *w.get<Animator>("player"); }
};

}  // namespace

TEST_F(ScareLevel, AShowingZoneFiresOnceForWhateverEntersIt) {
    load({{"isActivate", true}});
    test::moveTo(w, "crate", kZone);  // the tag is not checked
    EXPECT_TRUE(w.obj("figure")->activeSelf());
    // Firing removes the zone object itself, so there is nothing left to enter a second time.
    EXPECT_EQ(w.obj("zone"), nullptr);
    EXPECT_FALSE(playerAnim().enabled());
    EXPECT_EQ(audio().playCount("stinger"), 0);

    // Hidden by hand first: if the zone could still fire, the player's entry below would show the
    // figure again.
    w.obj("figure")->setActive(false);
    test::moveTo(w, "crate", kHome);
    test::moveTo(w, "player", kZone);
    EXPECT_FALSE(w.obj("figure")->activeSelf());
}

TEST_F(ScareLevel, AStartlingZoneScaresThePlayerWithTheSoundAndAMusicDip) {
    load({{"isDeactivate", true}});
    auto* music = w.get<AudioSource>("music");
    w.obj("crate")->transform().setPosition(kZone);  // two colliders in the same step: one scare
    test::moveTo(w, "player", kZone);
    EXPECT_EQ(audio().playCount("stinger"), 1);
    EXPECT_FLOAT_EQ(music->volume, 0.3f);
    EXPECT_TRUE(playerAnim().enabled());
    EXPECT_TRUE(playerAnim().GetBool("isScared"));
    EXPECT_FALSE(w.obj("figure")->activeSelf());
    EXPECT_EQ(w.obj("zone"), nullptr);
    // The dip to 0.3 is short: a quarter of a second later the volume is at 0.8.
    w.stepSeconds(0.25f);
    EXPECT_FLOAT_EQ(music->volume, 0.8f);
    test::moveTo(w, "player", kHome);
    test::moveTo(w, "player", kZone);
    EXPECT_EQ(audio().playCount("stinger"), 1);
}

TEST_F(ScareLevel, HidingPlaysTheHideAnimationAndEndsTheScareAfterPointEightSeconds) {
    load({{"isActivate", true}, {"isDeactivate", true}});
    test::moveTo(w, "player", kZone);
    ASSERT_TRUE(w.obj("figure")->activeSelf());
    EXPECT_TRUE(playerAnim().GetBool("isScared"));
    EXPECT_EQ(audio().playCount("stinger"), 1);  // both flags: one zone, one scare

    w.get<JumpScareTrigger>("figure")->HideJumpScare();
    EXPECT_TRUE(w.get<Animator>("figure")->GetBool("Hide"));
    // 0.7 s and then 0.15 s make 0.85 s, so the checks bracket the 0.8 s delay: the figure still
    // exists at 0.7 and is gone at 0.85.
    w.stepSeconds(0.7f);
    EXPECT_NE(w.obj("figure"), nullptr);
    EXPECT_TRUE(playerAnim().enabled());
    w.stepSeconds(0.15f);
    EXPECT_EQ(w.obj("figure"), nullptr);
    EXPECT_FALSE(playerAnim().enabled());
    EXPECT_FALSE(playerAnim().GetBool("isScared"));
}

TEST_F(ScareLevel, ARestrictedAreaWarnsWhileThePlayerIsInside) {
    load({{"isActivate", true}});
    const Vec3 fence{20, 1, 0};
    auto* text = w.get<Text>("warning");
    // The crate stays in the area for the rest of the test, so the warning has to go off when the
    // player leaves even with another body inside.
    test::moveTo(w, "crate", fence);
    EXPECT_FALSE(w.obj("warning")->activeSelf());  // only the player
    // Two visits, because this area has to work again each time, unlike a jump-scare zone.
    for (int visit = 0; visit < 2; ++visit) {
        test::moveTo(w, "player", fence);
        EXPECT_TRUE(w.obj("warning")->activeSelf()) << visit;
        EXPECT_EQ(text->text, "Do not go there") << visit;
        test::moveTo(w, "player", kHome);
        EXPECT_FALSE(w.obj("warning")->activeSelf()) << visit;
        EXPECT_EQ(text->text, "") << visit;
    }
}
