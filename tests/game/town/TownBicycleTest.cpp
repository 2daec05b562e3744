// The town's bicycle and its two delivery rounds as a player meets them: getting on and off with
// Ride, the bicycle's top speed on the main street, and the marks and notes of the deliveries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/TownPlay.h"
#include "game/bicycle/Delivery.h"
#include "game/bicycle/Riding.h"
#include "game/player/FirstPersonMobileController.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/ui/Controls.h"
#include "runtime/ui/Graphic.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using namespace lt::test::town;

TEST(TownBicycle, GettingOffPutsTheRiderBesideItsZoneSoRideGetsOnAgainOnlyAfterWalkingBackUp) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Problems problems;
    Player p(w);
    auto& manager = *w.get<InputManager>("bicycle/manager");
    getOn(w);
    ASSERT_TRUE(manager.playerOnBike);
    p.hold("bikeControls/pedal", 60);
    p.hold("bikeControls/brake", 120);
    p.tap("rideButton");
    w.stepSeconds(0.6f);
    ASSERT_FALSE(manager.playerOnBike);
    EXPECT_FALSE(manager.isPlayerEntered) << "put down outside the bicycle's zone";

    // Beside the bicycle, outside its zone, Ride does not show: no second tap gets on again at once.
    EXPECT_FALSE(w.obj("rideButton")->activeInHierarchy());
    EXPECT_FALSE(manager.playerOnBike);
    EXPECT_TRUE(w.obj("player")->activeSelf());

    // Walk back up to it with the joystick, then Ride.
    const Vec3 at = w.obj("player")->transform().position();
    const Vec3 bike = w.obj("bicycle/bike")->transform().position();
    w.obj("player")->transform().setLocalEulerAngles({0, yawTowards(at, bike), 0});
    p.walk({0, 1}, (glm::distance(flat(at), flat(bike)) - 0.6f) / 6.0f);
    EXPECT_TRUE(manager.isPlayerEntered);
    EXPECT_TRUE(w.obj("rideButton")->activeInHierarchy());
    p.tap("rideButton");
    w.stepSeconds(0.6f);
    EXPECT_TRUE(manager.playerOnBike);
    EXPECT_EQ(problems.lines(), std::vector<std::string>{});
}

TEST(TownBicycle, PedalledUpTheMainStreetItTopsOutAtAboutNineMetresASecond) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    getOn(w);
    ASSERT_TRUE(w.get<InputManager>("bicycle/manager")->playerOnBike);
    std::string error;
    ControlDriver& driver = *w.engine().service<Input>()->controlDriver();
    const int pedal = driver.press(*w.obj("bikeControls/pedal"), error);
    ASSERT_GE(pedal, 0) << error;
    float fastest = 0;
    for (int i = 0; i < 16; ++i) {  // four seconds, before the platform fence
        w.stepSeconds(0.25f);
        fastest = std::max(fastest, glm::length(w.get<Rigidbody>("bicycle/bike")->velocity()));
    }
    w.engine().service<Input>()->queueFingerUp(pedal);
    EXPECT_GT(fastest, 8.0f);
    EXPECT_LT(fastest, 9.3f);
}

TEST(TownDeliveries, TheDropPointsAreMarkedAndEachDeliveryShowsOnTheScreen) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Problems problems;
    GameObject& player = *w.obj("player");
    const char* houses[] = {"pizzaRound/house0", "pizzaRound/house1", "pizzaRound/house2"};
    for (const char* h : houses) EXPECT_FALSE(w.get<MeshRenderer>(h)->enabled()) << "no beacon before the order";

    player.transform().setPosition({-14.5f, 1, 12});  // at the pizza shop's counter: the order
    w.stepSeconds(0.5f);
    GameObject* marked = w.get<PizzaShop>("pizzaRound")->currentDeliveryPoint.get();
    ASSERT_NE(marked, nullptr);
    for (const char* h : houses) EXPECT_EQ(w.get<MeshRenderer>(h)->enabled(), w.obj(h) == marked) << h;
    EXPECT_FALSE(w.obj("pizzaRound/deliveredNote")->activeSelf());
    const Vec3 doorstep = marked->transform().position();
    player.transform().setPosition({doorstep.x, 1, doorstep.z});
    w.step(3);
    EXPECT_TRUE(w.get<PizzaShop>("pizzaRound")->isPizzaDelievered);
    EXPECT_TRUE(w.obj("pizzaRound/deliveredNote")->activeSelf());
    EXPECT_EQ(w.get<Text>("pizzaRound/deliveredNoteText")->text, "Pizza delivered!");
    EXPECT_FALSE(marked->getComponent<MeshRenderer>()->enabled()) << "its beacon goes";
    w.stepSeconds(kDeliveredNoteSeconds + 0.1f);
    EXPECT_FALSE(w.obj("pizzaRound/deliveredNote")->activeSelf());

    // Into H3 for the locker, past its doorstep's food point, with no food: nothing is delivered.
    auto& store = *w.get<game::Store>("foodRound");
    player.transform().setPosition(w.obj("foodRound/point1")->transform().position());
    w.step(3);
    EXPECT_FALSE(store.isFoodDeliever[1].value);
    for (const char* m : {"foodRound/marker0", "foodRound/marker1", "foodRound/marker2"}) EXPECT_FALSE(w.obj(m)->activeSelf());
    // The food from the store: the three doorsteps light up; walking into one with it delivers it.
    GameObject* food = nullptr;
    for (GameObject* f : w.scene().findGameObjectsWithTag("Food"))
        if (f->activeSelf()) food = f;
    ASSERT_NE(food, nullptr);
    player.transform().setPosition(food->transform().position());
    w.step(3);
    ASSERT_TRUE(store.isFoodCollected);
    for (const char* m : {"foodRound/marker0", "foodRound/marker1", "foodRound/marker2"}) EXPECT_TRUE(w.obj(m)->activeSelf()) << m;
    player.transform().setPosition(w.obj("foodRound/point2")->transform().position());
    w.step(3);
    EXPECT_TRUE(store.isFoodDeliever[2].value);
    EXPECT_TRUE(w.obj("foodRound/deliveredNote")->activeSelf());
    EXPECT_EQ(w.get<Text>("foodRound/deliveredNoteText")->text, "Food delivered!");
    for (const char* m : {"foodRound/marker0", "foodRound/marker1", "foodRound/marker2"}) EXPECT_FALSE(w.obj(m)->activeSelf());
    EXPECT_EQ(problems.lines(), std::vector<std::string>{});
}
