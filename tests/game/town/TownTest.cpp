// The shipped Town, the game's first level, loaded and played headless through the whole runtime:
// it runs clean, holds every piece of the puzzle chain, and its first steps play through the
// on-screen controls.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "game/bicycle/Riding.h"
#include "game/bicycle/Delivery.h"
#include "game/gadgets/Inventory.h"
#include "game/interaction/RaycastObject.h"
#include "game/player/FirstPersonMobileController.h"
#include "game/player/PlayerMovementMobile.h"
#include "game/puzzles/CollectMemes.h"
#include "game/puzzles/CollectMemesManager.h"
#include "game/puzzles/ColdMachineTrigger.h"
#include "game/puzzles/Locker.h"
#include "game/state/PlayerData.h"
#include "game/state/GameManager.h"
#include "game/state/InteractionManager.h"
#include "runtime/anim/Animator.h"
#include "runtime/input/Input.h"
#include "runtime/nav/NavMeshAgent.h"
#include "runtime/nav/NavService.h"
#include "runtime/physics/Collider.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/store/Store.h"
#include "runtime/ui/Controls.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/ModalPanel.h"
#include "runtime/ui/UiSystem.h"
#include "game/TownPlay.h"
#include "game/events/Hints.h"
#include "support/Touch.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using namespace lt::test::town;

namespace {

/// How far each object went about on the ground in `seconds` (looked at every half second), and its
/// longest stand-still.
struct Roaming {
    float walked = 0, longestStill = 0;
};
std::vector<Roaming> watchRoaming(World& w, const std::vector<std::string>& ids, float seconds) {
    std::vector<Roaming> out(ids.size());
    std::vector<float> still(ids.size(), 0);
    std::vector<Vec3> last;
    for (const std::string& id : ids) last.push_back(w.obj(id)->transform().position());
    for (float t = 0; t < seconds; t += 0.5f) {
        w.stepSeconds(0.5f);
        for (size_t i = 0; i < ids.size(); ++i) {
            const Vec3 at = w.obj(ids[i])->transform().position();
            const float step = glm::distance(Vec2(at.x, at.z), Vec2(last[i].x, last[i].z));
            out[i].walked += step;
            still[i] = step < 0.05f ? still[i] + 0.5f : 0;
            out[i].longestStill = std::max(out[i].longestStill, still[i]);
            last[i] = at;
        }
    }
    return out;
}

}  // namespace

TEST(Town, RunsCleanForTenSecondsWithEveryPieceOfTheChainInPlace) {
    Problems problems;
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step();
    const Vec3 monsterStart = w.obj("monster/monster")->transform().position();
    const Vec3 walkerStart = w.obj("platformWalk/walker")->transform().position();
    w.stepSeconds(10);
    EXPECT_TRUE(problems.lines().empty()) << problems.lines().front();
    // The navmesh covers the park and the platform: their walkers are on their way.
    EXPECT_GT(glm::distance(w.obj("monster/monster")->transform().position(), monsterStart), 1.0f);
    EXPECT_GT(glm::distance(w.obj("platformWalk/walker")->transform().position(), walkerStart), 1.0f);

    ASSERT_NE(w.obj("player"), nullptr);
    EXPECT_EQ(w.obj("player")->name(), "PlayerObj");  // the store's thrower finds the player by name
    EXPECT_TRUE(w.obj("player")->activeInHierarchy());
    // Every carried item of the chain lies in the level with the tag its pick-up is known by.
    for (auto [id, tag] : {std::pair{"axe", "Axe"}, {"bmtKey", "BmtKey"}, {"saw", "Saw"}, {"gateCard", "GateCard"},
                           {"trainPart", "TrainPart"}, {"lever", "Liver"}}) {
        ASSERT_NE(w.obj(id), nullptr) << id;
        EXPECT_EQ(w.obj(id)->tag(), tag) << id;
    }
    // Ten cakes numbered 1 to 10, each once, and the restore list maps number n to cake n.
    const auto& stored = w.get<PlayerData>("playerData")->YorbCakeStored;
    ASSERT_EQ(stored.size(), 11u);
    for (int n = 1; n <= 10; ++n) {
        GameObject* cake = stored[n].get();
        ASSERT_NE(cake, nullptr) << n;
        EXPECT_EQ(cake->getComponent<CollectMemes>()->YorbNo, n);
    }
    int cakes = 0;
    for (CollectMemes* c : w.scene().findObjectsOfType<CollectMemes>()) cakes += c->triggerType == TriggerType::rayCast;
    EXPECT_EQ(cakes, 10);
    for (const char* id : {"train", "trainSound", "completedBoard", "platformGate", "glass", "doorLeaf", "boxPart", "gapMarker", "leverMarker"})
        EXPECT_NE(w.obj(id), nullptr) << id;
    EXPECT_FALSE(w.get<GameManager>("session")->isYorbcakesColl);  // only the hand-in zone sets it
    EXPECT_FALSE(w.obj("completedScreen")->activeSelf());
    EXPECT_FALSE(w.obj("gameOverScreen")->activeSelf());
    // The police wait for the cut scene; the town's walkers are already out.
    for (const char* id : kPolice) EXPECT_FALSE(w.obj(id)->activeSelf()) << id;
    EXPECT_TRUE(w.obj("cutScene/walls")->activeSelf());
}

