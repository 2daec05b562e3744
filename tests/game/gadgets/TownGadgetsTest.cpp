// The Bag's gadgets in the shipped town, used as a player uses them: collected with Collect, chosen in
// the Bag, worked with the Use button where the town needs them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/ShippedLevelPlayer.h"
#include "game/gadgets/BagGadgets.h"
#include "game/gadgets/Inventory.h"
#include "game/gadgets/Portal.h"
#include "game/gadgets/ShrinkLight.h"
#include "game/interaction/ObjectHold.h"
#include "game/interaction/RaycastObject.h"
#include "game/player/FirstPersonMobileController.h"
#include "game/puzzles/CollectMemesManager.h"
#include "runtime/anim/Animator.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/ui/Graphic.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;

namespace {

constexpr float kCellar = -2.0f;  // the body's centre standing on the old house's cellar floor

struct TownBag {
    World w;
    lt::test::ShippedLevelPlayer p{w};

    TownBag() {
        EXPECT_TRUE(w.loadLevel("Town"));
        w.step(5);
        w.obj("player")->transform().setPosition({0, 1, -38});  // the cut scene takes the barrier away
        w.stepSeconds(1);
        p.standAndLookAt({-48.5f, 0.5f}, "doorLeaf");  // something to collect: the button comes on
    }
    /// Stands at `feet` looking at gadget `id` and presses Collect: into the Bag.
    void collect(Vec2 feet, const char* id, float height = 1.0f) {
        p.standAndLookAt(feet, id, height);
        ASSERT_EQ(w.get<RaycastObject>("player")->current(), w.obj(id)) << id;
        p.hold("collect/button", 2);
    }
    /// Opens the Bag, taps slot `slot` and closes it again.
    void choose(int slot) {
        p.tap("inventory/open");
        w.stepSeconds(0.4f);
        p.tap(("inventory/slot" + std::to_string(slot)).c_str());
        p.tap("inventory/close");
        w.stepSeconds(0.4f);
    }
    /// Turns the view onto object `id` without moving (the player keeps their size and place).
    void lookAt(const char* id) {
        const Vec3 eye = w.obj("cam")->transform().position();
        const Vec3 to = w.obj(id)->transform().position() - eye;
        const float pitch = -glm::degrees(std::atan2(to.y, std::hypot(to.x, to.z)));
        w.obj("player")->transform().setLocalEulerAngles({0, glm::degrees(std::atan2(to.x, to.z)), 0});
        w.obj("cam")->transform().setLocalEulerAngles({pitch, 0, 0});
        w.get<FirstPersonMobileController>("player")->cameraPitch = pitch;
        w.step(2);
    }
    GameObject* seen() { return w.get<RaycastObject>("player")->current(); }
    float scaleOf(const char* id) { return w.obj(id)->transform().localScale().x; }
};

}  // namespace

