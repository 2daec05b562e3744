// The view ray and the carrying of objects, through a real physics world.
#include <gtest/gtest.h>

#include "game/GameLevel.h"
#include "game/interaction/CollectButton.h"
#include "game/interaction/ObjectHold.h"
#include "game/interaction/RaycastObject.h"
#include "game/state/InteractionManager.h"
#include "runtime/audio/Audio.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/ui/Controls.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;
using test::component;
using test::Json;
using test::object;

namespace {

Json at(float x, float y, float z) { return Json::array({x, y, z}); }

/// A box collider object on `layer` at `pos`, with extra components.
Json box(const std::string& id, const char* layer, Json pos, Json extra = Json::array(), const char* tag = "Untagged") {
    // `extra` is taken by value, so the collider is added to a copy and the caller's list is left
    // alone.
    extra.push_back(component("BoxCollider"));
    return object(id, extra, {{"layer", layer}, {"position", pos}, {"tag", tag}});
}

// Gravity is off so that a loose body stays in line with the view ray while the world steps.
Json body(float mass, bool kinematic = true) {
    return component("Rigidbody", {{"mass", mass}, {"isKinematic", kinematic}, {"useGravity", false}});
}

/// The player at the origin with its camera 1 m up looking along +z, the view ray (10 m, layer
/// "Interactable"), a hold point 1.5 m before the camera, the collect button, the sound cues and an
/// InteractionManager; plus `extra` objects.
std::vector<Json> bench(std::vector<Json> extra, bool followMode = false) {
    // The hold point is a child of the camera, which is a child of the player, so it turns with
    // them; facing +z it stands at (0, 1, 1.5). The collect button starts unusable, so a test can
    // tell when it has been switched on. `followMode` goes straight into useAutoPlaceObj and picks
    // between the two ways of carrying.
    std::vector<Json> objs = {
        object("player",
               {component("RaycastObject", {{"PlayerCamera", test::ref("cam", "Camera")}, {"rayRange", 10}, {"rayCastLayer", {"Interactable"}}})},
               {{"tag", "Player"},
                {"children", {object("cam", {component("Camera")}, {{"position", at(0, 1, 0)},
                                                                      {"children", {object("holdpt", Json::array(), {{"position", at(0, 0, 1.5f)}})}}})}}}),
        object("hold", {component("ObjectHold", {{"PlayerTransform", "#holdpt"}, {"useAutoPlaceObj", followMode}})}),
        object("cb", {component("CollectButton"), component("Button", {{"interactable", false}})}),
        object("pick", {component("AudioSource", {{"playOnAwake", false}})}),
        object("audio", {component("AllAudioManager", {{"playAudioSource", test::ref("pick", "AudioSource")}, {"pickUp", {{"synth", "pickup"}}}})}),
        object("im", {component("InteractionManager")}),
    };
    for (auto& o : extra) objs.push_back(std::move(o));
    return objs;
}

struct Bench : ::testing::Test {
    World w;
    void load(std::vector<Json> extra, bool followMode = false) {
        ASSERT_TRUE(w.load(test::level(bench(std::move(extra), followMode))));
        w.step();
    }
    /// Turns the player to face a world direction (yaw in degrees) and lets the ray see it.
    void face(float yaw) {
        w.obj("player")->transform().setLocalEulerAngles({0, yaw, 0});
        // The ray's target is renewed as the world steps, so without this seen() would still give
        // the result for the old heading.
        w.step();
    }
    GameObject* seen() { return w.get<RaycastObject>("player")->current(); }
    ObjectHold& hold() { return *w.get<ObjectHold>("hold"); }
    InteractionManager& im() { return *w.get<InteractionManager>("im"); }
};

}  // namespace