TEST(Town, StoryZonesOpenTheTownReleaseThePoliceAndWakeTheWoods) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    GameObject& player = *w.obj("player");

    player.transform().setPosition({0, 1, -38});  // the cut-scene zone at the edge of the centre
    w.stepSeconds(1);
    EXPECT_EQ(w.obj("cutScene/walls"), nullptr);  // the barrier across the town is gone
    EXPECT_FALSE(w.obj("policeMain")->activeSelf());
    w.stepSeconds(9);
    EXPECT_TRUE(w.obj("policeMain")->activeSelf());
    EXPECT_TRUE(w.obj("police1")->activeSelf());

    EXPECT_FALSE(w.obj("woodsWalker")->activeSelf());
    player.transform().setPosition({33, 1, 0});  // the park entrance, inside its gate
    w.step(3);
    EXPECT_TRUE(w.obj("woodsWalker")->activeSelf());
    EXPECT_FALSE(w.obj("shedLamp")->activeSelf());

    player.transform().setPosition({-14.5f, 1, 12});  // the pizza shop's counter orders a delivery
    w.stepSeconds(0.5f);
    int marked = 0;
    for (const char* house : {"pizzaRound/house0", "pizzaRound/house1", "pizzaRound/house2"})
        marked += w.obj(house)->getComponent<DelieveryHouse>() != nullptr;
    EXPECT_EQ(marked, 1);
}

