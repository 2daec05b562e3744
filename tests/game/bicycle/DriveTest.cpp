// The wheel drives on real wheel colliders, the riding camera, the handlebar, the rolling part and the
// arrow-key vehicle, all on the keyboard.
#include <gtest/gtest.h>

#include "game/GameLevel.h"
#include "game/bicycle/Bicycle.h"
#include "game/bicycle/Riding.h"
#include "runtime/input/Input.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using namespace lt::test;

namespace {

// Drives the vehicles by queued key events and steps the physics, then reads torques, steering
// angles, poses and speeds. bikeLevel builds one bicycle for either of two drive components, and
// the Ride tests run once for each of them. The Parts fixture holds the handlebar, the rolling
// parts and the arrow-key cart, which do not affect one another. A queued key stays down until its
// release is queued, so the tests let go of keys before the next case.
Json at(float x, float y, float z) { return Json::array({x, y, z}); }

/// A 100 kg bicycle along +z on a large road (front wheel 0.7 m ahead, rear 0.7 m behind, 0.35 m
/// wheels) with wheel models, driven by a `drive` component whose fields are `fields`; a riding
/// camera 4 m behind and 2 m above.
std::vector<Json> bikeLevel(const std::string& drive, Json fields) {
    // Both drives share these three field names, so the tests can expect 150, 300 and 25 whichever
    // one is loaded.
    fields["motorForce"] = 150;
    fields["breakForce"] = 300;
    fields["maxSteerAngle"] = 25;
    // The wheel's position is relative to the bicycle: 0.75 - 0.2 puts its mount at 0.55 m, and
    // with 0.2 m of suspension the centre hangs at 0.35 m. That equals the radius, so the wheels
    // just touch the road at the start.
    auto wheel = [](const char* id, float z) {
        return object(id, {component("WheelCollider", {{"radius", 0.35}, {"suspensionDistance", 0.2}})}, {{"position", at(0, -0.2f, z)}});
    };
    return {
        object("road", {component("BoxCollider", {{"size", {400, 1, 400}}})}, {{"position", at(0, -0.5f, 0)}}),
        object("bike", {component("Rigidbody", {{"mass", 100}}), component("BoxCollider", {{"center", at(0, 0.1f, 0)}, {"size", at(0.3f, 0.5f, 1.6f)}}),
                        component(drive, fields)},
               {{"position", at(0, 0.75f, 0)}, {"children", {wheel("front", 0.7f), wheel("rear", -0.7f)}}}),
        object("frontModel"), object("rearModel"),
        object("cam", {component("CameraFollow", {{"offset", at(0, 2, -4)}, {"target", "#bike"}, {"translateSpeed", 5}, {"rotationSpeed", 5}})},
               {{"position", at(10, 5, -20)}}),
    };
}

// The two drives name their wheel fields differently, so each case brings its own wiring to the
// same colliders and models.
struct DriveCase {
    const char* type;
    Json wiring;
};

const DriveCase kDrives[] = {
    {"Bicycle", {{"frontLeftWheelCollider", "#front"}, {"rearLeftWheelCollider", "#rear"},
                 {"frontLeftWheelTransform", "#frontModel"}, {"rearLeftWheelTransform", "#rearModel"}}},
    {"BikeController", {{"frontWheelCollider", "#front"}, {"backWheelCollider", "#rear"},
                        {"frontWheelTrans", "#frontModel"}, {"backWheelTrans", "#rearModel"}}},
};

struct Ride : ::testing::TestWithParam<DriveCase> {
    World w;
    void SetUp() override {
        std::vector<LevelError> errors;
        ASSERT_TRUE(w.load(level(bikeLevel(GetParam().type, GetParam().wiring)), &errors)) << errors[0].str();
        w.stepSeconds(0.5f);  // settle on the suspension
    }
    void key(const char* name, bool down) { w.engine().service<Input>()->queueKey(name, down); }
    WheelCollider& wheel(const char* id) { return *w.get<WheelCollider>(id); }
    Transform& bike() { return w.obj("bike")->transform(); }
};

}  // namespace

