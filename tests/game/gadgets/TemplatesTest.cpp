// The gadget templates dropped into a level with an id and a position, each played along its main path.
#include "game/gadgets/Inventory.h"
#include "game/gadgets/Portal.h"
#include "game/gadgets/ShrinkLight.h"
#include "GadgetBench.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/RenderTexture.h"
#include "runtime/ui/Graphic.h"
#include "support/Touch.h"

using namespace lt;
using namespace lt::game;
using namespace lt::test;

namespace {

// Builds one level entry that places a template. Overrides are keyed by the name of a part inside
// the template, such as "crate" or "zone", and the key is left out altogether when there are none,
// so a plain placement carries only id, template and position.
Json instance(const std::string& id, const char* name, Json pos, Json overrides = Json::object()) {
    Json o = {{"id", id}, {"template", name}, {"position", pos}};
    if (!overrides.empty()) o["overrides"] = overrides;
    return o;
}

}  // namespace

TEST_F(GadgetBench, TheObstacleAsksForTheLightAndTheCarriedLightShrinksIt) {
    // A part of the template is later reached as "torch/beam", while "#/warning" points out of the
    // instance to the object declared beside it. That object starts inactive.
    load({instance("crate", "SmallLightObstacle", at(0, 1, 3), {{"crate", {{"components", {component("MakeObjectSmall", {{"WarningText", "#/warning"}})}}}}}),
          instance("torch", "ShrinkLight", at(-2, 0.2f, 0)),
          object("warning", {component("Text")}, {{"active", false}})});
    // Every press below acts on what the view ray has found, so the test stops here if that is not
    // the crate.
    ASSERT_EQ(seen(), w.obj("crate"));
    press(true);
    w.step();
    EXPECT_EQ(w.get<Text>("warning")->text, "Find Small Light");
    press(false);
    // The line is expected to be gone 2.1 s after it was shown, with the button already released.
    w.stepSeconds(2.1f);
    EXPECT_FALSE(w.obj("warning")->activeSelf());

    im().smallLight = true;  // as when the torch is picked up
    press(true);
    w.step(10);
    EXPECT_TRUE(w.obj("torch/beam")->activeSelf());
    // The bound is 0.75, to be passed within the ten steps of holding the button.
    EXPECT_LT(w.obj("crate")->transform().localScale().x, 1.5f * 0.5f);
    EXPECT_FALSE(w.get<Rigidbody>("crate")->isKinematic);
}

TEST_F(GadgetBench, TheHoleShrinksThePlayerNearItsPoint) {
    load({instance("hole", "ShrinkHole", at(0, 0, 20), {{"zone", {{"components", {component("MakeSmallObject", {{"player", "#/player"}})}}}}})});
    walkTo({0, 1, 19.2f});  // 0.5 up and 0.8 along from the point: 0.94 away
    const float d = glm::distance(Vec3{0, 1, 19.2f}, Vec3{0, 0.5f, 20});
    // Here d / 3 is 0.314, inside the clamp, so the expected scale is 0.214. By the same formula
    // the scale bottoms out at 0.1 from 0.6 away and reaches 1 at 3.3.
    EXPECT_NEAR(w.obj("player")->transform().localScale().x, std::clamp(d / 3, 0.2f, 1.1f) - 0.1f, 1e-3f);
}

TEST_F(GadgetBench, TheCopterBobsAboutWhereItIsPlaced) {
    load({instance("copter", "Copter", at(5, 4, 5))});
    w.engine().setRealtime(M_PI / 4);  // the top of the swing at 2 radians per second
    w.step(2);
    // The placed height of 4 plus a swing of 0.3, since sin(2 × π/4) is 1.
    EXPECT_NEAR(w.obj("copter")->transform().position().y, 4.3f, 1e-4f);
}

TEST_F(GadgetBench, ThePlacedDoorPairSendsThePlayerAcross) {
    // All three spots are moved to the same place, so the arrival point does not depend on which
    // of them is used.
    load({instance("doors", "PortalDoor", at(0, 0, 0),
                   {{"placer", {{"components", {component("AnyWhereDoor", {{"playpos", "#/doorHere"}})}}}},
                    {"spot0", {{"position", at(0, 0, 60)}}}, {"spot1", {{"position", at(0, 0, 60)}}}, {"spot2", {{"position", at(0, 0, 60)}}}}),
          object("doorHere", Json::array(), {{"position", at(0, 0, 10)}})});
    // The key press has to put the doors up before the player walks to doorHere, or there is
    // nothing to pass through.
    w.engine().service<Input>()->queueKey("F", true);
    w.step(2);
    walkTo({0, 1, 10});
    const Vec3 p = w.obj("player")->transform().position();
    // The spot is at z 60 and the player is set down 2.5 further along z, still at height 1.
    EXPECT_NEAR(glm::distance(p, Vec3{0, 1, 62.5f}), 0, 1e-3f);
}