TEST(Town, TheItemChainAndTheTenCakesCompleteTheLevel) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Player p(w);
    auto& im = *w.get<InteractionManager>("interaction");
    auto& cakes = *w.get<CollectMemesManager>("cakes");
    // Where a player stands to take each cake (in the drawers of H1, H4 and H5, in the basement, the
    // park, on the tall post by the height scaler, the rail yard, on the platform, in the shed and on
    // H5's table, shrunk to a crumb).
    const Vec2 cakeSpots[] = {{-15.3f, -47.2f}, {15.3f, -42.8f}, {15.3f, -25.8f}, {-66, 0.5f}, {62, 8.5f},
                              {48.5f, -33.5f}, {-28.5f, 34}, {-10, 52.5f}, {51.5f, -20.5f}, {15.2f, -29.4f}};
    const char* drawers[] = {"h1Drawer/drawerFront", "h4Drawer/drawerFront", "h5Drawer/drawerFront"};
    p.standAndLookAt({-48.5f, 0.5f}, "doorLeaf");  // something to collect: the button comes on
    auto chooseInBag = [&](const Vec2 spot, const char* gadget, int slot) {  // Collect it, then pick its slot
        p.standAndLookAt(spot, gadget);
        p.hold("collect/button", 2);
        p.tap("inventory/open");
        w.stepSeconds(0.4f);
        p.tap(("inventory/slot" + std::to_string(slot)).c_str());
        p.tap("inventory/close");
        w.stepSeconds(0.4f);
    };
    auto takeCake = [&](int n) {
        const std::string id = "cake" + std::to_string(n);
        float height = n == 4 ? kCellar : 1.0f;
        if (n == 6) {  // out of reach on its post: the height scaler makes the player tall
            chooseInBag({45, -37}, "heightScaler", 3);
            p.tap("use/button");
            w.stepSeconds(1.5f);
            height = w.obj("player")->transform().position().y;
        }
        if (n == 10) {  // a crumb until the grow light has grown it
            chooseInBag({15, -28.2f}, "growLight", 1);
            p.standAndLookAt(cakeSpots[n - 1], id.c_str());
            p.hold("use/button", 60);
        }
        if (n <= 3) {  // hidden in the closed drawer until the Use button slides it out
            p.standAndLookAt(cakeSpots[n - 1], id.c_str());
            EXPECT_NE(w.get<RaycastObject>("player")->current(), w.obj(id)) << id;
            p.standAndLookAt(cakeSpots[n - 1], drawers[n - 1]);
            p.tap("use/button");
            w.stepSeconds(0.6f);
        }
        p.standAndLookAt(cakeSpots[n - 1], id.c_str(), height);
        p.hold("collect/button", 2);
        w.stepSeconds(0.3f);
        EXPECT_EQ(w.obj(id), nullptr) << id;
        if (n == 6) {  // and back to the player's own size
            p.tap("use/button");
            w.stepSeconds(1.5f);
        }
    };
    for (int n = 1; n <= 9; ++n) takeCake(n);
    EXPECT_EQ(cakes.memeNumber, 9);
    EXPECT_EQ(w.get<Text>("objLine0")->text, "Collect 10 Yhorbcakes");  // the cakes announced the cake objective

    p.standAndLookAt({51.2f, -22}, "axe");  // the park's shed
    p.tap("pick/button");
    ASSERT_TRUE(im.axe);
    p.standAndLookAt({27.8f, 37}, "glass");  // the fire box on the station hall's west wall
    p.hold("collect/button", 3);
    EXPECT_FALSE(w.obj("glass")->activeSelf());
    EXPECT_EQ(w.store().getInt("BasementOpen"), 1);
    p.tap("pick/button");
    p.standAndLookAt({27.8f, 37}, "bmtKey");
    p.tap("pick/button");
    ASSERT_TRUE(im.bmtKey);

    p.standAndLookAt({-48.5f, 0.5f}, "doorLeaf");  // the old house's basement door
    p.hold("collect/button", 3);
    EXPECT_TRUE(w.get<Animator>("doorHinge")->GetBool("IsDoorBOpen"));
    w.stepSeconds(1.5f);
    p.tap("pick/button");
    p.standAndLookAt({-64.6f, -3.5f}, "saw", kCellar);
    p.tap("pick/button");
    ASSERT_TRUE(im.Saw);
    p.standAndLookAt({-65, 2.2f}, "boxPart", kCellar);
    p.hold("collect/button", 3);
    EXPECT_FALSE(w.obj("boxPart")->activeSelf());
    p.tap("pick/button");
    p.standAndLookAt({-65, 2.2f}, "gateCard", kCellar);
    p.tap("pick/button");
    ASSERT_TRUE(im.GateCard);

    p.standAndLookAt({5, 46.3f}, "platformGate");
    p.tap("put/button");
    EXPECT_FALSE(w.obj("platformGate")->activeSelf());

    p.tap("pick/button");
    p.standAndLookAt({-60, 38.6f}, "trainPart");  // behind the rail yard's oversized crate
    p.tap("pick/button");
    ASSERT_TRUE(im.TrainPart);
    p.standAndLookAt({-40, 57.4f}, "gapMarker");
    p.tap("put/button");
    EXPECT_TRUE(w.obj("partFitted")->activeSelf());

    // The keypad locker in house H3: its code hangs on the station clock; the lever lies behind its door.
    p.standAndLookAt({-14.5f, -11}, "locker");
    p.hold("collect/button", 2);
    w.stepSeconds(0.5f);  // the keypad slides in
    for (int digit : w.get<Locker>("locker")->lockerRightCode) p.tap(("locker/key" + std::to_string(digit)).c_str());
    EXPECT_TRUE(w.get<Locker>("locker")->codeIsCorrect);
    p.tap("locker/close");
    w.stepSeconds(2);  // the big doors swing open
    p.standAndLookAt({-15.5f, -9.8f}, "lever");
    p.tap("pick/button");
    ASSERT_TRUE(im.liver);
    p.standAndLookAt({21.6f, 56.6f}, "leverMarker");
    p.tap("put/button");
    EXPECT_TRUE(w.obj("leverFitted")->activeSelf());

    w.step(3);
    auto& session = *w.get<GameManager>("session");
    EXPECT_TRUE(session.isTrainTrackAdded);
    EXPECT_TRUE(session.isTrainLiverAdded);
    EXPECT_FALSE(w.obj("completedScreen")->activeSelf());  // the cakes are still to be handed in

    GameObject& player = *w.obj("player");
    player.transform().setPosition({40, 1, 38});  // the hand-in zone with nine cakes
    w.step(3);
    EXPECT_TRUE(w.obj("warningLine")->activeSelf());
    EXPECT_EQ(w.get<Text>("warningLine")->text, "Collect all memes and Come Back");
    player.transform().setPosition({40, 1, 33});
    w.step(3);
    EXPECT_FALSE(w.obj("warningLine")->activeSelf());  // leaving the zone hides its warning

    takeCake(10);
    EXPECT_EQ(w.get<Text>("cakeCount")->text, "10");
    EXPECT_TRUE(w.obj("objCross0")->activeSelf());
    EXPECT_FALSE(session.isYorbcakesColl);  // the tenth cake alone does not hand them in
    player.transform().setPosition({40, 1, 38});
    w.step(3);
    EXPECT_TRUE(session.isYorbcakesColl);
    EXPECT_TRUE(w.obj("completedScreen")->activeSelf());
    EXPECT_TRUE(w.obj("trainSound")->getComponent<Component>()->enabled());
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(cakes.YorbNoS.at(n), n);

    // Boarding the train: the ending (scene 2), recorded for Continue, and from there the menu.
    p.tap("completedBoard");
    for (int i = 0; i < 600 && w.scenes().activeName() != "Ending"; ++i) w.step();
    ASSERT_EQ(w.scenes().activeName(), "Ending");
    EXPECT_EQ(w.store().getInt("Scene"), 2);
    const float start = w.obj("train")->transform().position().x;
    w.stepSeconds(3);
    EXPECT_GT(w.obj("train")->transform().position().x, start + 0.5f) << "the train pulls out";
    p.tap("menuButton");
    for (int i = 0; i < 600 && w.scenes().activeName() != "MainMenu"; ++i) w.step();
    EXPECT_EQ(w.scenes().activeName(), "MainMenu");
}

