// The portal door pair, the see-through portal and the teleport zone, moving a real capsule player.
#include <cmath>

#include "game/gadgets/Portal.h"
#include "GadgetBench.h"
#include "runtime/input/Input.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/RenderTexture.h"

using namespace lt;
using namespace lt::game;
using namespace lt::test;

namespace {

// The tests move a real capsule player through three devices: a door pair placed with the F key, a
// plain teleport zone, and a portal plane that is crossed in two phases. Doors find their
// destination by tag, the other two by a direct reference. Zones learn of the player through
// physics, so the player is put in place and frames are run before the result is compared. The
// portal's crossing only works once the player has been seen in the trigger, in front of the
// plane. The last two tests cover the portal cameras and the textures they draw into.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

/// A hidden door: a 2 m trigger that sends the player to the object tagged `partnerTag`, and its own
/// arrival point (tagged `ownTag`) 4 m in front of it, outside the trigger.
Json door(const std::string& id, const char* partnerTag, const char* ownTag) {
    // Arriving inside the partner's trigger would count as an entry there and send the player
    // back. The box reaches 1 m from its centre, so a point 4 m away keeps clear of it.
    return object(id, {component("AnywheredoorTrigger", {{"nameTag", partnerTag}}), component("BoxCollider", {{"isTrigger", true}, {"size", {2, 2, 2}}})},
                  {{"active", false}, {"children", {object(id + "Arrival", Json::array(), {{"tag", ownTag}, {"position", at(0, 0, 4)}})}}});
}

struct Doors : GadgetBench {
    void SetUp() override {
        // The placer, the player's spot and the two door spots all lie far apart, so a door's
        // position shows which of them it was placed at.
        load({door("doorA", "DoorB", "DoorA"), door("doorB", "DoorA", "DoorB"),
              object("spot0", Json::array(), {{"position", at(40, 1, 0)}}), object("spot1", Json::array(), {{"position", at(-40, 1, 0)}}),
              object("placer", {component("AnyWhereDoor", {{"doorA", "#doorA"}, {"doorB", "#doorB"}, {"doorPositions", {"#spot0", "#spot1"}}, {"playpos", "#playpos"}})},
                     {{"position", at(0, 1, -40)}}),
              object("playpos", Json::array(), {{"position", at(0, 1, 10)}})});
    }
    // The key is released in a frame of its own, so that the next call is a fresh press and not a
    // key still held.
    void pressF() {
        w.engine().service<Input>()->queueKey("F", true);
        w.step();
        w.engine().service<Input>()->queueKey("F", false);
        w.step();
    }
    // Doors start inactive, so they are counted only once they have been placed. The search covers
    // the scene's top level and not children.
    std::vector<GameObject*> named(const char* name) {
        std::vector<GameObject*> out;
        for (GameObject* o : w.scene().roots())
            if (o->name() == name && o->activeSelf()) out.push_back(o);
        return out;
    }
};

}  // namespace

TEST(AngleBetween, IsNeverNegativeAndZeroForMatchingRotations) {
    struct Case {
        Vec3 a, b;
        float degrees;
    };
    // The angle is the shortest way round, so yaws of -90 and 270 both give 90. A yaw of 370 is
    // the same rotation as 10, but its quaternion has the opposite sign, so the result must not
    // depend on that sign.
    for (const Case& c : {Case{{0, 0, 0}, {0, 0, 0}, 0}, Case{{0, 90, 0}, {0, 0, 0}, 90}, Case{{0, -90, 0}, {0, 0, 0}, 90},
                          Case{{0, 180, 0}, {0, 0, 0}, 180}, Case{{0, 270, 0}, {0, 0, 0}, 90}, Case{{0, 10, 0}, {0, 370, 0}, 0}})
        EXPECT_NEAR(angleBetween(eulerToQuat(c.a), eulerToQuat(c.b)), c.degrees, 1e-2f) << c.a.y << " " << c.b.y;
}

TEST_F(Doors, KeyFPlacesThePairOnceAndEachDoorSendsThePlayerToTheOther) {
    // Frames without the key must not place anything.
    w.step(3);
    EXPECT_TRUE(named("doorA").empty());
    pressF();
    EXPECT_TRUE(w.get<AnyWhereDoor>("placer")->doorA_Gnd);
    EXPECT_EQ(w.log().count("F"), 1);
    auto a = named("doorA"), b = named("doorB");
    // The sizes are asserted because the lines below index into both lists.
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    expectNear(a[0]->transform().position(), {0, 1, 10});
    const Vec3 bPos = b[0]->transform().position();
    // Either spot is accepted, as the test does not rely on which one is chosen.
    EXPECT_TRUE(glm::distance(bPos, Vec3{40, 1, 0}) < 1e-3f || glm::distance(bPos, Vec3{-40, 1, 0}) < 1e-3f);
    EXPECT_EQ(a[0]->transform().rotation(), Quat(1, 0, 0, 0));

    // A second press must neither add another pair nor remove the first.
    pressF();
    EXPECT_EQ(named("doorA").size(), 1u);
    EXPECT_EQ(named("doorB").size(), 1u);

    walkTo({0, 1, 10});
    // Door B's arrival point is 4 m along +z from wherever the door was placed, which gives (40,
    // 1, 4) or (-40, 1, 4).
    expectNear(w.obj("player")->transform().position(), bPos + Vec3{0, 0, 4});
    walkTo(bPos);
    // Door A stands at z = 10, so its arrival point is at z = 14.
    expectNear(w.obj("player")->transform().position(), {0, 1, 14});
}

