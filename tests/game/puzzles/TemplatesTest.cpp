// The device templates dropped into a level with an id and a position, each played along its main path.
#include <gtest/gtest.h>

#include "DeviceBench.h"
#include "game/interaction/ObjectHold.h"
#include "game/player/PlayerMovementMobile.h"
#include "game/puzzles/ColddrinkMachineManager.h"
#include "game/puzzles/Locker.h"
#include "runtime/anim/Animator.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/render/MeshRenderer.h"
#include "support/Touch.h"

using namespace lt;
using namespace lt::game;
using test::Json;

namespace {

// Loads device templates into the bench level and plays each one as a player would, by facing it,
// pressing, tapping keys or picking items up. Parts inside a template are reached as "id/part",
// for example "locker/key3", while objects outside it keep their plain id. The helpers turn those
// moves into single calls and let the world step, so that a test can check labels, sounds,
// animator flags and transforms right afterwards. The angle from turned() has no sign, so doors
// swinging opposite ways pass the same check.
struct TemplateTest : test::DeviceTest {
    void tap(const std::string& id) {
        test::Fingers f(w.engine());
        f.tap(*w.obj(id));
        w.step(2);
    }
    void pickUp(float yaw) {
        face(yaw);
        w.get<ObjectHold>("hold")->PickButton();
        w.step();
        ASSERT_TRUE(w.get<ObjectHold>("hold")->isObjPicked) << yaw;
    }
    float turned(const std::string& id) { return glm::degrees(glm::angle(w.obj(id)->transform().localRotation())); }
};

Json placed(float yaw) { return {{"position", test::towards(yaw)}}; }
/// A loose item held still at eye height (the bench has no floor).
Json floating(float yaw) {
    Json o = placed(yaw);
    o["components"] = {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}}};
    return o;
}

}  // namespace

TEST_F(TemplateTest, KeypadLockerOpensOnTheCodeTypedOnItsKeypad) {
    load({{{"id", "locker"}, {"template", "KeypadLocker"}, {"position", {0, 1, 3}},
           {"components", {{{"type", "Locker"}, {"player", "#/player"}}}}}});
    auto& locker = *w.get<Locker>("locker");
    // The loop below indexes four entries, so the size is asserted first. Each digit picks its
    // ball's colour: if the code starts with 7, ball0 must wear colors[7].
    ASSERT_EQ(locker.lockerRightCode.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w.get<MeshRenderer>("locker/ball" + std::to_string(i))->material().getColor("_Color"),
                  locker.colors[static_cast<size_t>(locker.lockerRightCode[static_cast<size_t>(i)])]);

    face(0);
    pressOnce();
    w.stepSeconds(0.5f);  // the keypad has slid in
    // Opening the keypad takes movement away, and closing it must give it back, as the end of this
    // test checks.
    EXPECT_FALSE(w.get<PlayerMovementMobile>("player")->enabled());
    for (int d : locker.lockerRightCode) tap("locker/key" + std::to_string(d));
    EXPECT_TRUE(locker.codeIsCorrect);
    EXPECT_EQ(plays("keypad_beep"), 4);
    w.stepSeconds(2);
    EXPECT_GT(turned("locker/bigDoor1"), 90);
    EXPECT_GT(turned("locker/bigDoor2"), 90);
    EXPECT_TRUE(active("cross0"));

    tap("locker/close");
    EXPECT_FALSE(w.get<Animator>("locker/keypad")->GetBool("Slide"));
    EXPECT_TRUE(w.get<PlayerMovementMobile>("player")->enabled());
}