TEST(Town, PowerAndCoinsBuyTheYardKeyFromTheDrinkMachine) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Player p(w);
    auto& im = *w.get<InteractionManager>("interaction");
    auto& machine = *w.get<ColdMachineTrigger>("drinkMachine");

    p.standAndLookAt({-16, -28}, "power/switchLever");  // on H2's table
    p.tap("pick/button");
    ASSERT_TRUE(im.switchLiver);
    p.standAndLookAt({21, 16}, "power/switchBox");  // the power wall behind the store
    p.hold("collect/button", 3);
    EXPECT_TRUE(w.obj("power/leverFitted")->activeSelf());
    p.standAndLookAt({20.4f, 12.2f}, "power/plug");  // the store's back room
    p.tap("pick/button");
    ASSERT_TRUE(im.plug);
    p.standAndLookAt({22.5f, 16}, "power/socket");
    p.hold("collect/button", 3);
    EXPECT_TRUE(w.obj("power/plugFitted")->activeSelf());
    w.step(3);
    EXPECT_FALSE(machine.isElectricityOff);

    // Four coins of 5 along the main street, each with its marker.
    const Vec2 spots[] = {{-5, -55}, {5, -40}, {-5, -25}, {5, -14}};
    for (int k = 0; k < 4; ++k) {
        const std::string coin = "coin" + std::to_string(k);
        p.standAndLookAt(spots[k], coin.c_str());
        p.hold("collect/button", 2);
        EXPECT_EQ(w.obj(coin), nullptr) << coin;
        EXPECT_EQ(w.obj("coinMark" + std::to_string(k)), nullptr) << k;
    }
    p.standAndLookAt({14.8f, 14.5f}, "drinkMachine/cabinet");
    p.hold("collect/button", 2);
    w.step(3);
    GameObject* key = w.scene().findWithTag("ElectricityDoorKey");
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->activeInHierarchy());
}

TEST(Town, CollectPutsEachGadgetInTheBagAndTheUseButtonShowsTheOneChosen) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Player p(w);
    auto& inv = *w.get<Inventory>("inventory");
    p.standAndLookAt({-48.5f, 0.5f}, "doorLeaf");  // something to collect: the button comes on
    struct Gadget {
        Vec2 spot;
        const char* id;
        int slot;
        const char* picture;
    };
    const Gadget gadgets[] = {{{-66, 0.5f}, "shrinkLight", 0, "ui/shrink_light.png"},
                              {{15, -28.2f}, "growLight", 1, "ui/grow_light.png"},
                              {{49.2f, -24.5f}, "doorGadget", 2, "ui/portal_door.png"},
                              {{45, -37}, "heightScaler", 3, "ui/height_scaler.png"}};
    for (const Gadget& g : gadgets) {
        SCOPED_TRACE(g.id);
        const std::string slot = "inventory/slot" + std::to_string(g.slot);
        EXPECT_FALSE(w.get<Button>(slot)->interactable);
        p.standAndLookAt(g.spot, g.id, g.slot == 0 ? kCellar : 1.0f);
        ASSERT_EQ(w.get<RaycastObject>("player")->current(), w.obj(g.id));
        p.hold("collect/button", 2);
        EXPECT_TRUE(w.get<Button>(slot)->interactable);
        ASSERT_TRUE(w.get<Image>(slot)->sprite);
        EXPECT_EQ(w.get<Image>(slot)->sprite->path, g.picture);
        EXPECT_FALSE(w.obj("inventory/ph" + std::to_string(g.slot))->activeSelf());
        EXPECT_FALSE(w.obj(g.id)->activeSelf()) << "collected into the Bag, it leaves the world";
    }
    EXPECT_EQ(inv.items.size(), 4u);

    p.tap("inventory/open");
    w.stepSeconds(0.4f);
    EXPECT_TRUE(w.get<Animator>("inventory/panel")->GetBool("isInventoryOpen"));
    p.tap("inventory/slot2");
    EXPECT_EQ(inv.gadgetNo, 2);
    ASSERT_TRUE(w.get<Image>("use/button")->sprite);
    EXPECT_EQ(w.get<Image>("use/button")->sprite->path, "ui/portal_door.png") << "the HUD's Use button shows it";
    EXPECT_FALSE(w.obj("inventory/use")->activeInHierarchy()) << "one use button on the screen";
    p.tap("inventory/close");
    w.stepSeconds(0.4f);
    EXPECT_FALSE(w.get<Animator>("inventory/panel")->GetBool("isInventoryOpen"));
}

TEST(Town, TheBasementDoorLeadsDownARampIntoTheCellarWhichTheWellAlsoReachesAndLeaves) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Problems problems;
    Player p(w);
    const Transform& body = w.obj("player")->transform();
    w.get<Animator>("doorHinge")->SetBool("IsDoorBOpen", true);  // as the basement key does
    w.stepSeconds(1.5f);
    p.standAndLookAt({-46, 0.55f}, "bmtLight");  // in the hall, facing the door and the way down
    w.obj("player")->transform().setLocalEulerAngles({0, -90, 0});
    p.walk({0, 1}, 4);
    EXPECT_LT(body.position().x, -57.5f) << "walked down into the cellar";
    EXPECT_NEAR(body.position().y, kCellar + 0.1f, 0.3f) << "standing on its floor";
    EXPECT_LT(w.get<PlayerMovementMobile>("player")->speed, 6) << "slowed down in the basement";
    p.walk({0, -1}, 5);  // and back up
    EXPECT_GT(body.position().x, -50.5f);
    EXPECT_GT(body.position().y, 0.5f);

    // Down the well in the park: out in the cellar; and with the door shut, up the shaft's ladder in
    // the cellar's corner and out beside the well again.
    w.get<Animator>("doorHinge")->SetBool("IsDoorBOpen", false);
    w.stepSeconds(1.5f);
    w.obj("player")->transform().setPosition({38, 1, -38});
    w.step(3);
    EXPECT_LT(body.position().x, -57.5f);
    EXPECT_NEAR(body.position().y, kCellar + 0.1f, 0.3f);
    EXPECT_EQ(w.get<PlayerMovementMobile>("player")->speed, 3) << "slow in the cellar, however one came in";
    p.standAndLookAt({-64, -4.4f}, "shaftLadder", kCellar);
    w.obj("player")->transform().setLocalEulerAngles({0, -90, 0});
    p.walk({0, 1}, 0.8f);
    EXPECT_NEAR(body.position().x, 36, 2.0f) << "out beside the well";
    EXPECT_NEAR(body.position().z, -38, 1.0f);
    EXPECT_GT(body.position().y, 0.5f);
    EXPECT_EQ(w.get<PlayerMovementMobile>("player")->speed, 6);
    w.step(30);
    EXPECT_GT(body.position().y, 0.5f) << "and not sent down again";
    EXPECT_EQ(problems.lines(), std::vector<std::string>{});
}

