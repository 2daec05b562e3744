// The pizza round and the food store, with the player walking into real trigger zones.
#include <set>

#include <gtest/gtest.h>

#include "game/GameLevel.h"
#include "game/bicycle/Delivery.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/render/MeshRenderer.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using namespace lt::test;

namespace {

// Exercises the pizza shop and the food store by placing the player inside trigger zones and
// letting physics report the contact. deliveryLevel builds the scene, the Delivery fixture loads
// it before each of its tests, and visit() carries the player into a zone and out again. A pizza
// round goes in order: choose a house, take a pizza, step, then visit the house. The food goes
// from the store's spawn point into the player's hands and on to a numbered point. Results are
// read from component flags, markers, notes and log lines.
Json at(float x, float y, float z) { return Json::array({x, y, z}); }

// The houses start grey, with a green channel of about 0.5, so a channel of exactly 1 in green()
// shows that the shop has applied this material.
const Json kGreen = {{"_Color", "#00ff00"}};

// The components come by value, so adding the trigger box leaves the caller's array as it was. The
// box reaches 1 m from its centre, far less than the 20 m between neighbouring zones, so the
// player is never in two at once.
Json zone(const std::string& id, Vec3 p, Json components = Json::array()) {
    components.push_back(component("BoxCollider", {{"isTrigger", true}, {"size", {2, 2, 2}}}));
    return object(id, components, {{"position", at(p.x, p.y, p.z)}});
}

// House 0 is at x = 20 and house 2 at x = 60. The food points lie on the negative side of x, so
// visiting a house never touches one of them.
Vec3 houseAt(int i) { return {20.0f * static_cast<float>(i + 1), 1, 0}; }

/// The player at the origin; the shop with three houses "house0".."house2" (grey, 20 m apart along x), a
/// hidden pizza, the counter point and its note "pizzaNote"; the food store putting its food out at
/// (0, 1, 30), with its note "foodNote" and delivery points "point0".."point2" at (-20·(n+1), 1, 0),
/// each with a hidden marker "mark0".."mark2".
std::vector<Json> deliveryLevel(Json storeFields = Json::object()) {
    std::vector<Json> objs = {
        object("player", {component("CharacterController")}, {{"tag", "Player"}, {"position", at(0, 1, -10)}}),
        object("pizza", {component("BoxCollider", {{"size", {0.4, 0.05, 0.4}}})}, {{"tag", "Pizza"}, {"active", false}}),
        object("counter", Json::array(), {{"position", at(0, 1.2f, 5)}, {"rotation", at(0, 45, 0)}}),
        object("floor", {component("BoxCollider", {{"size", {200, 1, 200}}})}, {{"position", at(0, -0.5f, 0)}}),
        object("food", {component("PickupFood", {{"foodName", "Burger"}}), component("BoxCollider", {{"isTrigger", true}})}, {{"tag", "Food"}, {"active", false}}),
        object("spawn", Json::array(), {{"position", at(0, 1, 30)}}),
        object("manager", {component("DelieveryManager")}),
        object("pizzaNote", Json::array(), {{"active", false}}),
        object("foodNote", Json::array(), {{"active", false}}),
    };
    Json houses = Json::array();
    for (int i = 0; i < 3; ++i) {
        const std::string id = "house" + std::to_string(i);
        objs.push_back(zone(id, houseAt(i), {component("MeshRenderer", {{"mesh", "cube"}, {"material", {{"_Color", "#808080"}}}})}));
        houses.push_back("#" + id);
        objs.push_back(zone("point" + std::to_string(i), {-20.0f * static_cast<float>(i + 1), 1, 0},
                            {component("DelievaryPoint", {{"delieveryNo", i}, {"marker", "#mark" + std::to_string(i)}})}));
        objs.push_back(object("mark" + std::to_string(i), Json::array(), {{"active", false}}));
    }
    objs.push_back(object("shop", {component("PizzaShop", {{"pizza", "#pizza"}, {"ShopPizzaPos", "#counter"}, {"pizzaDeliveryPoint", houses}, {"matGreen", kGreen},
                                                         {"deliveredNote", "#pizzaNote"}})}));
    Json store = {{"objects", {"#food"}}, {"isFoodDeliever", {false, false, false}}, {"instTransform", "#spawn"}, {"deliveredNote", "#foodNote"}};
    // Replaces whole values by key: a shorter isFoodDeliever list takes the place of the three
    // flags and is not merged into them.
    store.update(storeFields);
    objs.push_back(object("store", {component("Store", store)}));
    return objs;
}

struct Delivery : ::testing::Test {
    World w;
    void load(Json storeFields = Json::object()) {
        std::vector<LevelError> errors;
        // ASSERT_TRUE returns from the function it is in, which is why load() returns void. The
        // error text is built only when loading has failed.
        ASSERT_TRUE(w.load(level(deliveryLevel(storeFields)), &errors)) << errors[0].str();
        // Lets the components start, so the store has already put its food out when a test body
        // begins.
        w.step();
    }
    void SetUp() override { load(); }
    PizzaShop& shop() { return *w.get<PizzaShop>("shop"); }
    game::Store& store() { return *w.get<game::Store>("store"); }
    // Three frames give physics time to notice the overlap before the player is moved away. Going
    // back to the start, outside all zones, makes the next visit a new entry even at the same
    // place.
    void visit(Vec3 p) {
        w.obj("player")->transform().setPosition(p);
        w.step(3);
        w.obj("player")->transform().setPosition({0, 1, -10});
        w.step(3);
    }
    void visitHouse(int i) { visit(houseAt(i)); }
    // Finds the house by object identity and gives -1 when none is chosen. The shop remembers just
    // the latest choice, so a test with two marked houses must note the first before asking for
    // the second.
    int markedHouse() {
        for (int i = 0; i < 3; ++i)
            if (shop().currentDeliveryPoint.get() == w.obj("house" + std::to_string(i))) return i;
        return -1;
    }
    // The level gives no house this component. The shop adds it on choosing a house and takes it
    // away after a delivery, so its presence means the house is a drop-off.
    bool zoneOn(int i) { return w.get<DelieveryHouse>("house" + std::to_string(i)) != nullptr; }
    bool green(int i) { return w.get<MeshRenderer>("house" + std::to_string(i))->sharedMaterial->color().g == 1; }
    bool marked(int i) { return w.get<MeshRenderer>("house" + std::to_string(i))->enabled(); }
    bool shown(const char* id) { return w.obj(id)->activeSelf(); }
    // The search by tag passes over inactive objects, so the hidden pizza the shop copies from is
    // not counted.
    std::vector<GameObject*> pizzasOut() {
        std::vector<GameObject*> out;
        for (GameObject* o : w.scene().findGameObjectsWithTag("Pizza")) out.push_back(o);
        return out;
    }
};

}  // namespace