TEST_P(Ride, PedallingDrivesTheFrontWheelSteeringTurnsItAndTheSpaceBarBrakesBoth) {
    key("W", true);
    w.stepSeconds(2);
    EXPECT_FLOAT_EQ(wheel("front").motorTorque, 150);  // the smoothed axis has reached 1
    EXPECT_FLOAT_EQ(wheel("rear").motorTorque, 0);
    EXPECT_GT(bike().position().z, 1);

    struct Steer {
        const char* key;
        float angle;
    };
    for (const Steer s : {Steer{"D", 25}, Steer{"A", -25}}) {
        key(s.key, true);
        // Long enough for the smoothed axis to run all the way to its end, or back to zero after
        // the release, which is what allows exact comparisons.
        w.stepSeconds(0.5f);
        EXPECT_FLOAT_EQ(wheel("front").steerAngle, s.angle) << s.key;
        EXPECT_FLOAT_EQ(wheel("rear").steerAngle, 0);
        key(s.key, false);
        w.stepSeconds(0.5f);
    }
    EXPECT_FLOAT_EQ(wheel("front").steerAngle, 0);

    key("W", false);
    // Multiplying by (1, 0, 1) drops the vertical part, so bouncing on the suspension does not
    // count as speed.
    auto groundSpeed = [&] { return glm::length(w.get<Rigidbody>("bike")->velocity() * Vec3(1, 0, 1)); };
    const float rolling = groundSpeed();
    // Without real speed beforehand, the check that braking at least halves it would mean nothing.
    ASSERT_GT(rolling, 2);
    key("Space", true);
    w.stepSeconds(2);
    EXPECT_FLOAT_EQ(wheel("front").brakeTorque, 300);
    EXPECT_FLOAT_EQ(wheel("rear").brakeTorque, 300);
    EXPECT_LT(groundSpeed(), 0.5f * rolling);
    key("Space", false);
    w.step(3);  // at least one physics step: the brake lets go
    EXPECT_FLOAT_EQ(wheel("front").brakeTorque, 0);
    EXPECT_FLOAT_EQ(wheel("rear").brakeTorque, 0);
}

TEST_P(Ride, TheWheelModelsSitOnTheWheelsPosesAndTheCameraTrailsTheBike) {
    key("W", true);
    w.stepSeconds(2);
    for (const auto& [collider, model] : {std::pair{"front", "frontModel"}, std::pair{"rear", "rearModel"}}) {
        Vec3 pos;
        Quat rot;
        wheel(collider).GetWorldPose(pos, rot);
        const Transform& m = w.obj(model)->transform();
        // Set before the physics step moves the wheel on: one step of travel (about 0.1 m here) behind.
        EXPECT_LT(glm::distance(m.position(), pos), 0.15f) << model;
        // The absolute value is needed because a quaternion and its negative are the same
        // rotation. A value of 0.95 allows about 36 degrees, while rolling 0.1 m on a 0.35 m wheel
        // turns it by about 16.
        EXPECT_GT(std::abs(glm::dot(m.rotation(), rot)), 0.95f) << model;
        // On a flat road at y = 0 the wheel's centre stays one radius up.
        EXPECT_NEAR(pos.y, 0.35f, 0.05f);
    }
    const Transform& cam = w.obj("cam")->transform();
    const Vec3 goal = bike().transformPoint({0, 2, -4});
    // At translateSpeed 5 the camera covers a tenth of the remaining way per 0.02 s step, so it
    // stays behind a moving goal and needs this margin.
    EXPECT_LT(glm::distance(cam.position(), goal), 1.5f);
    EXPECT_GT(glm::dot(cam.forward(), glm::normalize(bike().position() - cam.position())), 0.98f);
}

TEST_P(Ride, WithATopSpeedThePedalsGiveNoMoreAtItAndWithoutOneTheyKeepPushing) {
    // Signed: rolling backwards gives a negative value, which the pedalling-back check below
    // relies on.
    auto speedAlong = [&] { return glm::dot(w.get<Rigidbody>("bike")->velocity(), bike().forward()); };
    // Both drives are found through their common base type, which holds the top speed.
    WheelDrive& drive = *w.obj("bike")->getComponent<WheelDrive>();
    drive.topSpeed = 6;
    key("W", true);
    w.stepSeconds(1);
    EXPECT_FLOAT_EQ(wheel("front").motorTorque, 150) << "well below the top speed the pedals push in full";
    float fastest = 0;
    // Sixteen half seconds make 8 s. The highest sample is kept, so going over the limit and
    // dropping back would still show.
    for (int i = 0; i < 16; ++i) {
        w.stepSeconds(0.5f);
        fastest = std::max(fastest, speedAlong());
    }
    EXPECT_GT(speedAlong(), 5.0f) << "it gets up to speed";
    EXPECT_LT(fastest, 6.3f) << "and no faster";
    EXPECT_LT(wheel("front").motorTorque, 150);

    drive.topSpeed = 0;  // none: the pedals push on and on
    w.stepSeconds(2);
    EXPECT_FLOAT_EQ(wheel("front").motorTorque, 150);
    EXPECT_GT(speedAlong(), 9.0f);

    key("W", false);
    key("S", true);  // pedalling back against the way it rolls pushes in full whatever the top speed
    drive.topSpeed = 6;
    // Long enough for the smoothed axis to swing over to -1, yet short enough that the bicycle
    // still rolls forward, as the next line makes sure.
    w.stepSeconds(0.7f);
    ASSERT_GT(speedAlong(), 0);
    EXPECT_FLOAT_EQ(wheel("front").motorTorque, -150);
}

