// The bicycle and delivery templates dropped into a level, each played along its main path.
#include <gtest/gtest.h>

#include "game/GameLevel.h"
#include "game/bicycle/Bicycle.h"
#include "game/bicycle/Delivery.h"
#include "game/bicycle/Riding.h"
#include "runtime/input/Input.h"
#include "runtime/audio/Audio.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/ui/Graphic.h"
#include "support/Touch.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using namespace lt::test;

namespace {

Json at(float x, float y, float z) { return Json::array({x, y, z}); }

/// The Bicycle template at the origin, its manager getting the level's player on and off (with
/// `manager`'s further fields).
Json bicycle(Json manager = Json::object()) {
    // Written after the caller's fields are in, so this value replaces a "player" entry the caller
    // may have passed. It points at the object with id "player", which Town::load adds to the
    // level.
    manager["player"] = "#/player";
    // The override is keyed by the child's id inside the template, the same id the tests look up
    // as "bicycle/manager". Its fields go to that child's InputManager.
    return {{"id", "bicycle"}, {"template", "Bicycle"}, {"position", at(0, 0, 0)},
            {"overrides", {{"manager", {{"components", {component("InputManager", manager)}}}}}}};
}

// Fixture with one World per test. Call load first: the other helpers need the running engine, and
// walkTo needs the "player" object that load adds.
struct Town : ::testing::Test {
    World w;
    // Takes the list by value because it appends the ground and the player. An ASSERT in a helper
    // leaves only the helper, so after a failed load the calling test still runs on. The message
    // with errors[0] is built only on failure.
    void load(std::vector<Json> objs) {
        // The box is 1 m high and centred at y = -0.5, which puts its top at y = 0. It reaches 200
        // m each way, so ten seconds of riding at about 9 m/s stay on it.
        objs.push_back(object("ground", {component("BoxCollider", {{"size", {400, 1, 400}}})}, {{"layer", "Ground"}, {"position", at(0, -0.5f, 0)}}));
        objs.push_back(object("player", {component("CharacterController")}, {{"tag", "Player"}, {"position", at(0, 1.1f, -10)}}));
        std::vector<LevelError> errors;
        ASSERT_TRUE(w.load(level(objs), &errors)) << errors[0].str();
        // One frame runs before the test body, so what the templates do at their start has
        // happened: the pizza test expects its first pizza right after load.
        w.step();
    }
    // Only queues the change. Nothing here advances the world, so the caller has to step before
    // the key has an effect.
    void key(const char* name, bool down) { w.engine().service<Input>()->queueKey(name, down); }
    /// A key pressed for one frame.
    void tapKey(const char* name) {
        // The world advances exactly one frame, with the key down. The release is queued
        // afterwards and waits for the caller's next step, so two taps need a step between them.
        key(name, true);
        w.step();
        key(name, false);
    }
    void holdKey(const char* name, float seconds) {
        // As in tapKey, the release is still queued on return and takes effect with the next step.
        key(name, true);
        w.stepSeconds(seconds);
        key(name, false);
    }
    /// E: on or off the bicycle, and the 0.6 s that takes.
    void toggleRide() {
        tapKey("E");
        w.stepSeconds(0.6f);
    }
    void walkTo(Vec3 p) {
        // The player is set down at the point rather than moved along a path, so nothing on the
        // way matters. The three steps give trigger zones time to notice the new place.
        w.obj("player")->transform().setPosition(p);
        w.step(3);
    }
};

}  // namespace

