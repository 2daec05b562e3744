// The shipped town as a new player meets it: what the screen says and shows is true, readable and
// within a finger's reach.
#include <gtest/gtest.h>

#include <string>

#include "runtime/anim/Animator.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/store/Store.h"
#include "runtime/ui/Controls.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/UiSystem.h"
#include "game/bicycle/Riding.h"
#include "game/puzzles/ColdMachineTrigger.h"
#include "game/puzzles/ColddrinkMachineManager.h"
#include "game/state/ObjectiveManager.h"
#include "support/Touch.h"
#include "runtime/physics/Collider.h"
#include "game/ShippedLevelPlayer.h"
#include "support/World.h"

using namespace lt;
using lt::test::World;

namespace {

struct Box {
    Vec3 min, max;
    Vec3 size() const { return max - min; }
};
Box drawn(World& w, const char* id) {
    Box b;
    w.obj(id)->getComponent<MeshRenderer>()->worldBounds(b.min, b.max);
    return b;
}

/// A finger on the screen where the control of `id` is drawn: it reaches that control only when
/// nothing lies on top of it.
struct Screen {
    World& w;
    test::Fingers fingers{w.engine()};
    int next = 1;
    Vec2 centre(const char* id) {
        UiRect r;
        EXPECT_TRUE(w.engine().service<UiSystem>()->screenRect(*w.obj(id), r)) << id;
        return r.center();
    }
    bool reaches(const char* id) { return w.engine().service<UiSystem>()->controlAt(centre(id)) == w.obj(id)->getComponent<Control>(); }
    void tapAt(Vec2 pixels) {
        const int f = next++;
        fingers.down(f, pixels);
        w.step();
        fingers.up(f);
        w.step(2);
    }
    void tap(const char* id) { tapAt(centre(id)); }
};

}  // namespace

// The built-in cylinder is 2 m tall: scaled as if it were 1 m, a clock face stood out of the wall
// as a slab (a trapezoid from below) and posts rose far past what they carry.
TEST(TownAsMet, RoundThingsAreDrawnTheSizeTheyAreMeant) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step();
    const Box face = drawn(w, "clockFace");
    EXPECT_LE(face.size().z, 0.15f) << "the clock's face is a flat disc on the wall";
    EXPECT_NEAR(face.size().x, 1.0f, 0.05f);
    EXPECT_NEAR(face.size().y, 1.0f, 0.05f);
    const Box sign = drawn(w, "busSign"), plate = drawn(w, "busSignPlate");
    EXPECT_LE(sign.max.y, plate.max.y + 0.01f) << "the bus stop's pole ends at its sign";
    EXPECT_GE(sign.min.y, -0.01f);
    const Box post = drawn(w, "cakePost"), tray = drawn(w, "cakePostTray");
    EXPECT_LE(post.max.y, tray.max.y) << "the tall post ends under the tray that carries its cake";
    // The post still blocks from the ground to the tray.
    const Collider* collider = w.obj("cakePost")->getComponent<Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_NEAR(collider->shape().size.y * w.obj("cakePost")->transform().lossyScale().y, 6.3f, 0.01f);
}

// "Saving…" is shown when something is saved: not over a fresh start of the town.
TEST(TownAsMet, AFreshStartDoesNotSayItIsSaving) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(30);
    EXPECT_FALSE(w.obj("saving")->activeInHierarchy());
}

// The collect button starts greyed and lights up at the first thing it works on. The locker and the
// gadgets are known by tags of their own: a player whose first press was at one of them (the locker,
// straight after continuing a save) found the button dead.
TEST(TownAsMet, CollectAnswersAtTheLockerAndTheGadgetsEvenAsTheFirstThingLookedAt) {
    struct Case {
        const char* id;
        Vec2 feet;
        float height;
    };
    for (const Case& c : {Case{"locker", {-14.5f, -11}, 1}, Case{"shrinkLight", {-66, 1.2f}, -2}, Case{"growLight", {14, -30}, 1},
                          Case{"doorGadget", {49.2f, -24.6f}, 1}, Case{"heightScaler", {45, -37.4f}, 1}}) {
        SCOPED_TRACE(c.id);
        World w;
        ASSERT_TRUE(w.loadLevel("Town"));
        w.step();
        test::ShippedLevelPlayer player(w);
        ASSERT_FALSE(w.get<Button>("collect/button")->interactable);
        player.standAndLookAt(c.feet, c.id, c.height);
        player.hold("collect/button", 10);
        if (std::string(c.id) == "locker") EXPECT_TRUE(w.get<Animator>("locker/keypad")->GetBool("Slide")) << "the keypad slides in";
        else EXPECT_FALSE(w.obj(c.id)->activeInHierarchy()) << "the gadget went into the Bag";
    }
}