TEST(Town, EveryPlaceOfTheWalkthroughCanBeReachedOnFootOnceTheStoryHasOpenedItsWay) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    NavService& nav = *w.engine().service<NavService>();
    const Vec3 spawn{0, 0, -64};
    // Where the walkthrough has the player stand (feet), and what has to be opened first.
    enum Lock { kNone, kBarrier, kBasementDoor, kPlatformGate, kYardGate, kYardCrate };
    struct Place {
        const char* what;
        Vec3 at;
        Lock lock;
    };
    const float cellar = -3;
    const Place places[] = {
        {"by the well", {41, 0, -35.5f}, kBarrier},      {"the height scaler", {45, 0, -37}, kBarrier},  // in the park's fence
        {"H1's drawer", {-15.3f, 0, -47.2f}, kNone},     {"H4's drawer", {15.3f, 0, -42.8f}, kNone},
        {"H5's drawer", {15.3f, 0, -25.8f}, kBarrier},   {"the grow light", {15, 0, -28.2f}, kBarrier},
        {"the switch lever", {-16, 0, -28}, kBarrier},   {"the locker", {-14.5f, 0, -11}, kBarrier},
        {"the park's pond", {62, 0, 8.5f}, kBarrier},    {"the shed", {51.5f, 0, -20.5f}, kBarrier},
        {"the axe", {51.2f, 0, -22}, kBarrier},          {"the portal door's gadget", {49.2f, 0, -24.5f}, kBarrier},
        {"the back room", {20.4f, 0, 12.5f}, kBarrier},  {"the power wall", {21, 0, 16}, kBarrier},
        {"the drink machine", {14.8f, 0, 14.5f}, kBarrier}, {"the fire box", {27.8f, 0, 37}, kBarrier},
        {"the hand-in zone", {40, 0, 38}, kBarrier},     {"the basement door", {-48.5f, 0, 0.5f}, kBarrier},
        {"the platform gate", {5, 0, 46.3f}, kBarrier},
        {"the cellar's shelf", {-66, cellar, 0.5f}, kBasementDoor}, {"the saw", {-64.6f, cellar, -3.5f}, kBasementDoor},
        {"the box", {-65, cellar, 2.2f}, kBasementDoor},
        {"the platform", {-10, 0, 52.5f}, kPlatformGate}, {"the gap in the line", {-40, 0, 57.4f}, kPlatformGate},
        {"the cab", {21.6f, 0, 56.6f}, kPlatformGate},
        {"the yard's crate", {-28.5f, 0, 34}, kYardGate}, {"the railway part", {-60, 0, 38.6f}, kYardCrate},
        {"in front of the lever", {-15.5f, 0, -9.8f}, kBarrier},  // the locker's doors hide it from view
    };
    // A mesh for the player rather than the enemies: its radius (0.4 m: through house doors that
    // enemies keep out of), height and step.
    NavBakeSettings player = nav.settings();
    player.agentRadius = 0.4f;
    player.agentHeight = 1.8f;
    player.agentClimb = 0.3f;
    player.cellSize = 0.2f;
    player.cellHeight = 0.1f;
    player.tileSize = 96;
    nav.setSettings(player);
    // The story's order: the cut scene takes the barrier away, then the key opens the basement, the
    // gate card the platform, the yard key the yard's gate, the shrink light the crate.
    const std::vector<std::function<void()>> opens = {
        [] {},
        [&] {
            w.obj("cutScene/walls")->setActive(false);
            w.get<Animator>("parkGate/gate")->SetBool("Gate1Open", true);
            w.get<Animator>("parkGate/gate")->SetBool("Gate2Open", true);
        },
        [&] { w.get<Animator>("doorHinge")->SetBool("IsDoorBOpen", true); },
        [&] { w.obj("platformGate")->setActive(false); },
        [&] { w.get<Animator>("yardGate")->SetBool("openDoor", true); },
        [&] { w.obj("crateStandIn")->setActive(false); },
    };
    // The crate in the yard's inner fence is a (kinematic) body, which the bake leaves out: a static
    // box of its size stands in for it until it has been shrunk and carried off.
    GameObject& standIn = w.scene().createObject("crateStandIn");
    standIn.transform().setPosition(w.obj("bigCrate")->transform().position());
    standIn.addComponent<BoxCollider>().size = Vec3(2.2f);
    for (int opened = kNone; opened <= kYardCrate; ++opened) {
        SCOPED_TRACE(opened);
        opens[size_t(opened)]();
        w.stepSeconds(2);
        ASSERT_TRUE(nav.bake());
        for (const Place& p : places)
            EXPECT_EQ(nav.calculatePath(spawn, p.at) == NavMeshPathStatus::PathComplete, p.lock <= opened) << p.what;
    }
}