TEST_F(Town, GetOnTheBicycleRideItAndGetOffBesideIt) {
    // The hud is listed in enableObj: it is expected to be hidden during the ride and shown again
    // after getting off.
    load({bicycle({{"enableObj", {"#/hud"}}}), object("hud")});
    w.stepSeconds(0.5f);  // the bicycle settles on its wheels
    walkTo({0, 1.1f, 0.5f});
    // E works only while this flag is set, so the test stops here if the player was not noticed
    // beside the bicycle.
    ASSERT_TRUE(w.get<InputManager>("bicycle/manager")->isPlayerEntered);
    toggleRide();
    EXPECT_TRUE(w.get<InputManager>("bicycle/manager")->playerOnBike);
    EXPECT_FALSE(w.obj("player")->activeSelf());
    EXPECT_FALSE(w.obj("hud")->activeSelf());
    EXPECT_TRUE(w.obj("bicycle/ridingCam")->activeSelf());

    // A copy, so it keeps the starting point. The Transform fetched after the ride is a reference
    // and goes on following the bicycle.
    const Vec3 start = w.obj("bicycle/bike")->transform().position();
    holdKey("W", 3);
    const Transform& bike = w.obj("bicycle/bike")->transform();
    // Three metres in three seconds is a loose lower bound: an average of 1 m/s from a standing
    // start is enough.
    EXPECT_GT(glm::distance(bike.position(), start), 3) << "pedalled away";
    EXPECT_GT(bike.up().y, 0.9f) << "upright";
    const Transform& cam = w.obj("bicycle/ridingCam")->transform();
    // The wanted place is 2 up and 4 back in the bicycle's own space, so it turns with the
    // bicycle. The 2.5 m of slack leaves room for a camera that trails behind.
    EXPECT_LT(glm::distance(cam.position(), bike.transformPoint({0, 2, -4})), 2.5f) << "the riding camera keeps up";

    holdKey("Space", 4);  // brake to a stop, then get off
    // Multiplying by (1, 0, 1) drops the vertical part, so a wheel still bouncing on its
    // suspension does not count as movement.
    EXPECT_LT(glm::length(w.get<Rigidbody>("bicycle/bike")->velocity() * Vec3(1, 0, 1)), 1);
    // A bare tap instead of toggleRide: the player's place is compared with getOff one frame after
    // the key, and the flags are checked only once the 0.6 s are over.
    tapKey("E");
    EXPECT_LT(glm::distance(w.obj("player")->transform().position(), w.obj("bicycle/getOff")->transform().position()), 0.1f);
    w.stepSeconds(0.6f);
    EXPECT_FALSE(w.get<InputManager>("bicycle/manager")->playerOnBike);
    EXPECT_TRUE(w.obj("player")->activeSelf());
    EXPECT_TRUE(w.obj("hud")->activeSelf());
    EXPECT_FALSE(w.obj("bicycle/ridingCam")->activeSelf());
    EXPECT_FALSE(w.get<Bicycle>("bicycle/bike")->enabled());

    // Put down outside the bicycle's zone: E does nothing until the player walks back in.
    w.step(3);
    // The flag was set when the player got on, so it has to be cleared once they stand outside the
    // zone; otherwise the next E would put them back on.
    EXPECT_FALSE(w.get<InputManager>("bicycle/manager")->isPlayerEntered);
    toggleRide();
    EXPECT_FALSE(w.get<InputManager>("bicycle/manager")->playerOnBike);
    EXPECT_TRUE(w.obj("player")->activeSelf());
    // The bicycle is no longer at the origin after the ride, so the spot beside it is worked out
    // from where it stands now.
    walkTo(w.obj("bicycle/bike")->transform().position() + Vec3(0, 0.35f, 0.5f));
    toggleRide();
    EXPECT_TRUE(w.get<InputManager>("bicycle/manager")->playerOnBike);
}

TEST_F(Town, TheBicyclePedalledDownALongRoadTopsOutAtNineMetresASecond) {
    load({bicycle()});
    w.stepSeconds(0.5f);
    walkTo({0, 1.1f, 0.5f});
    toggleRide();
    ASSERT_TRUE(w.get<InputManager>("bicycle/manager")->playerOnBike);
    // The key is never released, so the loop below is 20 × 0.5 s = 10 s of unbroken pedalling.
    key("W", true);
    float fastest = 0;
    for (int i = 0; i < 20; ++i) {
        w.stepSeconds(0.5f);
        // Keeps the highest of the half-second samples, so a drop in speed late in the run cannot
        // hide the peak. This is the full length of the velocity, its vertical part included.
        fastest = std::max(fastest, glm::length(w.get<Rigidbody>("bicycle/bike")->velocity()));
    }
    // The two bounds work together: the first shows that the bicycle gets close to its limit, the
    // second that it does not pass nine by more than 0.3 m/s.
    EXPECT_GT(fastest, 8.0f);
    EXPECT_LT(fastest, 9.3f);
}

