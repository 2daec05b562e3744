// A two-wheel vehicle (the bicycle) on wheel colliders: drives, steers, brakes, stays upright.
#include "PhysicsFixture.h"

using namespace lt;
using namespace lt::test;

namespace {

// A 100 kg bicycle along +z on a 400 m road: front wheel 0.7 m ahead, rear 0.7 m behind, 0.35 m wheels.
const char* kBike =
    R"({"id": "road", "name": "road", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]},
       {"id": "bike", "name": "bike", "position": [0, 0.75, 0],
        "components": [{"type": "Rigidbody", "mass": 100},
                       {"type": "BoxCollider", "center": [0, 0.1, 0], "size": [0.3, 0.5, 1.6]}],
        "children": [
          {"id": "front", "name": "front", "position": [0, -0.2, 0.7],
           "components": [{"type": "WheelCollider", "radius": 0.35, "suspensionDistance": 0.2}]},
          {"id": "rear", "name": "rear", "position": [0, -0.2, -0.7],
           "components": [{"type": "WheelCollider", "radius": 0.35, "suspensionDistance": 0.2}]}]})";

class VehicleTest : public PhysicsTest {
protected:
    WheelCollider& wheel(const char* id) { return *w.get<WheelCollider>(id); }
    Transform& bike() { return w.obj("bike")->transform(); }
    /// Ground speed. (A wheeled body's vertical velocity carries the suspension's last push.)
    float speed() {
        // Drops y before taking the length: a velocity of (3, 1, 4) gives 5.
        const Vec3 v = w.get<Rigidbody>("bike")->velocity();
        return glm::length(Vec2(v.x, v.z));
    }
};

}  // namespace

TEST_F(VehicleTest, TwoWheelsAccelerateSteerAndBrakeToAStop) {
    // No ground slab is loaded because the level brings its own road, long enough for the whole
    // drive.
    load(kBike, false);
    w.stepSeconds(1);
    EXPECT_TRUE(wheel("front").isGrounded() && wheel("rear").isGrounded());
    // At y 0.75 the wheel mounts sit at 0.55, and a hub on the ground at 0.35, so the 0.2 m
    // between them equals the suspension distance.
    EXPECT_NEAR(bike().position().y, 0.75f, 0.05f) << "stands on its suspension";

    wheel("front").motorTorque = 150;
    // Taken as newton metres, 150 on a 0.35 m wheel is about 429 N, or 4.3 m/s² for 100 kg. The
    // limits below are far under what that gives in 3 s, which leaves room for slip and losses.
    w.stepSeconds(3);
    EXPECT_GT(bike().position().z, 3);
    EXPECT_GT(speed(), 2);
    EXPECT_TRUE(wheel("front").isGrounded() && wheel("rear").isGrounded());
    EXPECT_GT(bike().up().y, 0.95f) << "held upright";
    EXPECT_NEAR(bike().position().x, 0, 0.1f) << "runs straight";

    wheel("front").motorTorque = 0;
    wheel("front").brakeTorque = wheel("rear").brakeTorque = 300;
    w.stepSeconds(3);
    EXPECT_LT(speed(), 0.05f);
    wheel("front").brakeTorque = wheel("rear").brakeTorque = 0;
    // A copy, taken after the brakes are released, so the next two seconds measure creep on free
    // wheels.
    const Vec3 parked = bike().position();
    w.stepSeconds(2);
    EXPECT_LT(glm::length(bike().position() - parked), 0.05f) << "stays parked without the brake";
    EXPECT_GT(bike().up().y, 0.95f);

    const Vec3 headingBefore = bike().forward();
    wheel("front").motorTorque = 150;
    wheel("front").steerAngle = 20;  // right
    w.stepSeconds(2);
    // A rise of 0.2 in forward x from a heading along z is a turn of about 12°.
    EXPECT_GT(bike().forward().x, headingBefore.x + 0.2f) << "turned right";
    EXPECT_GT(bike().up().y, 0.9f);
}

TEST_F(VehicleTest, CoastingComesToRestAndWheelPosesFollow) {
    load(kBike, false);
    // The wheels settle first, so that the speed set next is carried by wheels already on the
    // road.
    w.stepSeconds(0.5f);
    w.get<Rigidbody>("bike")->setVelocity({0, 0, 4});
    w.stepSeconds(0.5f);
    Vec3 pos;
    Quat rot;
    wheel("front").GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, 0.35f, 0.03f) << "hub one radius above the ground";
    EXPECT_NEAR(pos.z, bike().position().z + 0.7f, 0.05f);
    // The wheel has rolled about the axle (x), not turned about y.
    const Vec3 spoke = rot * Vec3(0, 1, 0);
    // At about 4 m/s for half a second the wheel rolls some 5.7 radians. The sign depends on where
    // in the turn it stops, hence the absolute value; 0.05 is about 3° off upright.
    EXPECT_GT(std::abs(spoke.z), 0.05f);
    // The axle must still point along x; a turn about y of more than about 11° would fail.
    EXPECT_NEAR((rot * Vec3(1, 0, 0)).x, 1, 0.02f);
    w.stepSeconds(20);
    EXPECT_LT(speed(), 0.05f) << "rolling resistance stops it";
}