TEST_F(GadgetBench, WalkingThroughTheSeeThroughPortalComesOutOfTheOtherPlane) {
    const Json camera = {{"playerCamera", "#/cam"}};
    const Json player = {{"player", "#/player"}};
    load({instance("portal", "SeeThroughPortal", at(0, 0, 10),
                   {{"camA", {{"components", {component("PortalCamera", camera)}}}}, {"camB", {{"components", {component("PortalCamera", camera)}}}},
                    {"planeA", {{"components", {component("PortalTeleporter", player)}}}}, {"planeB", {{"components", {component("PortalTeleporter", player)}}}}})});
    auto* camA = w.get<Camera>("portal/camA");
    // Without this check two null textures would compare equal on the next line.
    ASSERT_TRUE(camA->targetTexture);
    EXPECT_EQ(w.get<MeshRenderer>("portal/viewA")->sharedMaterial->mainTexture(), camA->targetTexture);
    EXPECT_EQ(w.get<MeshRenderer>("portal/viewB")->sharedMaterial->mainTexture(), w.get<Camera>("portal/camB")->targetTexture);

    // Walk toward the portal along -z, from its front, and on through it.
    w.obj("player")->transform().setLocalEulerAngles({0, 180, 0});
    // A reference, so the loop condition sees the player's new place as soon as the teleport
    // happens. Past z 30 the loop ends, as another step would put the player back at the first
    // plane.
    const Transform& p = w.obj("player")->transform();
    for (float z = 11.2f; z > 9.4f && p.position().z < 30; z -= 0.1f) walkTo({0.2f, 1.2f, z}, 1);
    EXPECT_GT(p.position().z, 45) << "came out at plane B";
    EXPECT_NEAR(p.position().x, 0.2f, 1e-3f);
    EXPECT_NEAR(p.forward().z, -1, 1e-3f) << "heading kept: the planes face each other's way";
}

TEST_F(GadgetBench, TheInventoryPanelOpensUnlocksTheCollectedGadgetAndMarksItInUse) {
    load({instance("inv", "GadgetInventory", at(0, 0, 0)), seenBox("torch", "SmallLight", at(0, 1, 3))});
    Fingers f(w.engine());
    auto& inv = *w.get<Inventory>("inv");
    // Taken before the panel moves, as both the opening and the closing are measured against it.
    const float closedY = w.obj("inv/panel")->transform().localPosition().y;
    f.tap(*w.obj("inv/open"));
    w.stepSeconds(0.4f);
    EXPECT_TRUE(w.get<Animator>("inv/panel")->GetBool("isInventoryOpen"));
    EXPECT_GT(w.obj("inv/panel")->transform().localPosition().y, closedY + 200) << "slid up into view";

    f.tap(*w.obj("inv/slot0"));  // locked: nothing
    w.step(2);
    // The number is still 5 after the tap on the locked slot; the same tap gives 1 once the gadget
    // has been collected.
    EXPECT_EQ(inv.gadgetNo, 5);
    inv.SmallLight();  // the level's collect control, with the torch in view
    EXPECT_FALSE(w.obj("inv/ph0")->activeSelf());
    f.tap(*w.obj("inv/slot0"));
    w.step(2);
    EXPECT_EQ(inv.gadgetNo, 1);
    // Pressed and held rather than tapped, because isSmallLight follows the button. The returned
    // finger is needed to let go of it.
    const int finger = f.press(*w.obj("inv/use"));
    w.step(2);
    EXPECT_TRUE(inv.isSmallLight);
    f.release(finger);
    w.step(2);
    EXPECT_FALSE(inv.isSmallLight);

    f.tap(*w.obj("inv/close"));
    w.stepSeconds(0.4f);
    EXPECT_FALSE(w.get<Animator>("inv/panel")->GetBool("isInventoryOpen"));
    EXPECT_NEAR(w.obj("inv/panel")->transform().localPosition().y, closedY, 1e-3f);
}