TEST_F(GadgetBench, WithoutSpotsDoorBStaysAtThePlacerAndAnUnknownPartnerMovesNobody) {
    // The placer gets no list of spots here, and no object carries the tag "Nowhere".
    load({object("doorA", {component("AnywheredoorTrigger", {{"nameTag", "Nowhere"}}), component("BoxCollider", {{"isTrigger", true}, {"size", {2, 2, 2}}})},
                 {{"active", false}}),
          object("doorB", Json::array(), {{"active", false}}),
          object("placer", {component("AnyWhereDoor", {{"doorA", "#doorA"}, {"doorB", "#doorB"}, {"playpos", "#playpos"}})}, {{"position", at(7, 0, 7)}}),
          object("playpos", Json::array(), {{"position", at(0, 1, 10)}})});
    w.engine().service<Input>()->queueKey("F", true);
    w.step(2);
    GameObject* b = nullptr;
    for (GameObject* o : w.scene().roots())
        if (o->name() == "doorB" && o->activeSelf()) b = o;
    ASSERT_NE(b, nullptr);
    expectNear(b->transform().position(), {7, 0, 7});
    // The player stands in the middle of door A's trigger and must stay there, because the tag
    // lookup finds no destination.
    walkTo({0, 1, 10});
    expectNear(w.obj("player")->transform().position(), {0, 1, 10});
}

TEST_F(GadgetBench, TheTeleportZoneMovesThePlayerToItsPoint) {
    load({zoneBox("zone", at(0, 1, 10), 2, {component("portalA", {{"TransferTo", "#there"}})}), object("there", Json::array(), {{"position", at(30, 2, 30)}})});
    walkTo({0, 1, 10});
    expectNear(w.obj("player")->transform().position(), {30, 2, 30});
}

namespace {

/// Portal plane "near" at (0, 1, 10), unrotated (its up is world up, so "behind" is below it), with a
/// 4 m crossing trigger; the receiving plane "far" at (50, 1, 50).
struct Crossing : GadgetBench {
    void SetUp() override {
        // The far plane has neither a trigger nor a script, so nothing there can send the player
        // back.
        load({zoneBox("near", at(0, 1, 10), 4, {component("PortalTeleporter", {{"player", "#player"}, {"reciever", "#far"}})}),
              object("far", Json::array(), {{"position", at(50, 1, 50)}})});
    }
    PortalTeleporter& tp() { return *w.get<PortalTeleporter>("near"); }
    Transform& player() { return w.obj("player")->transform(); }
};

}  // namespace

TEST_F(Crossing, TheCrossingTurnsHeadingAndOffsetBy180LessTheAngleBetweenThePlanes) {
    struct Case {
        float farYaw, turn;
    };
    // The turn is 180 minus the unsigned angle between the planes. A far yaw of 90 and one of -90
    // therefore both give 90, and a yaw of 180 gives no turn at all.
    for (const Case c : {Case{0, 180}, Case{90, 90}, Case{-90, 90}, Case{180, 0}}) {
        SCOPED_TRACE(c.farYaw);
        w.obj("far")->transform().setLocalEulerAngles({0, c.farYaw, 0});
        // Each case starts well outside the trigger so that the next walk is a new entry. The
        // heading is reset as well, since the case before may have turned it.
        walkTo({0, 1, -20});  // away and facing +z
        player().setLocalRotation(Quat(1, 0, 0, 0));
        const Vec3 offset{0.5f, 0.6f, 0.2f};
        // The point is 0.6 m above the plane, on the side its up vector points to, and inside the
        // 4 m trigger.
        walkTo(Vec3{0, 1, 10} + offset);  // in front of the plane: armed, nothing happens
        EXPECT_TRUE(tp().playerIsOverlapping);
        expectNear(player().position(), Vec3{0, 1, 10} + offset);

        // Only the height changes sign. The point is still within the trigger, so it is the change
        // of side that sets off the crossing.
        const Vec3 behind{0.5f, -0.6f, 0.2f};
        player().setPosition(Vec3{0, 1, 10} + behind);
        w.step();
        const Quat turn = glm::angleAxis(glm::radians(c.turn), kUp);
        // With a far yaw of 0 the offset (0.5, -0.6, 0.2) is turned by 180 to (-0.5, -0.6, -0.2),
        // and the player lands at (49.5, 0.4, 49.8).
        expectNear(player().position(), Vec3{50, 1, 50} + turn * behind);
        expectNear(player().forward(), turn * kForward);
        // The crossing disarms the portal itself, so it does not fire again from the far side.
        EXPECT_FALSE(tp().playerIsOverlapping);
    }
}

