// The staged figure walk (GoTowardsEnemy, ToNextPoint, DestroyZedrik) and the gate zone
// (OntriggerEnter), driven by the player's capsule walking into real trigger volumes.
#include <gtest/gtest.h>

#include "EnemyLevel.h"
#include "game/enemies/GoTowardsEnemy.h"
#include "runtime/anim/Animator.h"

using namespace lt;
using namespace lt::game;
using namespace lt::test;

namespace {

/// A walk whose 8 points lie at x = 10, 20, … 80, the figure at the origin, and one stage zone
/// with number `no` at z = 5; the player waits at z = -5.
std::vector<Json> walkLevel(int no, float time = 2) {
    std::vector<Json> objects{player({0, 1, -5}), object("figure", {component("Animator", {{"parameters", {"isMoving"}}})})};
    Json points = Json::array();
    for (int k = 0; k < 8; ++k) {
        // Point k is at x = 10 * (k + 1), and stage i sends the figure to points[i - 1], so stage
        // 3 means points[2] at x = 30.
        objects.push_back(point("p" + std::to_string(k), {10.0f * (k + 1), 0, 0}));
        points.push_back("#p" + std::to_string(k));
    }
    objects.push_back(object("walk", {component("GoTowardsEnemy", {{"points", points}, {"enemy", "#figure"}, {"time", time},
                                                                  {"deadbodyAnimator", ref("figure", "Animator")}})}));
    // The box reaches only from z = 4.5 to 5.5, so the player waiting at z = -5 triggers nothing
    // until a test moves them. Tests that set the stage directly leave the zone untouched.
    objects.push_back(object("zone", {component("BoxCollider", {{"isTrigger", true}, {"size", {3, 3, 1}}}), component("ToNextPoint", {{"no", no}})},
                             {{"layer", "Trigger"}, {"position", {0, 1, 5}}}));
    return objects;
}

Vec3 figureAt(World& w) { return w.obj("figure")->transform().position(); }

}  // namespace

TEST(StagedFigure, EachFrameTheFigureCoversTimeTimesTheFrameOfTheRemainingWay) {
    World w;
    ASSERT_TRUE(loads(w, walkLevel(0)));
    w.get<GoTowardsEnemy>("walk")->i = 2;
    w.step();
    EXPECT_NEAR(figureAt(w).x, 20 * (2.0f / 60), 1e-4f);  // towards points[1]
    w.step();
    // The second frame takes 2/60 of what is left, so the rest shrinks to 58/60 each time: 20 * (1
    // - 0.9344) = 1.311 m in all. A steady speed would give 1.333 m instead.
    EXPECT_NEAR(figureAt(w).x, 20 * (1 - (1 - 2.0f / 60) * (1 - 2.0f / 60)), 1e-4f);
}

TEST(StagedFigure, AStageZoneSetsItsStageOnceAndZonesOutsideOneToEightStopTheFigure) {
    struct Case {
        int no;
        float towards;  // x of the point glided to, 0 for none
    };
    for (const Case c : {Case{3, 30}, Case{0, 0}, Case{9, 0}}) {
        World w;
        ASSERT_TRUE(loads(w, walkLevel(c.no)));
        auto* walk = w.get<GoTowardsEnemy>("walk");
        // Stage 1 first sets the figure gliding towards x = 10, so that for 0 and 9 the zone has
        // to stop a figure in motion, not one that never started.
        walk->i = 1;
        w.step(10);
        const float before = figureAt(w).x;
        w.obj("player")->transform().setPosition({0, 1, 5});
        w.step(2);
        EXPECT_EQ(walk->i, c.no);
        EXPECT_EQ(w.obj("zone"), nullptr) << c.no;  // each zone works once
        w.step(10);
        // For 0 and 9 the comparison is exact, so the new stage has to take hold before the figure
        // moves again, even in the first frame after the player's jump.
        if (c.towards > 0) EXPECT_GT(figureAt(w).x, before + 1) << c.no;
        else EXPECT_EQ(figureAt(w).x, before) << c.no;
    }
}

TEST(StagedFigure, IsMovingIsUpdatedFromStageOneToStageSixOnly) {
    World w;
    ASSERT_TRUE(loads(w, walkLevel(0, 60)));  // time 60: the figure arrives within a frame
    auto* walk = w.get<GoTowardsEnemy>("walk");
    auto* anim = w.get<Animator>("figure");
    walk->i = 1;
    // The figure glides to points[i - 1] while the flag looks ahead to points[i]: at stage 1 it
    // rests at x = 10 with the next point at x = 20, so it still counts as moving.
    w.step(2);
    EXPECT_TRUE(walk->isMoving);
    EXPECT_TRUE(anim->GetBool("isMoving"));  // at points[0], 10 m short of points[1]
    walk->i = 8;  // a stage past the end of the points while the flag is set: the parameter stays
    w.step(2);
    EXPECT_TRUE(anim->GetBool("isMoving"));
    walk->i = 6;
    w.step();
    EXPECT_FALSE(walk->isMoving);
    walk->i = 5;
    w.step(2);
    EXPECT_TRUE(anim->GetBool("isMoving"));  // no longer updated
}