// The type name becomes part of the test's name, where GoogleTest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(BothDrives, Ride, ::testing::ValuesIn(kDrives), [](const auto& info) { return std::string(info.param.type); });

TEST(RideSwitch, ASwitchedOffBicycleLeavesTheWheelsAlone) {
    World w;
    ASSERT_TRUE(w.load(level(bikeLevel("Bicycle", kDrives[0].wiring))));
    // Switched off before the first step, so the drive never gets to write to the wheels. Both
    // keys are then held to cover torque and brake together.
    w.get<Bicycle>("bike")->setEnabled(false);
    w.engine().service<Input>()->queueKey("W", true);
    w.engine().service<Input>()->queueKey("Space", true);
    w.stepSeconds(1);
    EXPECT_FLOAT_EQ(w.get<WheelCollider>("front")->motorTorque, 0);
    EXPECT_FLOAT_EQ(w.get<WheelCollider>("front")->brakeTorque, 0);
    EXPECT_LT(w.obj("bike")->transform().position().z, 0.05f);
}

TEST(CameraFollowStep, CoversItsShareOfTheWayPerStepInTheTargetsSpace) {
    World w;
    ASSERT_TRUE(w.load(level({object("target", Json::array(), {{"position", at(0, 0, 0)}, {"rotation", at(0, 90, 0)}, {"scale", at(2, 2, 2)}}),
                              object("cam", {component("CameraFollow", {{"offset", at(0, 1, -2)}, {"target", "#target"}, {"translateSpeed", 25}, {"rotationSpeed", 50}})},
                                     {{"position", at(0, 2, 0)}})})));
    w.step(2);  // one 0.02 s physics step: half the way (25 × 0.02), the whole turn (50 × 0.02)
    const Transform& cam = w.obj("cam")->transform();
    const Vec3 goal{-4, 2, 0};  // (0, 1, -2) scaled by 2 and turned to face +x
    // Half of the way from (0, 2, 0) to (-4, 2, 0) is (-2, 2, 0).
    EXPECT_NEAR(glm::distance(cam.position(), (Vec3{0, 2, 0} + goal) * 0.5f), 0, 1e-4f);
    // The camera looks at the target from where it now stands, so the turn has to be worked out
    // after the move. From the old place, straight above the target, it would look straight down.
    EXPECT_GT(glm::dot(cam.forward(), glm::normalize(-cam.position())), 0.9999f);
}

namespace {

// The cart has no gravity, so the velocity read back is what its keys gave it. The roller's two
// components are later fetched by index, so their order in the level matters.
struct Parts : ::testing::Test {
    World w;
    void SetUp() override {
        ASSERT_TRUE(w.load(level({
            object("bar", {component("RotateSteering")}, {{"rotation", at(0, 5, 0)}}),
            object("roller", {component("CopyRotation", {{"turnSpeed", 1}, {"wheel", "#roll1"}}), component("CopyRotation", {{"turnSpeed", 2}, {"wheel", "#roll2"}})}),
            object("roll1", Json::array(), {{"rotation", at(0, 0, 0)}}),
            object("roll2", Json::array(), {{"rotation", at(0, 0, 0)}}),
            object("cart", {component("Rigidbody", {{"useGravity", false}}), component("BikeCTR")}),
        })));
        w.step();
    }
    void key(const char* name, bool down) { w.engine().service<Input>()->queueKey(name, down); }
    Quat local(const char* id) { return w.obj(id)->transform().localRotation(); }
};

// Compares rotations regardless of the quaternion's sign. The limit lets through a difference of
// about 0.16 degrees.
bool same(Quat a, Quat b) { return std::abs(glm::dot(a, b)) > 1 - 1e-6f; }

}  // namespace