TEST_F(Delivery, APizzaTakenToTheMarkedHouseCountsAndTheHouseStopsBeingADropOff) {
    EXPECT_TRUE(shop().isPizzaDelievered);
    ASSERT_EQ(shop().deliveryPoint.size(), 3u);
    // The level starts with all three markers visible, so they are hidden here to show that
    // choosing a house turns on that one alone.
    for (int i = 0; i < 3; ++i) w.get<MeshRenderer>("house" + std::to_string(i))->setEnabled(false);

    shop().DelievaryPoint();
    const int h = markedHouse();
    ASSERT_GE(h, 0);
    EXPECT_TRUE(w.log().contains("Current delievery Point is "));
    EXPECT_TRUE(zoneOn(h));
    EXPECT_TRUE(green(h));
    EXPECT_EQ(shop().deliveryPoint.size(), 2u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(marked(i), i == h) << "the chosen house's marker shows, kept out of sight until then";

    visitHouse(h);  // no pizza out: nothing
    EXPECT_TRUE(zoneOn(h));
    EXPECT_FALSE(shop().isPizzaDelieveredOnDeliveryPoint);

    // This only records the request. The pizza appears in the next step, which also clears
    // isPizzaTaken and marks the delivery as open.
    shop().TakePizza();
    w.step();
    EXPECT_FALSE(shop().isPizzaTaken);
    EXPECT_FALSE(shop().isPizzaDelievered);
    auto out = pizzasOut();
    ASSERT_EQ(out.size(), 1u);
    // The tolerance leaves room for the little the pizza may already have fallen in that step.
    EXPECT_NEAR(glm::distance(out[0]->transform().position(), Vec3{0, 1.2f, 5}), 0, 0.05f);
    EXPECT_NE(out[0]->getComponent<Rigidbody>(), nullptr);
    w.stepSeconds(1);
    // The floor's top is at y = 0 and a free fall from 1.2 m takes about half a second, so after
    // one second the pizza is down.
    EXPECT_LT(out[0]->transform().position().y, 0.5f) << "its own body lets it fall";

    EXPECT_FALSE(shown("pizzaNote"));
    visitHouse(h);  // the player's arrival counts; the pizza stays at the shop
    EXPECT_TRUE(shop().isPizzaDelievered);
    EXPECT_FALSE(shop().isPizzaDelieveredOnDeliveryPoint);
    EXPECT_FALSE(zoneOn(h));
    EXPECT_TRUE(green(h));
    EXPECT_FALSE(marked(h)) << "its marker goes with its zone";
    EXPECT_TRUE(shown("pizzaNote")) << "the delivery shows on the screen";
    // The visit has already used up some of the note's time, so waiting the full time again is
    // enough.
    w.stepSeconds(kDeliveredNoteSeconds);
    EXPECT_FALSE(shown("pizzaNote"));

    // A second request puts out a second pizza; one while a pizza is out does nothing.
    shop().TakePizza();
    w.step();
    shop().TakePizza();
    w.step();
    // The delivered pizza is never removed, so it is counted along with the new one.
    EXPECT_EQ(pizzasOut().size(), 2u);
    EXPECT_TRUE(shop().isPizzaTaken);  // kept until the pizza out is delivered
}

TEST_F(Delivery, TwoMarkedHousesEitherCountsAndOnlyTheLastChosenLosesItsZone) {
    shop().DelievaryPoint();
    const int first = markedHouse();
    // A second choice without a delivery in between leaves the first house marked as well; only
    // the shop's current point moves on.
    shop().DelievaryPoint();
    const int last = markedHouse();
    ASSERT_NE(first, last);
    shop().TakePizza();
    w.step();
    // Arriving at the first house completes the delivery, but the shop closes its current point,
    // the last chosen house, and not the one visited.
    visitHouse(first);
    EXPECT_TRUE(shop().isPizzaDelievered);
    EXPECT_TRUE(zoneOn(first));
    EXPECT_TRUE(green(first));
    EXPECT_TRUE(marked(first)) << "still a drop-off, still shown";
    EXPECT_FALSE(zoneOn(last));
    EXPECT_TRUE(green(last));
    EXPECT_FALSE(marked(last));
}

TEST_F(Delivery, EachHouseIsChosenOnceAndAnEmptyListIsIgnored) {
    // A set, because the order in which the houses come up does not matter, only that none comes
    // up twice.
    std::set<int> chosen;
    for (int i = 0; i < 3; ++i) {
        shop().DelievaryPoint();
        chosen.insert(markedHouse());
    }
    EXPECT_EQ(chosen, (std::set<int>{0, 1, 2}));
    EXPECT_TRUE(shop().deliveryPoint.empty());
    const int last = markedHouse();
    // With no house left to choose, the call must leave the current point as it is and log
    // nothing.
    shop().DelievaryPoint();
    EXPECT_EQ(markedHouse(), last);
    int announced = 0;
    // rfind with position 0 matches only at the start of the line, and the comparison adds 1 or 0
    // to the count.
    for (const std::string& line : w.log().lines()) announced += line.rfind("Current delievery Point is ", 0) == 0;
    EXPECT_EQ(announced, 3);
}

TEST_F(Delivery, TheStorePutsOneItemOutAndThePlayerCarryingItServesAPointOnce) {
    auto foods = w.scene().findGameObjectsWithTag("Food");
    ASSERT_EQ(foods.size(), 1u);
    EXPECT_NEAR(glm::distance(foods[0]->transform().position(), Vec3{0, 1, 30}), 0, 1e-4f);
    EXPECT_TRUE(store().isFoodGenerated);
    w.step(3);
    EXPECT_EQ(w.scene().findGameObjectsWithTag("Food").size(), 1u);

    visit({-20, 1, 0});  // point 0 without the food: walking past is no delivery
    EXPECT_FALSE(store().isFoodDeliever[0].value);
    EXPECT_EQ(w.log().count("Food Delievered"), 0);
    for (const char* mark : {"mark0", "mark1", "mark2"}) EXPECT_FALSE(shown(mark)) << "no food, no drop points shown";

    visit({0, 1, 30});
    EXPECT_TRUE(store().isFoodCollected);
    EXPECT_EQ(w.log().count("store.isFoodCollected"), 1);
    EXPECT_TRUE(w.scene().findGameObjectsWithTag("Food").empty());
    for (const char* mark : {"mark0", "mark1", "mark2"}) EXPECT_TRUE(shown(mark)) << "the food in hand shows where it may go";

    // A delivery uses up the food in hand: the served flag is set for this point alone and all
    // markers go out.
    visit({-40, 1, 0});  // point 1
    EXPECT_TRUE(store().isFoodDeliever[1].value);
    EXPECT_FALSE(store().isFoodDeliever[0].value);
    EXPECT_FALSE(store().isFoodCollected);
    EXPECT_EQ(w.log().count("Food Delievered"), 1);
    EXPECT_TRUE(shown("foodNote"));
    for (const char* mark : {"mark0", "mark1", "mark2"}) EXPECT_FALSE(shown(mark));
    w.stepSeconds(kDeliveredNoteSeconds);
    EXPECT_FALSE(shown("foodNote"));

    store().isFoodCollected = true;  // food again (from elsewhere): a served point still ignores it
    visit({-40, 1, 0});
    EXPECT_EQ(w.log().count("Food Delievered"), 1);
    EXPECT_FALSE(shown("mark1"));
    EXPECT_TRUE(shown("mark2"));
    EXPECT_TRUE(w.scene().findGameObjectsWithTag("Food").empty()) << "at most one item ever";
}

TEST(DeliveryStore, OnlyTheFirstServedFlagDecidesWhetherTheItemIsPutOut) {
    // A true first flag means no item, as in {true, false}. With {false, true} or an empty list
    // one item is put out.
    struct Case {
        Json served;
        size_t items;
    };
    for (const Case& c : {Case{{true, false}, 0}, Case{{false, true}, 1}, Case{Json::array(), 1}}) {
        // A new world for each case, because the store decides about its item when the level
        // starts.
        World w;
        auto objs = deliveryLevel({{"isFoodDeliever", c.served}});
        ASSERT_TRUE(w.load(level(objs)));
        w.step(2);
        EXPECT_EQ(w.scene().findGameObjectsWithTag("Food").size(), c.items) << c.served.dump();
        // The flag is set in all three cases, so it tells that the decision was made, not that an
        // item exists.
        EXPECT_TRUE(w.get<game::Store>("store")->isFoodGenerated);
    }
}

TEST_F(Delivery, APointNumberedBeyondTheStoresListServesNobody) {
    // The list has entries 0 to 2, so 7 must be turned down before it is used as an index. Point 2
    // lies at x = -20 · 3 = -60, where the visit goes.
    w.get<DelievaryPoint>("point2")->delieveryNo = 7;
    store().isFoodCollected = true;
    visit({-60, 1, 0});
    EXPECT_EQ(w.log().count("Food Delievered"), 0);
    // The list must not grow to make room for the number.
    EXPECT_EQ(store().isFoodDeliever.size(), 3u);
}