TEST_F(Bench, TheViewRaySkipsOtherLayersAndNamesTheBodysObject) {
    // Each heading has its own case: 0 looks through the pane at the target, 90 at the crate, -90
    // at a box 15 m off and 180 at a wall. The collider at 90 belongs to the child "side", but the
    // body is on its parent, so the crate is the object expected.
    load({
        box("glassPane", "Wall", at(0, 1, 3)),              // ahead, not on the ray's layers
        box("target", "Interactable", at(0, 1, 6)),         // behind it
        object("crate", {body(5)}, {{"position", at(5, 1, 0)},
                                    {"children", {box("side", "Interactable", at(0, 0, 0))}}}),
        box("far", "Interactable", at(-15, 1, 0)),          // beyond the ray's 10 m
        box("wallOnly", "Wall", at(0, 1, -3)),
    });
    struct Case {
        float yaw;
        const char* expected;  // null: nothing
    };
    // One world serves all the cases in this order, so -90 also shows that the crate found just
    // before is dropped when the ray meets nothing.
    for (const Case c : {Case{0, "target"}, Case{90, "crate"}, Case{-90, nullptr}, Case{180, nullptr}}) {
        face(c.yaw);
        if (c.expected) {
            ASSERT_NE(seen(), nullptr) << c.yaw;
            EXPECT_EQ(seen(), w.obj(c.expected)) << c.yaw;
        } else {
            EXPECT_EQ(seen(), nullptr) << c.yaw;
        }
    }
}

TEST_F(Bench, LookingAtAnInteractableObjectOnceLeavesTheCollectButtonUsable) {
    load({box("lever", "Interactable", at(4, 1, 0), Json::array(), "Interactable")});
    EXPECT_FALSE(w.get<Button>("cb")->interactable);
    face(90);
    // face() has stepped once for the ray to find the lever; this step lets the button react,
    // whichever of the two updates first.
    w.step();
    EXPECT_TRUE(w.get<Button>("cb")->interactable);
    // Nothing stands in this direction, yet the button remains usable: looking away does not
    // switch it off again.
    face(180);
    EXPECT_TRUE(w.get<Button>("cb")->interactable);
}

TEST_F(Bench, OnlyBodiesLighterThanTwentyAreCarried) {
    struct Case {
        float mass;
        bool carried;
    };
    // The limit itself is not carried: 19.9 is taken and 20 is refused.
    for (const Case c : {Case{19.9f, true}, Case{20, false}, Case{50, false}}) {
        // A new world for each mass, so that the item flag, the count of pickup sounds and the
        // axe's parent all start afresh. For a refused body all three must stay untouched.
        World fresh;
        ASSERT_TRUE(fresh.load(test::level(bench({box("axe", "Interactable", at(0, 1, 4), {body(c.mass, false)}, "Axe")}))));
        fresh.step(2);
        fresh.get<ObjectHold>("hold")->PickButton();
        fresh.step();
        auto* h = fresh.get<ObjectHold>("hold");
        EXPECT_EQ(h->isObjPicked, c.carried) << c.mass;
        EXPECT_EQ(fresh.get<InteractionManager>("im")->axe, c.carried) << c.mass;
        EXPECT_EQ(fresh.engine().service<Audio>()->playCount("pickup"), c.carried ? 1 : 0) << c.mass;
        Transform* parent = fresh.obj("axe")->transform().parent();
        EXPECT_EQ(parent == &fresh.obj("holdpt")->transform(), c.carried) << c.mass;
    }
}

TEST_F(Bench, HeldModeMakesTheBodyKinematicAndItsColliderATriggerUntilTheDrop) {
    // The object's tag decides which flag of the InteractionManager the pick sets: "Liver" sets
    // liver here, as "Axe" sets axe and "Plug" sets plug in other tests.
    load({object("lever", {body(2, false), component("CapsuleCollider")}, {{"layer", "Interactable"}, {"position", at(0, 1, 4)}, {"tag", "Liver"}})});
    hold().PickButton();
    w.step();
    auto* rb = w.get<Rigidbody>("lever");
    auto* capsule = w.get<CapsuleCollider>("lever");
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_TRUE(capsule->isTrigger);
    EXPECT_TRUE(im().liver);
    const Vec3 holdAt = w.obj("holdpt")->transform().position();
    // The lever started at z 4 and must now sit on the hold point itself, at z 1.5.
    EXPECT_LT(glm::length(w.obj("lever")->transform().position() - holdAt), 1e-4f);

    im().axe = true;  // a drop clears every item flag, not only the one it set
    // The same button picks up and puts down, depending on whether something is held. The checks
    // follow without a step, so the drop must undo the kinematic body and the trigger within the
    // call.
    hold().PickButton();
    EXPECT_FALSE(hold().isObjPicked);
    EXPECT_FALSE(rb->isKinematic);
    EXPECT_FALSE(capsule->isTrigger);
    EXPECT_FALSE(im().liver || im().axe);
    EXPECT_EQ(w.obj("lever")->transform().parent(), nullptr);
    EXPECT_EQ(hold().pickObj.get(), w.obj("lever"));  // kept after the drop
}