TEST_F(Parts, TheHandlebarBlendsATenthTowardItsGoalEachFrameAndAWinsOverD) {
    // The rotation the bar has in the level, which it returns to when no key is held.
    const Quat reset = eulerToQuat({0, 5, 0});
    const Quat left = eulerToQuat({-10, -30, 10}), right = eulerToQuat({-10, 30, -10});
    struct Case {
        std::vector<const char*> keys;
        Quat goal;
    };
    for (const Case& c : {Case{{"A"}, left}, Case{{"D"}, right}, Case{{"A", "D"}, left}, Case{{}, reset}}) {
        for (const char* k : c.keys) key(k, true);
        // Taken just before the step, so the expected value is exactly one blend of 0.1 from here.
        const Quat before = local("bar");
        w.step();
        EXPECT_TRUE(same(local("bar"), blendRotation(before, c.goal, 0.1f))) << c.keys.size();
        for (const char* k : c.keys) key(k, false);
        // Each frame leaves nine tenths of the way, so after 200 frames less than a billionth
        // remains and the next case starts from rest.
        w.step(200);  // back to rest
    }
    EXPECT_TRUE(same(local("bar"), reset));
}

TEST_F(Parts, TheRollingPartSnapsBackOnlyWhenItsCounterLandsOnOne) {
    auto* one = w.obj("roller")->getComponents<CopyRotation>()[0];
    // At turnSpeed 2 this counter only takes even values, so it passes from -2 to 0 and misses the
    // -1 at which the other one snaps back.
    auto* two = w.obj("roller")->getComponents<CopyRotation>()[1];
    key("A", true);
    w.step(30);
    EXPECT_FLOAT_EQ(one->rotations, -30);
    EXPECT_FLOAT_EQ(two->rotations, -60);
    EXPECT_NEAR(glm::degrees(glm::angle(local("roll1"))), 0.5f, 0.01f);  // 30 frames × 1/60 s × 1 degree per second
    key("A", false);
    w.step(29);  // turnSpeed 1: -30 → -1 in 29 frames, then the snap
    EXPECT_FLOAT_EQ(one->rotations, -1);
    EXPECT_FALSE(same(local("roll1"), Quat(1, 0, 0, 0)));
    w.step();
    EXPECT_FLOAT_EQ(one->rotations, 0);
    EXPECT_TRUE(same(local("roll1"), Quat(1, 0, 0, 0)));
    // turnSpeed 2: -60 → 0 in 30 frames without a snap; the up-axis turns leave it off its rest.
    EXPECT_FLOAT_EQ(two->rotations, 0);
    EXPECT_FALSE(same(local("roll2"), Quat(1, 0, 0, 0)));

    key("A", true);  // A wins over D
    key("D", true);
    w.step();
    EXPECT_FLOAT_EQ(one->rotations, -1);
}

TEST_F(Parts, TheArrowKeyVehicleTurnsPerFrameAndTheDownArrowsVelocityWins) {
    // The turns across the three cases add up to only a few degrees, so the angle never wraps
    // round at 180.
    auto angle = [&] { return glm::degrees(glm::roll(local("cart"))); };  // about z
    auto* body = w.get<Rigidbody>("cart");
    struct Case {
        std::vector<const char*> keys;
        float turnPerFrame;
        Vec3 velocity;  // in the cart's axes: up (0,5,0) or down
    };
    // The turn grows by half a degree per frame for each arrow held, with the side set by Left or
    // Right: one key gives 0.5, Right and Up give -1, and three keys give 1.5.
    for (const Case& c : {Case{{"Left"}, 0.5f, {0, 0, 0}}, Case{{"Right", "Up"}, -1, {0, 5, 0}}, Case{{"Left", "Up", "Down"}, 1.5f, {0, -5, 0}}}) {
        SCOPED_TRACE(c.keys.size());
        // Clears what the last case left behind, since Left alone must end with no velocity.
        body->setVelocity({0, 0, 0});
        for (const char* k : c.keys) key(k, true);
        // One frame for the keys to take effect; the turn is measured over the four after it, for
        // example 4 × 1.5 = 6 degrees.
        w.step();
        const float before = angle();
        w.step(4);
        EXPECT_NEAR(angle() - before, 4 * c.turnPerFrame, 1e-3f);
        const Vec3 v = body->velocity();
        // The expected velocity turns with the cart, which may have moved on by a frame since it
        // was set. At 5 m/s a turn of 1.5 degrees shifts it by about 0.13, within the tolerance.
        EXPECT_NEAR(glm::distance(v, w.obj("cart")->transform().rotation() * c.velocity), 0, 0.3f);
        for (const char* k : c.keys) key(k, false);
        w.step();
    }
}
