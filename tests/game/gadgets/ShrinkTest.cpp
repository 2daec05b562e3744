// The shrink light, the obstacle's warning, and the hole and tiny zones, on real physics.
#include "game/gadgets/ShrinkLight.h"
#include "GadgetBench.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/ui/Graphic.h"

using namespace lt;
using namespace lt::game;
using namespace lt::test;

namespace {

/// The shrink light (time 0.1, toward 0.2) with its beam, a "Scalable" box in view 3 m ahead with a
/// kinematic body, and a plain box off to the side.
struct Shrink : GadgetBench {
    // The crate starts with a kinematic body so that loosening it can be seen, and the wall has no
    // body at all. The wall stands 3 m along +x, out of the view ray until the player turns.
    void SetUp() override {
        load({object("light", {component("SmallLight", {{"maxScale", at(0.2f, 0.2f, 0.2f)}, {"time", 0.1}, {"BeamObj", "#beam"}})},
                     {{"tag", "SmallLight"}, {"children", {object("beam", Json::array(), {{"active", false}})}}}),
              seenBox("crate", "Scalable", at(0, 1, 3), {component("Rigidbody", {{"isKinematic", true}, {"useGravity", false}})}),
              seenBox("wall", "Untagged", at(3, 1, 0))});
        // The tests rely on the crate being in view from the start, so a wrong setup stops here.
        ASSERT_EQ(seen(), w.obj("crate"));
    }
    bool beam() { return w.obj("beam")->activeSelf(); }
    // The sound is judged by whether its source is enabled, and the bench loads that source
    // disabled.
    bool sound() { return w.get<AudioSource>("scaleSound")->enabled(); }
    float scale(const char* id) { return w.obj(id)->transform().localScale().x; }
};

}  // namespace

TEST(ApproachScale, ClosesTheSameShareOfTheGapAndClampsTheShare) {
    // A share of 0.1 closes a tenth of the gap of 0.8, giving 1 - 0.08 = 0.92. The next call
    // closes a tenth of the remaining 0.72, giving 0.848.
    EXPECT_FLOAT_EQ(approachScale(Vec3(1), Vec3(0.2f), 0.1f).y, 0.92f);
    EXPECT_FLOAT_EQ(approachScale(Vec3(0.92f), Vec3(0.2f), 0.1f).y, 0.848f);
    // A share of 5 is cut to 1 and lands exactly on the target. Below, -1 is raised to 0 and
    // leaves the scale alone.
    EXPECT_FLOAT_EQ(approachScale(Vec3(1), Vec3(0.2f), 5).z, 0.2f);
    EXPECT_FLOAT_EQ(approachScale(Vec3(1), Vec3(0.2f), -1).x, 1);
}

TEST_F(Shrink, CarriedAndPressedItShrinksTheScalableObjectInViewAndLoosensIt) {
    // The flag is set directly, which stands in for picking the light up.
    im().smallLight = true;
    press(true);
    w.step();
    EXPECT_TRUE(beam());
    EXPECT_TRUE(sound());
    // One frame closes one share of the gap, so the expected scale depends on the number of frames
    // run.
    EXPECT_NEAR(scale("crate"), 0.92f, 1e-5f);
    w.step();
    EXPECT_NEAR(scale("crate"), 0.848f, 1e-5f);
    EXPECT_FALSE(w.get<Rigidbody>("crate")->isKinematic);
    // The body already there is reused and no second one is added.
    EXPECT_EQ(w.obj("crate")->getComponents<Rigidbody>().size(), 1u);

    // Released: the beam hides and the sound stops, the scale stays.
    press(false);
    w.step(3);
    EXPECT_FALSE(beam());
    EXPECT_FALSE(sound());
    EXPECT_NEAR(scale("crate"), 0.848f, 1e-5f);
}

TEST_F(Shrink, AnObjectWithoutABodyGetsExactlyOne) {
    // A yaw of 90 turns the view from +z to +x, where the wall stands.
    w.obj("player")->transform().setLocalEulerAngles({0, 90, 0});
    w.obj("wall")->setTag("Scalable");
    w.step();
    ASSERT_EQ(seen(), w.obj("wall"));
    im().smallLight = true;
    press(true);
    // Several frames are run so that a body added on each of them would show up in the count. The
    // scale goes 0.92, 0.848, 0.783, 0.725, which is below the 0.8 checked at the end.
    w.step(4);
    auto bodies = w.obj("wall")->getComponents<Rigidbody>();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_FALSE(bodies[0]->isKinematic);
    EXPECT_LT(scale("wall"), 0.8f);
}

TEST_F(Shrink, TheBeamShowsAtAnythingButOnlyScalableObjectsShrink) {
    // Only the tag changes. The crate stays in view, so the beam still has something to point at.
    w.obj("crate")->setTag("Untagged");
    im().smallLight = true;
    press(true);
    w.step(3);
    EXPECT_TRUE(beam());
    EXPECT_FLOAT_EQ(scale("crate"), 1);
}

TEST_F(Shrink, WithoutTheLightNothingShrinksAndTheBeamKeepsItsLastState) {
    im().smallLight = true;
    press(true);
    w.step();
    im().smallLight = false;  // dropped while the beam was on
    w.step();
    // The scale is read after a frame without the light, and from then on it must not move.
    const float after = scale("crate");
    // Releasing the button hides the beam only while the light is carried, so here both the beam
    // and the sound stay on.
    press(false);
    w.step(3);
    EXPECT_TRUE(beam());
    EXPECT_TRUE(sound());
    press(true);
    w.step(3);
    EXPECT_FLOAT_EQ(scale("crate"), after);
}

