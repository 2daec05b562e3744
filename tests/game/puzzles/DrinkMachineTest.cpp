// Coins and the cold-drink machine: coins counted once, the machine's answers, one item for 20 coins.
#include <gtest/gtest.h>

#include "DeviceBench.h"
#include "game/puzzles/ColdMachineTrigger.h"
#include "game/puzzles/ColddrinkMachineManager.h"

using namespace lt;
using namespace lt::game;
using test::component;
using test::Json;
using test::object;
using test::ref;

namespace {

constexpr float kMachine = 0;

Json coin(const std::string& id, float yaw, int value) {
    return test::device(id, yaw, {component("Coins", {{"coinValue", value}, {"coinIcon", "#" + id + "Icon"}})}, {{"tag", "Coin"}});
}

/// Three coins (10 at 60°, 10 at 90°, 5 at 120°) with their icons, the coin total "total" with its label,
/// the coin sound, and the machine straight ahead with one hidden item "drink" to copy.
std::vector<Json> machineObjects(bool powered, Json items = Json::array({"#drink"})) {
    return {
        coin("coinA", 60, 10), coin("coinB", 90, 10), coin("coinC", 120, 5),
        object("coinAIcon"), object("coinBIcon"), object("coinCIcon"),
        test::label("coinLabel"),
        object("total", {component("ColddrinkMachineManager", {{"coinsText", ref("coinLabel", "Text")}})}),
        object("coinSrc", {component("AudioSource", {{"playOnAwake", false}})}),
        object("coinAudio", {component("CoinsAudio", {{"coinSound", ref("coinSrc", "AudioSource")}, {"CoinPickClip", {{"synth", "coin"}}}})}),
        object("drink", Json::array(), {{"active", false}}),
        object("spawn", Json::array(), {{"position", {2, 0.5, 2}}, {"rotation", {0, 90, 0}}}),
        object("key"),
        test::label("machineMsg", false),
        test::device("machine", kMachine,
                     {component("ColdMachineTrigger", {{"machineObjects", items},
                                                       {"spawnTrans", "#spawn"},
                                                       {"isElectricityOff", !powered},
                                                       {"warninigText", "#machineMsg"},
                                                       {"warning", "Not enough coins"},
                                                       {"turnOffObject", "#key"},
                                                       {"eventSound", ref("event", "AudioSource")},
                                                       {"keysAudioClip", {{"synth", "bell"}}}})}),
    };
}

struct MachineBench : test::DeviceBench {
    explicit MachineBench(bool powered, Json items = Json::array({"#drink"})) { load(machineObjects(powered, std::move(items))); }
    int& coins() { return w.get<ColddrinkMachineManager>("total")->coinsT; }
    /// Copies of the drink handed out (active objects named "drink").
    std::vector<GameObject*> drinks() {
        std::vector<GameObject*> out;
        for (GameObject* o : w.scene().roots())
            if (o->name() == "drink" && o->activeSelf()) out.push_back(o);
        return out;
    }
};

struct PoweredMachine : ::testing::Test, MachineBench {
    PoweredMachine() : MachineBench(true) {}
};

}  // namespace

TEST_F(PoweredMachine, ACoinCountsOnceAndGoesWithItsIcon) {
    face(60);
    press(true);
    w.step(3);
    press(false);
    EXPECT_EQ(coins(), 10);
    EXPECT_EQ(w.obj("coinA"), nullptr);
    EXPECT_EQ(w.obj("coinAIcon"), nullptr);
    EXPECT_EQ(plays("coin"), 1);
    EXPECT_EQ(label("coinLabel"), "10");
    for (float yaw : {90.0f, 120.0f}) {
        face(yaw);
        pressOnce();
    }
    w.step();
    EXPECT_EQ(coins(), 25);
    EXPECT_EQ(label("coinLabel"), "25");
    EXPECT_EQ(plays("coin"), 3);
    EXPECT_EQ(w.obj("coinBIcon"), nullptr);
}

TEST(DrinkMachine, TheMachineAnswersAfterPowerAndCoins) {
    struct Case {
        bool powered;
        int coins;
        const char* message;  // null: an item is handed out
        int coinsAfter;
    };
    const Case cases[] = {
        {false, 25, "No electricity, Maybe check back side for Switch", 25},
        {false, 0, "No electricity, Maybe check back side for Switch", 0},
        {true, 19, "Not enough coins", 19},
        {true, 20, nullptr, 0},
        {true, 45, nullptr, 25},
    };
    for (const Case& c : cases) {
        MachineBench m(c.powered);
        m.coins() = c.coins;
        m.face(kMachine);
        m.pressOnce();
        const std::string what = std::to_string(c.coins) + (c.powered ? " coins, power" : " coins, no power");
        EXPECT_EQ(m.coins(), c.coinsAfter) << what;
        EXPECT_EQ(m.drinks().size(), c.message ? 0u : 1u) << what;
        EXPECT_EQ(m.active("machineMsg"), c.message != nullptr) << what;
        if (c.message) {
            EXPECT_EQ(m.label("machineMsg"), c.message) << what;
        }
        EXPECT_EQ(m.active("key"), c.message != nullptr) << what;
        EXPECT_EQ(m.plays("bell"), c.message ? 0 : 1) << what;
    }
}

TEST_F(PoweredMachine, AHeldPressHandsOutOneItemAndTheNextPressFindsTheMachineEmpty) {
    coins() = 25;
    face(kMachine);
    press(true);
    w.step();
    ASSERT_EQ(drinks().size(), 1u);
    EXPECT_FALSE(active("machineMsg"));  // a purchase shows no message (this machine has no givenText)
    w.step(2);
    // The rest of the press that bought the item says nothing more: "empty" would take the place of
    // the machine's word on what came out.
    EXPECT_FALSE(active("machineMsg"));
    press(false);
    w.step();
    ASSERT_EQ(drinks().size(), 1u);
    const Transform& item = drinks()[0]->transform();
    EXPECT_LT(glm::length(item.position() - w.obj("spawn")->transform().position()), 1e-4f);
    EXPECT_LT(glm::length(item.eulerAngles() - Vec3(0, 90, 0)), 1e-2f);
    EXPECT_FALSE(active("drink"));  // the original stays hidden
    EXPECT_EQ(coins(), 5);
    EXPECT_EQ(label("coinLabel"), "5");
    EXPECT_FALSE(active("key"));
    EXPECT_EQ(plays("bell"), 1);
    press(true);  // a new press
    w.step(2);
    press(false);
    EXPECT_EQ(drinks().size(), 1u);
    EXPECT_TRUE(active("machineMsg"));
    EXPECT_EQ(label("machineMsg"), "Coldrink Machine is Empty");
    w.stepSeconds(4.9f);
    EXPECT_TRUE(active("machineMsg"));
    w.stepSeconds(0.2f);  // five seconds after the second held frame showed it first
    EXPECT_FALSE(active("machineMsg"));
    EXPECT_EQ(label("machineMsg"), "");
}

// A level slip (no item listed) must not take the player's coins for nothing.
TEST(DrinkMachine, AMachineWithNothingToHandOutKeepsTheCoinsAndSaysWhy) {
    MachineBench m(true, Json::array());
    m.coins() = 25;
    m.face(kMachine);
    m.pressOnce();
    EXPECT_EQ(m.coins(), 25);
    EXPECT_FALSE(m.w.get<ColdMachineTrigger>("machine")->isKeyTaken);
    EXPECT_TRUE(m.active("key"));
    EXPECT_TRUE(m.w.log().contains("machineObjects has no item to hand out"));
}