TEST(Town, OnThePhoneTheBicycleIsRiddenWithTheRidingPadAndLeftWithRide) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Problems problems;
    Player p(w);
    auto& manager = *w.get<InputManager>("bicycle/manager");
    EXPECT_FALSE(w.obj("bikeControls/ridingPad")->activeInHierarchy());
    EXPECT_FALSE(w.obj("bikeControls/bike")->activeInHierarchy()) << "Ride is the one button for getting on";
    const Vec3 bike = w.obj("bicycle/bike")->transform().position();
    p.standAndLookAt({bike.x, bike.z + 0.5f}, "bicycle/bike");
    p.hold("rideButton", 20);
    w.stepSeconds(0.5f);
    ASSERT_TRUE(manager.playerOnBike);
    EXPECT_TRUE(w.obj("bikeControls/ridingPad")->activeInHierarchy());
    EXPECT_FALSE(w.obj("walkingControls")->activeSelf()) << "the walking controls give way";
    // The pause button stays, and pauses the ride.
    p.tap("menuButton");
    w.step(2);
    EXPECT_TRUE(w.obj("settingsPanel")->activeInHierarchy());
    EXPECT_TRUE(w.engine().pauseHeld());
    p.tap("settingsBack");
    w.step(2);
    EXPECT_FALSE(w.engine().pauseHeld());

    p.hold("bikeControls/pedal", 120);  // two seconds of pedalling
    const Vec3 moved = w.obj("bicycle/bike")->transform().position();
    EXPECT_GT(glm::distance(Vec2(moved.x, moved.z), Vec2(bike.x, bike.z)), 1.0f) << "it rode off";
    p.hold("bikeControls/brake", 120);

    p.hold("rideButton", 20);
    w.stepSeconds(0.5f);
    EXPECT_FALSE(manager.playerOnBike);
    EXPECT_FALSE(w.obj("bikeControls/ridingPad")->activeInHierarchy());
    EXPECT_TRUE(w.obj("walkingControls")->activeSelf());
    EXPECT_EQ(problems.lines(), std::vector<std::string>{});
}

TEST(Town, OnPhoneAndTabletScreensTheControlsStayOnScreenAndApart) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    auto check = [&](const char* state) { lt::test::expectControlsOnScreenAndApart(w, state); };
    Input& input = *w.engine().service<Input>();
    ASSERT_TRUE(w.obj("moveHelp/panel")->activeInHierarchy());
    check("with the first lesson showing");
    Player(w).tap("moveHelp/close");
    const Vec2 hintsButton = lt::test::Fingers(w.engine()).centre(*w.obj("hints/hintsButton"));
    Player(w).tap("objectivesButton");
    w.stepSeconds(0.5f);
    check("with the task list out");
    Player(w).tap("objectivesButton");
    Player(w).tap("hints/hintsButton");
    w.step(2);
    ASSERT_TRUE(w.obj("hints/panel")->activeInHierarchy());
    check("with the hints open");
    Player(w).tap("hints/closePanel");
    Player(w).standAndLookAt({-48.5f, 0.5f}, "doorLeaf");  // something to collect: the button comes on
    Player(w).standAndLookAt({-14.5f, -11}, "locker");
    Player(w).hold("collect/button", 2);
    w.stepSeconds(0.5f);
    ASSERT_TRUE(w.get<Animator>("locker/keypad")->GetBool("Slide"));
    check("at the keypad");
    // One full-screen panel at a time: a finger on the Hints button does not reach it past the
    // keypad; hints brought up over it cover the keypad until they close.
    UiSystem& ui = *w.engine().service<UiSystem>();
    ASSERT_EQ(ui.openPanel(), w.get<ModalPanel>("locker/keypad"));
    EXPECT_EQ(ui.controlAt(hintsButton), nullptr);
    input.queueFingerDown(40, hintsButton);
    w.step(2);
    input.queueFingerUp(40);
    w.stepSeconds(0.3f);
    EXPECT_FALSE(w.obj("hints/panel")->activeInHierarchy());
    w.get<Hints>("hints")->OpenHint();
    w.step(2);
    UiRect r;
    EXPECT_FALSE(ui.screenRect(*w.obj("locker/keyScreen"), r)) << "the keypad's screen under the hint panel";
    EXPECT_TRUE(ui.screenRect(*w.obj("hints/title"), r));
    check("with the hints over the keypad");
    Player(w).tap("hints/closePanel");
    EXPECT_TRUE(ui.screenRect(*w.obj("locker/keyScreen"), r));
    EXPECT_EQ(ui.openPanel(), w.get<ModalPanel>("locker/keypad"));
    Player(w).tap("locker/close");
    w.stepSeconds(0.5f);
    lt::test::expectControlsOnScreenAndApart(w, "walking", 8);
    Player p(w);
    input.setScreenSize(1280, 720);
    p.tap("inventory/open");
    w.stepSeconds(0.5f);
    check("with the bag open");
    input.setScreenSize(1280, 720);
    p.tap("inventory/close");
    w.stepSeconds(0.5f);
    const Vec3 bike = w.obj("bicycle/bike")->transform().position();
    p.standAndLookAt({bike.x, bike.z + 0.5f}, "bicycle/bike");
    p.hold("rideButton", 20);
    w.stepSeconds(0.5f);
    ASSERT_TRUE(w.get<InputManager>("bicycle/manager")->playerOnBike);
    check("riding");
    input.setScreenSize(1280, 720);
    p.hold("rideButton", 20);
    w.stepSeconds(0.5f);
    p.tap("menuButton");
    w.step(2);
    ASSERT_TRUE(w.obj("settingsPanel")->activeInHierarchy());
    check("paused");
    Player(w).tap("settingsBack");
    w.obj("completedScreen")->setActive(true);
    check("with the level won");
    w.obj("completedScreen")->setActive(false);
    w.get<GameManager>("session")->isDead = true;
    w.step(2);
    check("caught");
    w.get<GameManager>("session")->isDead = false;
    w.obj("gameOverScreen")->setActive(false);
    w.obj("player")->setActive(true);
    w.obj("policeMain")->setActive(true);
    w.obj("policeMain/witchObj")->setActive(true);  // the police's own caught screen
    w.step(2);
    ASSERT_TRUE(w.obj("policeMain/caughtScreenRestart")->activeInHierarchy());
    check("caught by the police");
}