TEST_F(Bench, DropDetachesEveryChildOfTheHoldPoint) {
    load({box("saw", "Interactable", at(0, 1, 4), {body(3, false)}, "Saw")});
    // Placed under the hold point directly and never picked up, so the drop has no record of it as
    // the held object.
    GameObject& stray = w.scene().createObject("stray", &w.obj("holdpt")->transform());
    hold().PickButton();
    // The saw and the stray.
    EXPECT_EQ(w.obj("holdpt")->transform().childCount(), 2);
    const Vec3 strayAt = stray.transform().position();
    hold().PickButton();
    EXPECT_EQ(w.obj("holdpt")->transform().childCount(), 0);
    EXPECT_EQ(stray.transform().parent(), nullptr);
    EXPECT_EQ(stray.transform().position(), strayAt);  // world pose kept
}

TEST_F(Bench, AScalableObjectWithoutABodyIsTargetedButNotCarried) {
    // The box has the tag but no Rigidbody. PickButton still records it in pickObj, so that field
    // being set does not mean that something is carried; isObjPicked tells that.
    load({box("crate", "Interactable", at(0, 1, 4), Json::array(), "Scalable")});
    hold().PickButton();
    EXPECT_EQ(hold().pickObj.get(), w.obj("crate"));
    EXPECT_FALSE(hold().isObjPicked);
    EXPECT_EQ(w.obj("crate")->transform().parent(), nullptr);
}

TEST_F(Bench, FollowModeKeepsABodyThatEasesTowardTheHoldPoint) {
    load({box("plug", "Interactable", at(0, 1, 4), {body(1, false)}, "Plug")}, true);
    hold().PickButton();
    auto* rb = w.get<Rigidbody>("plug");
    // Unlike held mode, the body stays dynamic and its collider solid, so it can still bump into
    // things on its way.
    EXPECT_FALSE(rb->isKinematic);
    EXPECT_FALSE(w.get<BoxCollider>("plug")->isTrigger);
    // Gravity and rotation are checked after a step of being carried, while the drop below has to
    // give both back at once.
    w.step();
    EXPECT_FALSE(rb->useGravity);
    EXPECT_TRUE(rb->freezeRotation);
    EXPECT_TRUE(im().plug);
    hold().PickButton();
    EXPECT_TRUE(rb->useGravity);
    EXPECT_FALSE(rb->freezeRotation);
}

TEST_F(Bench, AnObjectLetGoInsideOrBeyondAWallIsPutDownOnThePlayersSide) {
    // The hold point is 1.5 m ahead; a thin wall stands 1 m ahead, between the eye and the hold point.
    load({object("lever", {body(2, false), component("CapsuleCollider")}, {{"layer", "Interactable"}, {"position", at(0, 1, 4)}, {"tag", "Liver"}})});
    hold().PickButton();
    w.step();
    ASSERT_TRUE(hold().isObjPicked);
    // The wall is added once the lever is in hand. The lever is at z 1.5 by then, so the wall at z
    // 1 comes between it and the eye.
    GameObject& wall = w.scene().createObject("wall");
    wall.setLayer(Layers::nameToLayer("Wall"));
    wall.transform().setPosition({0, 1, 1});
    // 0.2 thick around z 1, so the wall reaches from 0.9 to 1.1. The 0.9 checked below is its near
    // face.
    wall.addComponent<BoxCollider>().size = Vec3(4, 3, 0.2f);
    w.step();
    // Let go at the hold point the lever would end up behind the wall, so the drop has to bring it
    // back to between 0.5 and 0.9 from the player.
    hold().PickButton();
    EXPECT_FALSE(hold().isObjPicked);
    EXPECT_LT(w.obj("lever")->transform().position().z, 0.9f) << "short of the wall, on the player's side";
    EXPECT_GT(w.obj("lever")->transform().position().z, 0.5f);

    // With nothing in the way the object stays where it was let go.
    wall.setActive(false);
    w.step();
    face(0);
    // The first drop left the lever close in front of the player, so it is set back to where it
    // began and picked up anew.
    w.obj("lever")->transform().setPosition({0, 1, 4});
    w.step();
    hold().PickButton();
    w.step();
    ASSERT_TRUE(hold().isObjPicked);
    hold().PickButton();
    // With the wall inactive the drop leaves the lever at the hold point, 1.5 m ahead.
    EXPECT_NEAR(w.obj("lever")->transform().position().z, 1.5f, 1e-3f);
}