TEST_F(TemplateTest, PowerLeverAndPlugPowerTheDrinkMachineThatSellsOneDrinkForCoins) {
    // The overrides spread the template's parts around the player: box at 45, socket at -45, lever
    // at 135, plug at -135, with the machine straight ahead. The coins take 80, 90, 100 and 110,
    // so no two things share a direction.
    std::vector<Json> objs = {
        {{"id", "power"}, {"template", "PowerLever"},
         {"overrides", {{"switchBox", placed(45)}, {"socket", placed(-45)},
                        {"switchLever", floating(135)}, {"plug", floating(-135)},
                        {"switchOn", {{"components", {{{"type", "SwitchOnTrigger"}, {"coldDrinkMachine", "#/machine"}}}}}}}}},
        {{"id", "machine"}, {"template", "DrinkMachine"}, {"position", {0, 0, 3}}},
    };
    for (int n = 0; n < 4; ++n)
        objs.push_back({{"id", "coin" + std::to_string(n)}, {"template", "Coin"}, {"position", test::towards(80 + 10.0f * n)}});
    load(objs);

    face(0);
    ASSERT_EQ(seen(), w.obj("machine")) << (seen() ? seen()->name() : "nothing");
    pressOnce();
    EXPECT_EQ(label("machine/machineWarning"), "No electricity, Maybe check back side for Switch");

    pickUp(135);
    face(45);
    pressOnce();
    pickUp(-135);
    face(-45);
    pressOnce();
    w.step();
    EXPECT_TRUE(active("power/leverFitted"));
    EXPECT_TRUE(active("power/plugFitted"));
    EXPECT_TRUE(w.get<AudioSource>("power/powerHum")->enabled());

    for (int n = 0; n < 4; ++n) {
        face(80 + 10.0f * n);
        pressOnce();
    }
    w.step();
    // Four coins read as 20, which is five for each.
    EXPECT_EQ(label("machine/coinsLabel"), "20");
    EXPECT_EQ(plays("coin"), 4);

    face(0);
    pressOnce();
    w.step();  // the finger lifts: the next press is a new one
    pressOnce();
    // Two presses must yield one drink. Only active root objects named "drink" are counted, which
    // leaves out drinkOnShow inside the machine; each match adds one because == and && bind
    // tighter than +=.
    int drinks = 0;
    for (GameObject* o : w.scene().roots()) drinks += o->name() == "drink" && o->activeSelf();
    EXPECT_EQ(drinks, 1);
    EXPECT_EQ(w.get<ColddrinkMachineManager>("machine/coinTotal")->coinsT, 0);
    EXPECT_FALSE(active("machine/drinkOnShow"));
    EXPECT_EQ(label("machine/machineWarning"), "Coldrink Machine is Empty");
}

TEST_F(TemplateTest, TrainStartReportsTheMissingTrack) {
    load({{{"id", "start"}, {"template", "TrainStart"}, {"position", test::towards(0)}}});
    face(0);
    pressOnce();
    EXPECT_TRUE(active("start/trainWarning"));
    EXPECT_EQ(label("start/trainWarning"), "Fix RailwayTrack first");
}

TEST_F(TemplateTest, DrawerSlidesOutAndBackOnTheKeyE) {
    load({{{"id", "single"}, {"tag", "SingleAudioSource"}, {"components", {{{"type", "AudioSource"}, {"playOnAwake", false}}}}},
          {{"id", "drawer"}, {"template", "Drawer"}, {"position", {0, 0.75, 2}}}});
    face(0);
    EXPECT_TRUE(active("drawer/useKey"));
    test::Fingers f(w.engine());
    const float shutZ = w.obj("drawer/drawerFront")->transform().position().z;
    // The first pass opens the drawer and the second shuts it. E is released after one step so
    // that the next pass is a new press, and 0.6 seconds let the slide finish before z is read.
    for (bool opens : {true, false}) {
        f.key("E", true);
        w.step();
        f.key("E", false);
        w.stepSeconds(0.6f);
        EXPECT_EQ(w.get<Animator>("drawer/drawerFront")->GetBool("isOpen"), opens);
        const float z = w.obj("drawer/drawerFront")->transform().position().z;
        // Opening must lower z by more than 0.3, towards the player; shutting must bring it back
        // to within 0.001 of the start.
        if (opens) EXPECT_LT(z, shutZ - 0.3f);
        else EXPECT_NEAR(z, shutZ, 1e-3f);
    }
    // One creak and one click over both presses: neither sound may repeat on the second.
    EXPECT_EQ(plays("door_creak"), 1);
    EXPECT_EQ(plays("click"), 1);
}