TEST_F(Town, ThePizzaShopPutsAPizzaOutAndTheMarkedHouseTakesTheDelivery) {
    load({{{"id", "shop"}, {"template", "PizzaShop"}, {"position", at(0, 0, 10)}}});
    auto& shop = *w.get<PizzaShop>("shop");
    // The flag is false while a pizza is waiting to be delivered and turns true at the house, so
    // false here goes with the one "Pizza" object in the scene.
    EXPECT_FALSE(shop.isPizzaDelievered) << "the first pizza is out at once";
    EXPECT_EQ(w.scene().findGameObjectsWithTag("Pizza").size(), 1u);

    for (const char* id : {"shop/house0", "shop/house1", "shop/house2"}) EXPECT_FALSE(w.get<MeshRenderer>(id)->enabled()) << "no beacon yet";
    // Called directly instead of walking the player to the pizza. It picks the house, and any of
    // the three may come up, so the test asks the shop which one it was.
    shop.DelievaryPoint();
    GameObject* house = shop.currentDeliveryPoint.get();
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->getComponent<MeshRenderer>()->sharedMaterial, shop.matGreen);
    EXPECT_TRUE(house->getComponent<MeshRenderer>()->enabled()) << "the chosen house's beacon shows";
    walkTo(house->transform().position() + Vec3{0, 1.05f, 0});
    EXPECT_TRUE(shop.isPizzaDelievered);
    // The delivery takes the DelieveryHouse component off the house while the house object itself
    // stays, so `house` can still be used for the checks that follow.
    EXPECT_EQ(house->getComponent<DelieveryHouse>(), nullptr);
    EXPECT_FALSE(house->getComponent<MeshRenderer>()->enabled());
    // activeInHierarchy also needs every parent to be active, so this says the note can really be
    // seen, not just that its own flag is on.
    EXPECT_TRUE(w.obj("shop/deliveredNote")->activeInHierarchy());
    EXPECT_EQ(w.get<Text>("shop/deliveredNoteText")->text, "Pizza delivered!");
    EXPECT_EQ(w.engine().service<Audio>()->playCount("coin"), 1) << "with a chime";
}

TEST_F(Town, TheFoodStorePutsFoodOutAndAPointIsServed) {
    load({{{"id", "store"}, {"template", "FoodStore"}, {"position", at(0, 0, 20)}}});
    auto foods = w.scene().findGameObjectsWithTag("Food");
    // Must stop the test when it fails, because foods[0] is read below.
    ASSERT_EQ(foods.size(), 1u);
    EXPECT_FALSE(w.obj("store/marker1")->activeSelf());
    walkTo(foods[0]->transform().position());
    EXPECT_TRUE(w.get<game::Store>("store")->isFoodCollected);
    for (const char* id : {"store/marker0", "store/marker1", "store/marker2"}) EXPECT_TRUE(w.obj(id)->activeSelf()) << id;
    // Point 1 goes with index 1 of isFoodDeliever. Standing there while carrying food is all that
    // a delivery takes.
    walkTo(w.obj("store/point1")->transform().position());
    EXPECT_TRUE(w.get<game::Store>("store")->isFoodDeliever[1].value);
    EXPECT_FALSE(w.get<game::Store>("store")->isFoodCollected);
    EXPECT_EQ(w.log().count("Food Delievered"), 1);
    // All the markers go out, not only the one at the point served, because the player no longer
    // carries food.
    for (const char* id : {"store/marker0", "store/marker1", "store/marker2"}) EXPECT_FALSE(w.obj(id)->activeSelf()) << id;
    EXPECT_TRUE(w.obj("store/deliveredNote")->activeInHierarchy());
    EXPECT_EQ(w.get<Text>("store/deliveredNoteText")->text, "Food delivered!");
}