// The crate in the yard's inner fence is too heavy to carry at full size; the shrink light chosen in
// the Bag shrinks it while Use is held, and then it can be carried off; the grow light grows it back.
TEST(TownGadgets, TheShrinkLightFromTheBagMakesTheHeavyCrateSmallEnoughToCarryAndTheGrowLightGrowsItBack) {
    TownBag t;
    t.collect({-66, 0.5f}, "shrinkLight", kCellar);
    EXPECT_FALSE(t.w.obj("shrinkLight")->activeSelf()) << "it is in the Bag now";
    EXPECT_TRUE(t.w.get<Inventory>("inventory")->holds("SmallLight"));

    t.p.standAndLookAt({-47.5f, 38.25f}, "bigCrate");  // in the yard, before the gap in the inner fence
    auto& hold = *t.w.get<ObjectHold>("hold");
    t.p.tap("pick/button");
    EXPECT_FALSE(hold.isObjPicked) << "too heavy to carry at full size";
    EXPECT_GE(t.w.get<Rigidbody>("bigCrate")->mass, 20);

    t.choose(0);  // the shrink light's slot
    EXPECT_EQ(t.w.get<Inventory>("inventory")->gadgetNo, 1);
    t.p.hold("use/button", 40);
    EXPECT_LT(t.scaleOf("bigCrate"), 0.6f) << "shrunk while Use was held";
    EXPECT_FALSE(t.w.obj("bagBeam")->activeSelf()) << "the beam goes out with the button";
    EXPECT_LT(t.w.get<Rigidbody>("bigCrate")->mass, 20);
    t.w.stepSeconds(1.5f);  // it drops to the ground, a loose body now
    EXPECT_LT(t.w.obj("bigCrate")->transform().position().y, 0.6f);
    t.p.standAndLookAt({-48, 38.25f}, "bigCrate");
    t.p.tap("pick/button");
    EXPECT_TRUE(hold.isObjPicked);
    EXPECT_EQ(hold.pickObj.get(), t.w.obj("bigCrate"));
    t.p.tap("pick/button");  // put down again
    t.w.stepSeconds(1.5f);

    // The grow light from H5's table gives it its size (and weight) back.
    t.collect({15, -28.2f}, "growLight");
    t.p.standAndLookAt({-47, 37.5f}, "bigCrate");
    ASSERT_EQ(t.seen(), t.w.obj("bigCrate")) << (t.seen() ? t.seen()->name() : "nothing");
    const float small = t.scaleOf("bigCrate");
    t.choose(1);  // the grow light's slot
    EXPECT_EQ(t.w.get<Inventory>("inventory")->gadgetNo, 0);
    const int finger = [&] {
        std::string error;
        return t.w.engine().service<Input>()->controlDriver()->press(*t.w.obj("use/button"), error);
    }();
    t.w.step(3);
    EXPECT_TRUE(t.w.obj("bagBeam")->activeSelf()) << "the beam while Use is held";
    t.w.step(120);
    t.w.engine().service<Input>()->queueFingerUp(finger);
    t.w.step();
    EXPECT_GT(t.scaleOf("bigCrate"), small * 2);
    EXPECT_LE(t.scaleOf("bigCrate"), 2.2f + 1e-3f) << "no bigger than it was";
    EXPECT_GT(t.w.get<Rigidbody>("bigCrate")->mass, small * 20) << "and heavier again";
}

// Cake 6 sits on a tall post out of reach from the ground; the height scaler makes the player tall
// enough to take it, and a second press of Use gives them their own size back.
TEST(TownGadgets, TheHeightScalerLetsThePlayerReachTheCakeOnTheTallPost) {
    TownBag t;
    t.collect({45, -37}, "heightScaler");
    t.p.standAndLookAt({48.5f, -33.5f}, "cake6");
    EXPECT_NE(t.seen(), t.w.obj("cake6")) << "out of reach from the ground";
    t.p.hold("collect/button", 2);
    EXPECT_NE(t.w.obj("cake6"), nullptr);

    t.choose(3);
    t.p.tap("use/button");
    t.w.stepSeconds(1.5f);
    const Transform& body = t.w.obj("player")->transform();
    EXPECT_NEAR(body.localScale().y, 2.2f, 0.01f) << "tall";
    const float feet = body.position().y - 0.9f * body.localScale().y;
    EXPECT_NEAR(feet, 0.1f, 0.25f) << "standing on the ground, not sunk into it";
    t.lookAt("cake6");
    ASSERT_EQ(t.seen(), t.w.obj("cake6"));
    t.p.hold("collect/button", 2);
    t.w.stepSeconds(0.3f);
    EXPECT_EQ(t.w.obj("cake6"), nullptr) << "taken";

    t.p.tap("use/button");
    t.w.stepSeconds(1.5f);
    EXPECT_NEAR(body.localScale().y, 1.0f, 1e-3f) << "back to their own size";
    t.w.stepSeconds(0.5f);
    EXPECT_NEAR(body.position().y - 0.9f, 0.1f, 0.25f);
}

// Cake 10 lies shrunk to a crumb beside the grow light: too small to take until it has been grown.
TEST(TownGadgets, TheCrumbCakeBesideTheGrowLightIsTakenOnceTheGrowLightHasGrownIt) {
    TownBag t;
    auto& cakes = *t.w.get<CollectMemesManager>("cakes");
    t.p.standAndLookAt({15.2f, -29.4f}, "cake10");
    ASSERT_EQ(t.seen(), t.w.obj("cake10"));
    t.p.hold("collect/button", 2);
    t.w.stepSeconds(0.3f);
    ASSERT_NE(t.w.obj("cake10"), nullptr) << "too small to take";
    EXPECT_EQ(cakes.memeNumber, 0);
    EXPECT_EQ(t.w.get<Text>("warningLine")->text, "Too small to take: grow it first");

    t.collect({15, -28.2f}, "growLight");
    t.choose(1);
    t.p.standAndLookAt({15.2f, -29.4f}, "cake10");
    t.p.hold("use/button", 60);
    EXPECT_GT(t.scaleOf("cake10"), 0.25f);
    t.p.standAndLookAt({15.2f, -29.4f}, "cake10");
    t.p.hold("collect/button", 2);
    t.w.stepSeconds(0.3f);
    EXPECT_EQ(t.w.obj("cake10"), nullptr);
    EXPECT_EQ(cakes.memeNumber, 1);
}