TEST(Town, APlayerOrAnItemThatFallsOutOfTheTownIsPutBackWithAWarning) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Log::Capture log;
    const Vec3 spawn = w.obj("player")->transform().position();
    w.obj("player")->transform().setPosition({20, -25, 20});  // under the ground
    w.step(3);
    EXPECT_LT(glm::distance(w.obj("player")->transform().position(), spawn), 0.5f);
    EXPECT_GT(w.get<PlayerMovementMobile>("player")->velocity.y, -5) << "the fall's speed is gone";
    EXPECT_TRUE(log.contains("\"PlayerObj\" fell out of the level at (20.0, -25.0, 20.0); put back at (0.0, 1.0, -64.0)"))
        << testing::PrintToString(log.lines());
    w.step(60);
    EXPECT_GT(w.obj("player")->transform().position().y, 0.5f) << "and stays on the ground";

    // So do the items the puzzles need, back where they lay.
    for (const char* item : {"axe", "gateCard", "shrinkLight", "power/plug"}) {
        SCOPED_TRACE(item);
        const Vec3 lay = w.obj(item)->transform().position();
        w.obj(item)->transform().setPosition({lay.x, -40, lay.z});
        w.step(2);
        EXPECT_LT(glm::distance(w.obj(item)->transform().position(), lay), 0.5f);  // where it started
    }
}

TEST(Town, OnHardEveryPolicePatrolWalksItsRoundWithoutGettingStuck) {
    World w;
    w.store().setString("Mode", "Hard");  // all five police come out
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Problems problems;
    GameObject& player = *w.obj("player");
    player.transform().setPosition({0, 1, -38});  // the cut scene
    w.stepSeconds(11);
    player.transform().setPosition({-62, kCellar, 0});  // out of their sight, behind the shut basement door
    std::vector<std::string> police;
    for (const char* id : kPolice) {
        ASSERT_TRUE(w.obj(id)->activeInHierarchy()) << id;
        police.push_back(std::string(id) + "/witchAi");
    }
    const std::vector<Roaming> roamed = watchRoaming(w, police, 40);
    for (size_t i = 0; i < police.size(); ++i) {
        SCOPED_TRACE(police[i]);
        EXPECT_TRUE(w.get<NavMeshAgent>(police[i])->isOnNavMesh());
        EXPECT_GT(roamed[i].walked, 20) << "walks its round";
        EXPECT_LE(roamed[i].longestStill, 4.5f) << "waits at a patrol point (4 s) at most";
    }
    EXPECT_FALSE(w.obj("gameOverScreen")->activeSelf());
    EXPECT_EQ(problems.lines(), std::vector<std::string>{});
}

TEST(Town, TheTownsOtherRoamingEnemiesKeepMoving) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Problems problems;
    openTheTownAndHide(w);
    const std::vector<std::string> roamers = {"watcher/enemy", "monster/monster", "thrower", "platformWalk/walker", "woodsWalker"};
    for (const std::string& id : roamers) ASSERT_TRUE(w.obj(id) && w.obj(id)->activeInHierarchy()) << id;
    const std::vector<Roaming> roamed = watchRoaming(w, roamers, 40);
    for (size_t i = 0; i < roamers.size(); ++i) {
        SCOPED_TRACE(roamers[i]);
        EXPECT_GT(roamed[i].walked, 10) << "goes about";
        // The watcher waits 4 s at each of its spots and may draw the same spot again: four waits.
        EXPECT_LE(roamed[i].longestStill, roamers[i] == "watcher/enemy" ? 16.5f : 10.0f) << "never stands still for long";
    }
    EXPECT_EQ(problems.lines(), std::vector<std::string>{});
}