TEST(StagedFigure, StageSevenRemovesTheFigureAndTheWalkOneSecondLaterAndStageEightGlidesUntilThen) {
    World w;
    std::vector<Json> objects = walkLevel(0);
    objects.push_back(object("zedrik"));
    objects.push_back(object("remover", {component("DestroyZedrik", {{"zedrik", "#zedrik"}})}));
    ASSERT_TRUE(loads(w, objects));
    auto* walk = w.get<GoTowardsEnemy>("walk");
    walk->i = 7;
    w.stepSeconds(0.5f);
    // Switching to stage 8 halfway through must not cancel the removal begun at stage 7: at 0.9 s
    // everything is still there, at 1.05 s it is gone.
    walk->i = 8;
    const float before = figureAt(w).x;
    w.stepSeconds(0.4f);
    EXPECT_GT(figureAt(w).x, before);  // towards points[7] at x = 80
    ASSERT_TRUE(w.obj("figure") && w.obj("walk") && w.obj("zedrik") && w.obj("remover"));
    w.stepSeconds(0.15f);
    EXPECT_FALSE(w.obj("figure"));
    EXPECT_FALSE(w.obj("walk"));
    EXPECT_FALSE(w.obj("zedrik"));
    EXPECT_FALSE(w.obj("remover"));
}

TEST(StagedFigure, TheTemplatesFigureComesCloserStageByStageAndIsGoneAfterStageSeven) {
    World w;
    ASSERT_TRUE(loads(w, {floor(), player({0, 1, -5}), object("walk", Json::array(), {{"template", "StagedFigure"}})}));
    auto* walk = w.get<GoTowardsEnemy>("walk/walk");
    Transform& p = w.obj("player")->transform();
    for (int stage = 1; stage <= 6; ++stage) {
        // Putting the player at z = 2 * stage brings them into that stage's zone, and the 3 s let
        // the figure close to within 5 cm of points[stage - 1].
        p.setPosition({0, 1, 2.0f * stage});
        w.stepSeconds(3);
        EXPECT_EQ(walk->i, stage);
        EXPECT_FALSE(w.obj("walk/stage" + std::to_string(stage))) << stage;
        const Vec3 target = walk->points[static_cast<size_t>(stage - 1)]->transform().position();
        EXPECT_LT(glm::distance(w.obj("walk/figure")->transform().position(), target), 0.05f) << stage;
    }
    EXPECT_EQ(audio(w).playCount("door_creak"), 2);  // stages 1 and 4
    p.setPosition({0, 1, 14});
    w.stepSeconds(1.2f);
    EXPECT_EQ(audio(w).playCount("door_creak"), 3);
    EXPECT_FALSE(w.obj("walk/figure"));
    EXPECT_FALSE(w.obj("walk/walk"));
    EXPECT_FALSE(w.obj("walk/zedrik"));
}

namespace {

std::vector<Json> gateLevel() {
    return {floor(), player({0, 1, -10}), object("gateArea", Json::array(), {{"template", "GateZone"}})};
}

}  // namespace

TEST(GateZone, ShowsTheMessageOpensTheGateTwoSecondsLaterAndGoesThreeSecondsAfterThat) {
    World w;
    ASSERT_TRUE(loads(w, gateLevel()));
    Transform& p = w.obj("player")->transform();
    auto* gate = w.get<Animator>("gateArea/gate");
    p.setPosition({0, 1, -3});
    w.step(2);
    EXPECT_TRUE(w.obj("gateArea/message")->activeSelf());
    w.stepSeconds(0.5f);
    p.setPosition({0, 1, -10});
    w.step(2);
    EXPECT_FALSE(w.obj("gateArea/message")->activeSelf());  // leaving hides it at once
    // Leaving does not cancel the wait. Two frames, 0.5 s, two frames and 1.3 s come to about 1.87
    // s since the entry, still short of the 2 s; the next 0.25 s lead to about 2.12 s.
    w.stepSeconds(1.3f);
    EXPECT_FALSE(gate->GetBool("Gate1Open"));
    w.stepSeconds(0.25f);
    EXPECT_TRUE(gate->GetBool("Gate1Open"));
    EXPECT_TRUE(gate->GetBool("Gate2Open"));
    w.step();
    ASSERT_EQ(audio(w).playCount("gate"), 1);
    EXPECT_EQ(w.obj("gateArea/gateSound")->transform().position(), w.obj("gateArea/zone")->transform().position());
    // This reaches about 4.93 s after the entry, and the 0.3 s below about 5.23 s, on either side
    // of the 2 + 3 s at which the zone goes.
    w.stepSeconds(2.8f);
    EXPECT_TRUE(w.obj("gateArea/zone"));
    w.stepSeconds(0.3f);
    EXPECT_FALSE(w.obj("gateArea/zone"));
}

TEST(GateZone, ReenteringStartsASecondWaitThatStopsWhenTheZoneGoes) {
    World w;
    ASSERT_TRUE(loads(w, gateLevel()));
    Transform& p = w.obj("player")->transform();
    p.setPosition({0, 1, -3});
    w.stepSeconds(0.5f);
    p.setPosition({0, 1, -10});
    w.stepSeconds(0.5f);
    p.setPosition({0, 1, -3});
    w.step(2);
    EXPECT_TRUE(w.obj("gateArea/message")->activeSelf());
    // The first wait hides the message at its end even though the player is standing in the zone
    // again; the second entry, 1 s after the first, runs a wait of its own.
    w.stepSeconds(1.2f);  // the first wait ends at 2 s
    EXPECT_FALSE(w.obj("gateArea/message")->activeSelf());
    w.stepSeconds(1.0f);  // the second at 3 s: the gate sound again
    EXPECT_EQ(audio(w).playCount("gate"), 2);
    w.stepSeconds(2.0f);
    EXPECT_FALSE(w.obj("gateArea/zone"));
    // The zone went at 5 s, counted from the first entry. Running on to about 7.2 s shows that
    // nothing left over from the second wait sounds the gate again.
    w.stepSeconds(2.0f);
    EXPECT_EQ(audio(w).playCount("gate"), 2);
}
