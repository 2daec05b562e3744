// The puzzles of the shipped town as a player meets them: what the world shows is enough to solve
// them, and each works through the on-screen controls.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/ShippedLevelPlayer.h"
#include "game/interaction/ObjectHold.h"
#include "game/interaction/RaycastObject.h"
#include "game/puzzles/ColdMachineTrigger.h"
#include "game/puzzles/Locker.h"
#include "game/state/InteractionManager.h"
#include "game/state/ObjectiveManager.h"
#include "runtime/anim/Animator.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/ui/Graphic.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;
using Player = lt::test::ShippedLevelPlayer;

namespace {

bool sameColour(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f;
}

/// The digit a set of marks shows: how many of its nine dots are lit, or 0 when its bar is.
/// -1 when it shows nothing or both.
int readMarks(World& w, const std::string& prefix) {
    int dots = 0;
    for (int i = 0; i < 9; ++i) dots += w.obj(prefix + "pip" + std::to_string(i))->activeInHierarchy();
    const bool bar = w.obj(prefix + "zero")->activeInHierarchy();
    if (bar) return dots == 0 ? 0 : -1;
    return dots == 0 ? -1 : dots;
}

/// Fits the switch lever and the plug at the power wall, picks up four coins along the main street and
/// presses Collect at the drink machine, looking at its face.
void buyTheYardKey(World& w, Player& p) {
    p.standAndLookAt({-16, -28}, "power/switchLever");  // on H2's table
    p.tap("pick/button");
    p.standAndLookAt({21, 16}, "power/switchBox");  // the power wall behind the store
    p.hold("collect/button", 3);
    p.standAndLookAt({20.4f, 12.2f}, "power/plug");  // the store's back room
    p.tap("pick/button");
    p.standAndLookAt({22.5f, 16}, "power/socket");
    p.hold("collect/button", 3);
    w.step(3);
    ASSERT_FALSE(w.get<ColdMachineTrigger>("drinkMachine")->isElectricityOff);
    const Vec2 spots[] = {{-5, -55}, {5, -40}, {-5, -25}, {5, -14}};
    for (int k = 0; k < 4; ++k) {
        p.standAndLookAt(spots[k], ("coin" + std::to_string(k)).c_str());
        p.hold("collect/button", 2);
    }
    p.standAndLookAt({14.8f, 14.5f}, "drinkMachine/cabinet");
    p.hold("collect/button", 2);
    w.step(3);
}

}  // namespace

// The code hangs on the station's board as four lamps; the keypad's keys wear the same colours and
// the same dots, so a player (or one who cannot tell the colours apart) reads the code off the board.
TEST(TownPuzzles, TheCodeLampsAndTheKeypadKeysTellTheCodeByColourAndByDots) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Player p(w);

    // Every key shows its own digit in marks, and no two keys look alike.
    std::set<std::string> looks;
    for (int d = 0; d < 10; ++d) {
        SCOPED_TRACE(d);
        const std::string key = "locker/key" + std::to_string(d);
        EXPECT_EQ(readMarks(w, key), d);
        EXPECT_EQ(w.get<Text>(key + "Label")->text, std::to_string(d));
        std::string look;
        for (int i = 0; i < 9; ++i) look += w.obj(key + "pip" + std::to_string(i))->activeSelf() ? '#' : '.';
        looks.insert(look + (w.obj(key + "zero")->activeSelf() ? "-" : ""));
    }
    EXPECT_EQ(looks.size(), 10u);

    // Read each lamp: the key of its colour, and the digit its dots show, must agree.
    std::vector<int> code;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const std::string lamp = "locker/ball" + std::to_string(k);
        const Color colour = w.get<MeshRenderer>(lamp)->material().getColor("_Color");
        int byColour = -1;
        for (int d = 0; d < 10; ++d)
            if (sameColour(w.get<Text>("locker/key" + std::to_string(d) + "Label")->color, colour)) byColour = d;
        EXPECT_GE(byColour, 0) << "a key wears the lamp's colour";
        EXPECT_GT(w.get<MeshRenderer>(lamp)->material().getColor("_EmissionColor").r +
                      w.get<MeshRenderer>(lamp)->material().getColor("_EmissionColor").g +
                      w.get<MeshRenderer>(lamp)->material().getColor("_EmissionColor").b, 0.1f)
            << "the lamp glows in the dark";
        const int byDots = readMarks(w, lamp);
        EXPECT_EQ(byDots, byColour);
        code.push_back(byDots);
    }
    // Lamp 0 hangs leftmost as seen from the street in front of the hall (looking north, +x is right).
    for (int k = 1; k < 4; ++k)
        EXPECT_GT(w.obj("locker/ball" + std::to_string(k))->transform().position().x,
                  w.obj("locker/ball" + std::to_string(k - 1))->transform().position().x);

    // Typed at the locker in H3 through the keypad, the code read off the board opens it.
    p.standAndLookAt({-48.5f, 0.5f}, "doorLeaf");  // something to collect: the button comes on
    p.standAndLookAt({-14.5f, -11}, "locker");
    p.hold("collect/button", 2);
    w.stepSeconds(0.5f);
    for (int d : code) p.tap(("locker/key" + std::to_string(d)).c_str());
    EXPECT_TRUE(w.get<Locker>("locker")->codeIsCorrect);
}