// The portal door works once collected, and leads to the rail yard's key gate, outside it: never past
// the locked gate nor beside the railway part.
TEST(TownGadgets, ThePortalDoorWorksOnlyOnceCollectedAndLeadsOutsideTheYardsKeyGate) {
    TownBag t;
    auto& placer = *t.w.get<AnyWhereDoor>("portalDoor/placer");
    t.w.obj("player")->transform().setPosition({0, 1, -60});  // the bus stop
    t.w.step(2);
    t.p.tap("doorButton");
    t.w.step(2);
    EXPECT_FALSE(placer.doorA_Gnd) << "no portal door in the Bag yet";
    EXPECT_EQ(t.w.scene().findWithTag("DoorB"), nullptr);
    EXPECT_TRUE(t.w.obj("warningLine")->activeSelf());
    EXPECT_EQ(t.w.get<Text>("warningLine")->text, "No portal door in your Bag yet: find it in the park.");

    t.collect({49.2f, -24.5f}, "doorGadget");
    t.choose(2);
    t.w.obj("player")->transform().setLocalEulerAngles({0, 0, 0});
    t.w.step(2);
    t.p.tap("use/button");  // Use with the portal door chosen, as the Door button does
    t.w.step(2);
    ASSERT_TRUE(placer.doorA_Gnd);
    GameObject* arrival = t.w.scene().findWithTag("DoorB");
    ASSERT_NE(arrival, nullptr);
    const Vec3 b = arrival->transform().position();
    EXPECT_GT(b.x, -22) << "outside the yard's key gate (x = -22)";
    EXPECT_GT(b.z, 30);
    EXPECT_LT(b.z, 48);

    t.p.walk({0, 1}, 0.45f);  // into door A, just ahead
    const Vec3 at = t.w.obj("player")->transform().position();
    EXPECT_LT(glm::distance(Vec2(at.x, at.z), Vec2(b.x, b.z)), 2.0f) << "out of door B";
}

// A press of Use away from any drawer (here with a gadget chosen) does not linger and open the next
// drawer looked at by itself.
TEST(TownGadgets, UseAwayFromADrawerLeavesTheNextDrawerShut) {
    TownBag t;
    t.collect({45, -37}, "heightScaler");
    t.choose(3);
    t.p.tap("use/button");
    t.w.stepSeconds(1.5f);
    t.p.tap("use/button");
    t.w.stepSeconds(1.5f);
    t.p.standAndLookAt({-15.3f, -47.2f}, "h1Drawer/drawerFront");
    t.w.stepSeconds(0.5f);
    EXPECT_FALSE(t.w.get<Animator>("h1Drawer/drawerFront")->GetBool("isOpen"));
    t.p.tap("use/button");
    t.w.step(2);
    EXPECT_TRUE(t.w.get<Animator>("h1Drawer/drawerFront")->GetBool("isOpen")) << "a press at the drawer opens it";
}

// The doll on H6's table grows and shrinks so that it shows: it swings over most of its range and
// turns round now and then, not every frame.
TEST(TownGadgets, TheDollByH6sTableVisiblyGrowsAndShrinksWhileThePlayerStandsByIt) {
    TownBag t;
    t.p.standAndLookAt({15, -12}, "doll");  // inside its zone
    float lo = 10, hi = 0, last = t.scaleOf("doll");
    int turns = 0, dir = 0;
    for (int frame = 0; frame < 600; ++frame) {
        t.w.step();
        const float now = t.scaleOf("doll");
        const int d = now > last + 1e-6f ? 1 : now < last - 1e-6f ? -1 : 0;
        if (d && dir && d != dir) ++turns;
        if (d) dir = d;
        lo = std::min(lo, now);
        hi = std::max(hi, now);
        last = now;
    }
    EXPECT_GT(hi, 0.4f);
    EXPECT_LT(lo, 0.15f);
    EXPECT_GE(turns, 2);
    EXPECT_LE(turns, 12) << "a swing the player sees, not a tremble";
}