TEST_F(Crossing, BackingOutWithoutCrossingDisarmsAndTheNextEntryArmsAgain) {
    walkTo({0, 1.5f, 10});
    EXPECT_TRUE(tp().playerIsOverlapping);
    // This leaves the trigger on the front side, so the portal disarms without moving the player.
    walkTo({0, 1.5f, 0});
    EXPECT_FALSE(tp().playerIsOverlapping);
    expectNear(player().position(), {0, 1.5f, 0});
    // Behind the plane but outside its trigger: nothing.
    walkTo({0, -0.5f, 0});
    expectNear(player().position(), {0, -0.5f, 0});
    walkTo({0, 1.5f, 10});
    EXPECT_TRUE(tp().playerIsOverlapping);
}

TEST_F(GadgetBench, ThePortalCameraStandsAtTheSameOffsetFromItsPlaneAndLooksAlongTheTurnedView) {
    load({object("planeA", Json::array(), {{"position", at(10, 0, 0)}}),
          object("planeB", Json::array(), {{"position", at(-10, 0, 30)}, {"rotation", at(0, 90, 0)}}),
          object("portalCam", {component("PortalCamera", {{"playerCamera", "#cam"}, {"portal", "#planeA"}, {"otherPortal", "#planeB"}})})});
    // The player's camera is now 1 m above and 5 m short of plane B, so the portal camera belongs
    // at (10, 1, -5) beside plane A. Plane B's yaw of 90 affects only the view direction, which
    // goes from +z to +x.
    w.obj("player")->transform().setPosition({-10, 1, 25});
    w.step();
    const Transform& c = w.obj("portalCam")->transform();
    // Offset from the other plane (0, 1, -5) carried over unturned; the view (+z) turned 90 about y.
    expectNear(c.position(), Vec3{10, 0, 0} + Vec3{0, 1, -5});
    expectNear(c.forward(), {1, 0, 0});
    expectNear(c.up(), {0, 1, 0});
}

TEST_F(GadgetBench, EachPortalCameraDrawsIntoAScreenSizedTextureShownOnItsPlane) {
    // The level is loaded directly because the bench's load() also runs a step, and the camera's
    // first texture has to be picked up before that step replaces it.
    ASSERT_TRUE(w.load(level(gadgetBench(
        {object("camA", {component("Camera", {{"targetTexture", {{"width", 64}, {"height", 64}, {"depth", 16}}}})}), object("camB", {component("Camera")}),
         object("planeA", {component("MeshRenderer", {{"mesh", "quad"}, {"material", {{"_Color", "#ff0000"}}}})}),
         object("planeB", {component("MeshRenderer", {{"mesh", "quad"}, {"material", {{"_Color", "#00ff00"}}}})}),
         object("setup", {component("PortalTextureSetup", {{"cameraA", "#camA"}, {"cameraB", "#camB"},
                                                           {"cameraMatA", {{"_Color", "#ff0000"}}}, {"cameraMatB", {{"_Color", "#00ff00"}}}})})}))));
    auto* camA = w.get<Camera>("camA");
    // This copy of the shared pointer keeps the old texture alive, so its release count can still
    // be read after the camera has dropped it.
    const std::shared_ptr<RenderTexture> levelTexture = camA->targetTexture;
    ASSERT_TRUE(levelTexture);
    w.step();
    EXPECT_EQ(levelTexture->releaseCount(), 1u) << "the texture the camera had is released";
    auto* camB = w.get<Camera>("camB");
    const auto* input = w.engine().service<Input>();
    // Camera B had no texture to begin with, so the loop covers both replacing one and creating
    // one.
    for (Camera* cam : {camA, camB}) {
        ASSERT_TRUE(cam->targetTexture);
        EXPECT_EQ(cam->targetTexture->width, input->screenWidth());
        EXPECT_EQ(cam->targetTexture->height, input->screenHeight());
        EXPECT_EQ(cam->targetTexture->depth, 24);
    }
    // The texture is set on the material given to the setup but read through the plane's renderer.
    // Both are described alike in the level and must end up as one shared material.
    EXPECT_EQ(w.get<MeshRenderer>("planeA")->sharedMaterial->mainTexture(), camA->targetTexture);
    EXPECT_EQ(w.get<MeshRenderer>("planeB")->sharedMaterial->mainTexture(), camB->targetTexture);
}