TEST(Town, WanderingAboutTheWholeTownNeverFallsOutOfItOrRaisesAWarning) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Problems problems;
    Player p(w);
    GameObject& player = *w.obj("player");
    // From spots all over the town, walk off in random directions with the joystick, into walls,
    // houses, fences and corners: nobody should leave the town (OutOfBounds warns if they do).
    const Vec2 spots[] = {{0, -20}, {0, 10}, {-30, 0}, {30, 0},   {20, 26},  {-20, 26}, {-40, 38}, {40, 38},
                          {5, 52},  {-48, 0}, {50, -20}, {60, 10}, {-14, -45}, {14, -28}, {-60, 20}, {65, -60}};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> turn(-180, 180), stick(-1, 1);
    for (const Vec2 spot : spots) {
        player.transform().setPosition({spot.x, 1, spot.y});
        for (int leg = 0; leg < 4; ++leg) {
            player.transform().setLocalEulerAngles({0, turn(random), 0});
            p.walk({stick(random), 1}, 1.5f);
            const Vec3 at = player.transform().position();
            ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
            EXPECT_GT(at.y, -4) << "below the town at (" << at.x << ", " << at.z << ")";
            EXPECT_LT(std::max(std::fabs(at.x), std::fabs(at.z)), 75) << "beyond its edge";
        }
    }
    EXPECT_EQ(problems.lines(), std::vector<std::string>{});
}

TEST(Town, ABicycleRiddenAboutTheStreetsStaysUprightAndInTheTown) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Problems problems;
    Player p(w);
    const Transform& bike = w.obj("bicycle/bike")->transform();
    getOn(w);
    ASSERT_TRUE(w.get<InputManager>("bicycle/manager")->playerOnBike);
    std::string error;
    ControlDriver& driver = *w.engine().service<Input>()->controlDriver();
    const char* legs[] = {"left", "right", "left", "right"};
    for (const char* turn : legs) {
        const int pedal = driver.press(*w.obj("bikeControls/pedal"), error);
        ASSERT_GE(pedal, 0) << error;
        const int steer = driver.press(*w.obj(std::string("bikeControls/") + turn), error);
        w.stepSeconds(2);
        w.engine().service<Input>()->queueFingerUp(steer);
        w.stepSeconds(1);
        w.engine().service<Input>()->queueFingerUp(pedal);
        w.step(2);
        EXPECT_GT(bike.up().y, 0.8f) << "upright after a " << turn << " turn";
        EXPECT_LT(std::max(std::fabs(bike.position().x), std::fabs(bike.position().z)), 75);
        EXPECT_GT(bike.position().y, -1);
    }
    p.tap("rideButton");
    w.stepSeconds(1);
    EXPECT_FALSE(w.get<InputManager>("bicycle/manager")->playerOnBike);
    EXPECT_TRUE(w.obj("player")->activeSelf());
    w.stepSeconds(1);
    EXPECT_GT(w.obj("player")->transform().position().y, 0.5f) << "on its feet, on the ground";
    EXPECT_EQ(problems.lines(), std::vector<std::string>{});
}

TEST(Town, ContinuingAfterTheBasementIsOpenRestoresTheTownAsItWasLeft) {
    const Folder data;
    {
        World w(data.path);
        ASSERT_TRUE(w.loadLevel("Town"));
        w.step(5);
        breakTheFireBox(w);
        Player p(w);
        p.tap("pick/button");
        p.standAndLookAt({27.8f, 37}, "bmtKey");
        p.tap("pick/button");
        p.standAndLookAt({-48.5f, 0.5f}, "doorLeaf");
        p.hold("collect/button", 3);
        ASSERT_EQ(w.store().getInt("BasementOpen"), 1);
        w.stepSeconds(1);
    }
    {
        World again(data.path);  // the game started again over the same progress (Easy: it restores)
        ASSERT_TRUE(again.loadLevel("Town"));
        again.step(5);
        Problems problems;
        EXPECT_FALSE(again.obj("glass")->activeSelf()) << "the fire box stays broken";
        EXPECT_TRUE(again.get<Animator>("doorHinge")->GetBool("IsDoorBOpen")) << "the basement stays open";
        EXPECT_FALSE(again.obj("basementTape")->activeSelf());
        ASSERT_NE(again.obj("cutScene/walls"), nullptr);
        EXPECT_FALSE(again.obj("cutScene/walls")->activeInHierarchy()) << "the barrier stays gone";
        EXPECT_TRUE(again.obj("policeMain")->activeSelf()) << "and the police are out";
        // The police find their way across the barrier's old line, which the bake left open.
        NavService& nav = *again.engine().service<NavService>();
        EXPECT_EQ(nav.calculatePath({0, 0, -50}, {0, 0, -20}), NavMeshPathStatus::PathComplete);
        again.stepSeconds(2);
        EXPECT_EQ(problems.lines(), std::vector<std::string>{});
    }
}
