// Yorbcakes and the one-shot zones of CollectMemes on a small bench: a player whose view ray looks
// along +z, the collect button, the objective list and the cake counter.
#include <gtest/gtest.h>

#include "game/GameLevel.h"
#include "game/interaction/CollectButton.h"
#include "game/puzzles/CollectMemes.h"
#include "game/puzzles/CollectMemesManager.h"
#include "runtime/ui/Graphic.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;
using test::component;
using test::Json;
using test::object;

namespace {

Json at(float x, float y, float z) { return Json::array({x, y, z}); }

Json cake(const std::string& id, int number, float z, bool announces) {
    return object(id,
                  {component("BoxCollider"),
                   component("CollectMemes", {{"triggerType", "rayCast"}, {"YorbNo", number}, {"isObjectiveOn", announces}})},
                  {{"layer", "Interactable"}, {"position", at(0, 1, z)}, {"scale", at(0.4f, 0.4f, 0.4f)}});
}

struct Cakes : ::testing::Test {
    World w;
    void load(std::vector<Json> extra, int collected = 0) {
        std::vector<Json> objs = test::objectiveList();
        objs.push_back(object("player",
                              {component("CharacterController", {{"height", 1.8}, {"radius", 0.4}}),
                               component("RaycastObject", {{"PlayerCamera", test::ref("cam", "Camera")}, {"rayRange", 10}, {"rayCastLayer", {"Interactable"}}})},
                              {{"tag", "Player"}, {"layer", "PlayerBody"}, {"position", at(0, 0.9f, 0)},
                               {"children", {object("cam", {component("Camera")}, {{"position", at(0, 0.1f, 0)}})}}}));
        objs.push_back(object("cb", {component("CollectButton")}));
        objs.push_back(object("counter", {component("Text")}));
        objs.push_back(object("cakes", {component("CollectMemesManager", {{"memeNumber", collected}, {"memeNumberText", test::ref("counter", "Text")},
                                                                          {"YorbNoS", Json::array({0, 0, 0})}})}));
        for (auto& o : extra) objs.push_back(std::move(o));
        ASSERT_TRUE(w.load(test::level(objs)));
        w.step();
    }
    void holdCollect(bool on) { w.get<CollectButton>("cb")->isCollectBtnPressed = on; }
    CollectMemesManager& manager() { return *w.get<CollectMemesManager>("cakes"); }
};

}  // namespace

TEST_F(Cakes, AHeldButtonCountsEachCakeInViewOnceAndTheCountStopsAtTen) {
    // Three cakes in one line of sight: the nearest goes first, then the view ray finds the next one.
    load({cake("near", 4, 3, false), cake("mid", 7, 5, true), cake("far", 9, 7, false)}, 8);
    holdCollect(true);
    w.step(6);  // the near cake is vanishing: the held frames do not count it again
    EXPECT_EQ(manager().memeNumber, 9);
    EXPECT_NE(w.obj("near"), nullptr);
    w.stepSeconds(1);
    for (const char* id : {"near", "mid", "far"}) EXPECT_EQ(w.obj(id), nullptr) << id;
    EXPECT_EQ(manager().memeNumber, 10);  // the third cake is taken, the count stays at ten
    EXPECT_EQ(manager().YorbNoS.size(), 11u);  // the short slot array grew to hold every cake
    for (int n : {4, 7, 9}) EXPECT_EQ(manager().YorbNoS[n], n);
    EXPECT_EQ(w.get<Text>("counter")->text, "10");
    EXPECT_TRUE(w.obj("cross0")->activeSelf());    // ten cakes cross off the cake objective
    EXPECT_TRUE(w.obj("announce")->activeSelf());  // the middle cake announced it
}

TEST_F(Cakes, ACakeOutOfViewOrWithoutTheButtonStays) {
    load({cake("cake", 2, 3, true)});
    w.step(5);  // in view, button up
    holdCollect(true);
    w.obj("player")->transform().setLocalEulerAngles({0, 90, 0});  // button down, looking away
    w.stepSeconds(0.5f);
    EXPECT_NE(w.obj("cake"), nullptr);
    EXPECT_EQ(manager().memeNumber, 0);
    EXPECT_FALSE(w.obj("announce")->activeSelf());
}

TEST_F(Cakes, AOneShotZoneSwitchesItsObjectsForThePlayerOnlyAndCountsNothing) {
    load({object("shown", Json::array(), {{"active", false}}), object("hidden"),
          object("crate", {component("BoxCollider", {{"size", at(0.5f, 0.5f, 0.5f)}}), component("Rigidbody", {{"isKinematic", true}})},
                 {{"position", at(10, 1, 0)}}),
          object("zone",
                 {component("BoxCollider", {{"isTrigger", true}, {"size", at(2, 2, 2)}}),
                  component("CollectMemes", {{"triggerType", "triggerEnter"}, {"turnOnObj", {"#shown"}}, {"turnOffObj", {"#hidden"}}})},
                 {{"layer", "Trigger"}, {"position", at(10, 1, 10)}})});
    w.obj("crate")->transform().setPosition({10, 1, 10});  // something else walks in
    w.stepSeconds(0.5f);
    EXPECT_NE(w.obj("zone"), nullptr);
    EXPECT_FALSE(w.obj("shown")->activeSelf());

    w.obj("player")->transform().setPosition({10, 1, 10});
    w.step(3);
    EXPECT_TRUE(w.obj("shown")->activeSelf());
    EXPECT_FALSE(w.obj("hidden")->activeSelf());
    w.stepSeconds(0.3f);
    EXPECT_EQ(w.obj("zone"), nullptr);
    EXPECT_EQ(manager().memeNumber, 0);
}

TEST_F(Cakes, SlotsOutsideOneToTenAreNeverWritten) {
    load({});
    for (int number : {-1, 11, 1000, 10}) manager().recordCake(number);
    ASSERT_EQ(manager().YorbNoS.size(), 11u);
    for (int n = 0; n < 10; ++n) EXPECT_EQ(manager().YorbNoS[n], 0) << n;
    EXPECT_EQ(manager().YorbNoS[10], 10);
}