// What the machine gives is shown in its window, comes out where the player is looking, says what it
// is, and is taken from there with Pick.
TEST(TownPuzzles, TheDrinkMachineHandsTheYardKeyOutWhereThePlayerLooks) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Player p(w);
    EXPECT_TRUE(w.obj("drinkMachine/drinkOnShow")->activeInHierarchy()) << "the key on show in the machine";
    p.standAndLookAt({14.8f, 14.5f}, "drinkMachine/cabinet");
    p.hold("collect/button", 2);
    EXPECT_EQ(w.get<Text>("drinkMachine/machineWarning")->text, "No electricity, Maybe check back side for Switch");

    buyTheYardKey(w, p);
    GameObject* key = w.scene().findWithTag("ElectricityDoorKey");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->name(), "Yard gate key");
    EXPECT_FALSE(w.obj("drinkMachine/drinkOnShow")->activeInHierarchy());
    EXPECT_TRUE(w.obj("drinkMachine/machineWarning")->activeInHierarchy());
    EXPECT_EQ(w.get<Text>("drinkMachine/machineWarning")->text, "The yard gate key is on the tray: press Pick to take it.");
    w.stepSeconds(1);
    EXPECT_GT(key->transform().position().y, 0.9f) << "it stays on the tray";
    EXPECT_EQ(w.get<RaycastObject>("player")->current(), key) << "in view without looking elsewhere";
    p.tap("pick/button");
    auto& hold = *w.get<ObjectHold>("hold");
    EXPECT_TRUE(hold.isObjPicked);
    EXPECT_EQ(hold.pickObj.get(), key);
}

// The objective texts of the socket, the switch box and the train's lever are announced while the
// item is still missing: they say what to do, and nothing is crossed off.
TEST(TownPuzzles, PressingAtAPowerTargetOrTheTrainWithoutItsItemSaysWhatToDo) {
    struct Case {
        const char* place;
        Vec2 spot;
        const char* target;
        int slot;
        const char* says;
    };
    const Case cases[] = {
        {"the socket", {22.5f, 16}, "power/socket", 3, "Find the plug and fit it into its socket"},
        {"the switch box", {21, 16}, "power/switchBox", 4, "Find the switch lever and fit it into the switch box"},
        {"the train's start button", {21.2f, 57.2f}, "trainStart", 9, "Find the train's lever and put it into the cab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        World w;
        ASSERT_TRUE(w.loadLevel("Town"));
        w.step(5);
        Player p(w);
        // The start button asks for the lever once the railway part is in (fitted here as restoring does).
        if (c.slot == 9) w.get<InteractionManager>("interaction")->IsTrainTrackAdded = true;
        p.standAndLookAt(c.spot, c.target);
        ASSERT_EQ(w.get<RaycastObject>("player")->current(), w.obj(c.target));
        p.hold("collect/button", 2);
        EXPECT_EQ(w.get<Text>("announcement")->text, c.says);
        EXPECT_EQ(w.get<Text>("objLine" + std::to_string(c.slot))->text, c.says);
        EXPECT_FALSE(w.obj("objCross" + std::to_string(c.slot))->activeSelf());
    }
}

// The yard's key gate: locked (line 5 says so) until the key from the machine has been taken up; then
// a press of Collect opens it, however long, and line 5 is crossed off.
TEST(TownPuzzles, TheYardKeyOpensTheKeyGateWithOnePressAndCrossesOffLineFive) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Player p(w);
    p.standAndLookAt({-20, 38.25f}, "yardGate");
    p.hold("collect/button", 2);
    EXPECT_EQ(w.get<Text>("objLine5")->text, "The gate is locked: find its key");
    EXPECT_FALSE(w.get<Animator>("yardGate")->GetBool("openDoor"));

    buyTheYardKey(w, p);
    p.tap("pick/button");
    ASSERT_TRUE(w.get<ObjectHold>("hold")->isObjPicked);
    p.standAndLookAt({-20, 38.25f}, "yardGate");
    p.hold("collect/button", 40);  // a long press: the gate opens once and stays open
    EXPECT_TRUE(w.get<Animator>("yardGate")->GetBool("openDoor"));
    w.stepSeconds(1);
    EXPECT_TRUE(w.get<Animator>("yardGate")->GetBool("openDoor"));
    EXPECT_TRUE(w.obj("objCross5")->activeSelf());
    EXPECT_EQ(w.get<Text>("objLine5")->text, w.get<ObjectiveManager>("objectives")->stringA[5]);
    w.obj("player")->transform().setLocalEulerAngles({0, -90, 0});
    p.walk({0, 1}, 1.5f);  // through the open gate, westwards into the yard
    EXPECT_LT(w.obj("player")->transform().position().x, -23) << "in the yard";
}