TEST_F(GadgetBench, TheObstacleAsksForTheShrinkLightForTwoSeconds) {
    load({seenBox("rock", "Untagged", at(0, 1, 3), {component("MakeObjectSmall", {{"WarningText", "#warning"}})}),
          object("warning", {component("Text")}, {{"active", false}})});
    auto* text = w.get<Text>("warning");
    w.step(3);  // looking at it without pressing: nothing
    EXPECT_FALSE(w.obj("warning")->activeSelf());

    press(true);
    w.step();
    // The button is down for a single frame, which shows that the warning runs on its own timer
    // and does not need the press to last.
    press(false);
    EXPECT_TRUE(w.obj("warning")->activeSelf());
    EXPECT_EQ(text->text, "Find Small Light");
    // The two waits bracket the two seconds: the warning is still there after 1.9 s and gone after
    // 2.1 s.
    w.stepSeconds(1.9f);
    EXPECT_TRUE(w.obj("warning")->activeSelf());
    w.stepSeconds(0.2f);
    EXPECT_FALSE(w.obj("warning")->activeSelf());
    EXPECT_EQ(text->text, "");
}

TEST_F(GadgetBench, TheObstacleIgnoresPressesAtOtherThings) {
    // The lamp at 3 m hides the rock at 6 m from the view ray. The rock is within the 10 m range,
    // so being covered is the only reason it gets no press.
    load({seenBox("rock", "Untagged", at(0, 1, 6), {component("MakeObjectSmall", {{"WarningText", "#warning"}})}),
          seenBox("lamp", "SmallLight", at(0, 1, 3)),
          object("warning", {component("Text")}, {{"active", false}})});
    press(true);
    w.step(3);
    EXPECT_FALSE(w.obj("warning")->activeSelf());
}

TEST_F(GadgetBench, InTheHoleThePlayersScaleFollowsTheDistanceToItsPoint) {
    // The hole's zone covers everything the test walks; its point is 20 m ahead.
    load({zoneBox("hole", at(0, 1, 20), 50, {component("MakeSmallObject", {{"smallTrans", "#point"}, {"player", "#player"}})}),
          object("point", Json::array(), {{"position", at(0, 1, 20)}})});
    struct Case {
        float distance, scale;
    };
    // The distances go down and up again, so the scale has to follow in both directions. At 6 m
    // and at 10 m the player has full size.
    for (const Case c : {Case{1.5f, 0.4f}, Case{0.3f, 0.1f}, Case{10, 1.0f}, Case{6, 1.0f}, Case{2.4f, 0.7f}}) {
        walkTo({0, 1, 20 - c.distance});
        EXPECT_NEAR(w.obj("player")->transform().localScale().x, c.scale, 1e-4f) << c.distance;
        EXPECT_NEAR(w.obj("player")->transform().localScale().y, c.scale, 1e-4f) << c.distance;
    }
    // Out of the zone the player keeps the last scale.
    walkTo({0, 1, 18.5f});
    // The zone reaches from z = -5 to z = 45, so z = -30 is well outside. The scale stays at the
    // 0.4 that belongs to 1.5 m and does not return to 1.
    walkTo({0, 1, -30});
    EXPECT_NEAR(w.obj("player")->transform().localScale().x, 0.4f, 1e-4f);
}

TEST_F(GadgetBench, TheTinyZoneAlternatesItsTargetEveryFrameAcrossStays) {
    load({zoneBox("tiny", at(0, 1, 20), 3, {component("MakeTiny", {{"minScale", at(0.1f, 0.1f, 0.1f)}, {"maxScale", at(2, 2, 2)}, {"time", 1}, {"scalableObj", "#thing"}})}),
          object("thing")});
    auto* tiny = w.get<MakeTiny>("tiny");
    auto scale = [&] { return w.obj("thing")->transform().localScale().x; };
    // The player is placed directly instead of with walkTo(), whose fixed number of frames would
    // let the scale flip an unknown number of times.
    w.obj("player")->transform().setPosition({0, 1, 20});
    // The entry may take a few frames to be reported, so the loop stops at the first frame that
    // has it. The first scaling, to 2, has already happened by then.
    for (int i = 0; i < 5 && !tiny->hasPEnt; ++i) w.step();
    ASSERT_TRUE(tiny->hasPEnt);
    EXPECT_FLOAT_EQ(scale(), 2);
    w.step();
    EXPECT_FLOAT_EQ(scale(), 0.1f);
    w.step();
    EXPECT_FLOAT_EQ(scale(), 2);

    // Leaving keeps the scale; the next stay goes on from where the last one stopped.
    walkTo({0, 1, 0});
    EXPECT_FALSE(tiny->hasPEnt);
    EXPECT_FLOAT_EQ(scale(), 2);
    // This flag remembers that the large scale was the last one reached. It outlives the stay, so
    // the next entry begins with the small scale, 0.1.
    EXPECT_TRUE(tiny->isScaledBiggered);
    w.obj("player")->transform().setPosition({0, 1, 20});
    for (int i = 0; i < 5 && !tiny->hasPEnt; ++i) w.step();
    EXPECT_FLOAT_EQ(scale(), 0.1f);
}