// "Press Tasks": the list it opens covered the Tasks button and the lesson about it. The list now
// slides out below the button, the lesson is drawn over the HUD (readable, its "Got it" in reach),
// and a tap on the list closes it as well.
TEST(TownAsMet, TheTaskListNeverHidesTheLessonAboutItAndATapOnItClosesIt) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step();
    test::ShippedLevelPlayer player(w);
    player.standAndLookAt({0, -51}, "objectiveHelpZone");  // in the zone of the lesson about Tasks
    w.step(5);
    ASSERT_TRUE(w.obj("objectiveHelp/panel")->activeInHierarchy());
    Screen screen{w};
    ASSERT_TRUE(screen.reaches("objectivesButton"));
    screen.tap("objectivesButton");
    w.stepSeconds(0.5f);  // the list has slid in
    auto* objectives = w.get<game::ObjectiveManager>("objectives");
    ASSERT_TRUE(objectives->isObjScreenOn);
    EXPECT_TRUE(screen.reaches("objectivesButton")) << "the open list keeps clear of the Tasks button";
    EXPECT_TRUE(screen.reaches("objectiveHelp/close")) << "the lesson is on top of the list";
    screen.tap("objectiveHelp/close");
    EXPECT_FALSE(w.obj("objectiveHelp/panel")->activeInHierarchy());
    screen.tap("objLine3");
    EXPECT_FALSE(objectives->isObjScreenOn) << "a tap on the list closes it";
    w.stepSeconds(0.5f);
    EXPECT_TRUE(screen.reaches("objectivesButton"));
}

// Continuing a game brings its task list back as it was played: the box cut open crosses "Cut the
// box open" (not "Open the platform gate", still shut), and the top line says nothing untrue.
TEST(TownAsMet, AContinuedGameShowsTheTaskListAsItWasPlayed) {
    World w;
    Store& store = w.store();
    store.setString("Mode", "Easy");
    for (const char* k : {"SavePlayerPos", "BasementOpen", "CardPuzzleSolve"}) store.setInt(k, 1);
    store.setFloat("PlayerX", -64), store.setFloat("PlayerY", -2), store.setFloat("PlayerZ", 2.5f);  // the box's checkpoint
    for (const char* k : {"PlayerSX", "PlayerSY", "PlayerSZ"}) store.setFloat(k, 1);
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(3);
    for (int line = 0; line < 10; ++line)
        EXPECT_EQ(w.obj("objCross" + std::to_string(line))->activeSelf(), line == 1 || line == 2 || line == 6) << "line " << line;
    EXPECT_TRUE(w.obj("platformGate")->activeInHierarchy());
    const std::string& top = w.get<Text>("announcement")->text;
    EXPECT_EQ(top.find("Need to find"), std::string::npos) << top;
}

// The press that buys the yard key says where the key is; held for a finger's tap, its later frames
// used to find the machine empty and say so instead.
TEST(TownAsMet, BuyingTheYardKeySaysWhereItIsForTheWholeTap) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    auto& machine = *w.get<game::ColdMachineTrigger>("drinkMachine");
    machine.isElectricityOff = false;  // the power wall is done (TownTest plays it)
    w.scene().findObjectOfType<game::ColddrinkMachineManager>()->coinsT = 20;
    test::ShippedLevelPlayer player(w);
    player.standAndLookAt({14.8f, 14.5f}, "drinkMachine/cabinet");
    player.hold("collect/button", 15);  // a quarter of a second
    ASSERT_TRUE(machine.isKeyTaken);
    const Text& line = *machine.warninigText->getComponent<Text>();
    EXPECT_EQ(line.text, machine.givenText);
}

// Ride shows where it acts. Walking past the bicycle once used to leave the permission behind, so a
// tap on Ride from anywhere in the town put the player on the bicycle wherever it stood.
TEST(TownAsMet, RideShowsAtTheBicycleAndNeverFetchesItFromAfar) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    test::ShippedLevelPlayer player(w);
    auto& manager = *w.get<game::InputManager>("bicycle/manager");
    EXPECT_FALSE(w.obj("rideButton")->activeInHierarchy()) << "at the bus stop";
    const Vec3 bike = w.obj("bicycle/bike")->transform().position();
    player.standAndLookAt({bike.x, bike.z - 4}, "bicycle/bike");
    player.walk({0, 1}, 3.2f / 6);  // up to the bicycle
    ASSERT_TRUE(manager.isPlayerEntered);
    EXPECT_TRUE(w.obj("rideButton")->activeInHierarchy());
    player.walk({0, -1}, 12.0f / 6);  // and away again
    EXPECT_FALSE(manager.isPlayerEntered);
    EXPECT_FALSE(w.obj("rideButton")->activeInHierarchy());
    w.obj("player")->transform().setPosition({40, 1, -20});  // far off, in the park
    w.step(3);
    test::Fingers keys(w.engine());
    keys.key("E", true);  // the Ride button's key, as a keyboard presses it
    w.step(3);
    keys.key("E", false);
    w.stepSeconds(0.6f);
    EXPECT_FALSE(manager.playerOnBike);
    EXPECT_TRUE(w.obj("player")->activeInHierarchy());
}