TEST_F(Town, OnAPhoneTheBikeButtonGetsOnAndTheRidingPadPedalsSteersAndBrakes) {
    // disableObj holds what is hidden on foot and shown while riding, hence the pad is expected to
    // be inactive before the tap and active after it.
    load({bicycle({{"disableObj", {"#/bicycle/ridingCam", "#/pad/ridingPad"}}}), {{"id", "pad"}, {"template", "BicycleControls"}}});
    Fingers f(w.engine());
    w.stepSeconds(0.5f);
    EXPECT_FALSE(w.obj("pad/ridingPad")->activeSelf());
    walkTo({0, 1.1f, 0.5f});
    f.tap(*w.obj("pad/bike"));
    w.stepSeconds(0.6f);
    ASSERT_TRUE(w.get<InputManager>("bicycle/manager")->playerOnBike) << "one tap gets on, and does not get off again";
    ASSERT_TRUE(w.obj("pad/ridingPad")->activeSelf());

    auto& front = *w.get<WheelCollider>("bicycle/frontWheel");
    struct Case {
        const char* button;
        float motor, steer, brake;
    };
    const Transform& bar = w.obj("bicycle/handlebar")->transform();
    // Copied before a button is pressed, as the pose to compare with. `bar` is a reference and
    // shows the handlebar's current rotation in each case.
    const Quat straight = bar.localRotation();
    // Each button is pressed alone, so a row also proves that the button leaves the other two
    // values at zero. Steering is negative to the left and positive to the right.
    for (const Case c : {Case{"pedal", 150, 0, 0}, Case{"back", -150, 0, 0}, Case{"left", 0, -25, 0}, Case{"right", 0, 25, 0}, Case{"brake", 0, 0, 300}}) {
        const int finger = f.press(*w.obj(std::string("pad/") + c.button));
        w.step(3);
        EXPECT_FLOAT_EQ(front.motorTorque, c.motor) << c.button;
        EXPECT_FLOAT_EQ(front.steerAngle, c.steer) << c.button;
        EXPECT_FLOAT_EQ(front.brakeTorque, c.brake) << c.button;
        // The handlebar swings the way the bicycle steers.
        if (c.steer != 0) {
            // For unit rotations the absolute dot product is the cosine of half the angle between
            // them. Below 0.9999 means a turn of more than about 1.6 degrees. The absolute value
            // is needed because q and -q are the same rotation.
            EXPECT_LT(std::fabs(glm::dot(bar.localRotation(), straight)), 0.9999f) << c.button;
        }
        // Lifting the finger and stepping lets the wheel return to zero. Without this the next row
        // would still see the last button's value.
        f.release(finger);
        w.step(3);
    }
    f.tap(*w.obj("pad/bike"));
    w.stepSeconds(0.6f);
    EXPECT_FALSE(w.get<InputManager>("bicycle/manager")->playerOnBike);
    EXPECT_FALSE(w.obj("pad/ridingPad")->activeSelf());
}

TEST_F(Town, StoppedAgainstAWallTheRiderGetsOffOnTheOtherSideNotInsideTheWall) {
    // The getting-off point lies 2.2 m to the bicycle's right: a wall stands there.
    load({bicycle(),
          object("wall", {component("BoxCollider")}, {{"layer", "Wall"}, {"position", at(2.2f, 1.5f, 0)}, {"scale", at(0.6f, 3, 6)}})});
    w.stepSeconds(0.5f);
    walkTo({0, 1.1f, 0.5f});
    toggleRide();
    ASSERT_TRUE(w.get<InputManager>("bicycle/manager")->playerOnBike);
    // Gets off without having ridden, so the wall is still right beside the bicycle.
    toggleRide();
    ASSERT_FALSE(w.get<InputManager>("bicycle/manager")->playerOnBike);
    const Vec3 bike = w.obj("bicycle/bike")->transform().position();
    const Vec3 right = w.obj("bicycle/bike")->transform().right();
    // Projects the player's offset onto the bicycle's right axis, so the check holds whichever way
    // it faces. Below -1 means more than a metre to its left.
    EXPECT_LT(glm::dot(w.obj("player")->transform().position() - bike, right), -1.0f) << "put down on the free side";
}
