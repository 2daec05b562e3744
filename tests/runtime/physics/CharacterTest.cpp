// The character controller's moves: steps, walls, ground contact, speed, switching off, teleports.
#include "PhysicsFixture.h"

using namespace lt;
using namespace lt::test;

namespace {

constexpr float kStand = 1.08f;  // capsule centre height on the ground: half height plus skin

// Returns one level object without a trailing comma, so callers join several with ", ". The height
// is written out as 1.08 and has to match kStand, or the capsule would start sunk in or floating.
std::string player(const char* id, float x, float z = 0) {
    return std::string(R"({"id": ")") + id + R"(", "name": ")" + id + R"(", "position": [)" + std::to_string(x) +
           ", 1.08, " + std::to_string(z) + R"(], "components": [{"type": "CharacterController"}]})";
}

// The position is the centre and the size the full extent, so a box standing on the ground needs y
// = height / 2.
std::string box(const char* id, Vec3 pos, Vec3 size) {
    auto v = [](Vec3 a) {
        return "[" + std::to_string(a.x) + ", " + std::to_string(a.y) + ", " + std::to_string(a.z) + "]";
    };
    return std::string(R"({"id": ")") + id + R"(", "name": ")" + id + R"(", "position": )" + v(pos) +
           R"(, "components": [{"type": "BoxCollider", "size": )" + v(size) + "}]}";
}

class CharacterTest : public PhysicsTest {
protected:
    CharacterController& cc(const char* id = "player") { return *w.get<CharacterController>(id); }
    Vec3 pos(const char* id = "player") { return w.obj(id)->transform().position(); }
    /// One frame as the walking component does it: the walk, then a push down by gravity.
    void walkFrame(const char* id, Vec3 step, float dt = 1.0f / 60) {
        cc(id).Move(step);
        // The push is 2 m/s, about 0.033 m at 60 frames per second. It keeps the capsule pressed
        // to the ground after the walk.
        cc(id).Move({0, -2 * dt, 0});
    }
};

}  // namespace

TEST_F(CharacterTest, ClimbsAStepUpToStepOffsetOnly) {
    // Three lanes, each with a step 1 m ahead: 0.2 and 0.3 m are climbed (stepOffset 0.3), 0.5 m is not.
    struct Lane {
        const char* id;
        float x, height;
        bool climbs;
    };
    const Lane lanes[] = {{"low", -6, 0.2f, true}, {"step", 0, 0.3f, true}, {"high", 6, 0.5f, false}};
    std::string objects;
    // Each box is 4 m deep around z 3, so its face is at z 1, and 3 m wide in lanes 6 m apart, so
    // no player touches a neighbour's step. The pointer difference is the lane's index and selects
    // the box's id.
    for (const Lane& l : lanes) {
        static const char* ids[] = {"s1", "s2", "s3"};
        objects += (objects.empty() ? "" : ", ") + player(l.id, l.x) + ", " +
                   box(ids[&l - lanes], {l.x, l.height / 2, 3}, {3, l.height, 4});
    }
    load(objects);
    // 60 frames of 0.05 m ask for 3 m, enough to pass the face at z 1 and stand well on the box.
    for (int frame = 0; frame < 60; ++frame) {
        for (const Lane& l : lanes) walkFrame(l.id, {0, 0, 0.05f});
        w.step();
    }
    for (const Lane& l : lanes) {
        SCOPED_TRACE(l.id);
        if (l.climbs) {
            EXPECT_GT(pos(l.id).z, 2.5f);
            EXPECT_NEAR(pos(l.id).y, l.height + kStand, 0.02f) << "standing on the step";
            EXPECT_TRUE(cc(l.id).isGrounded());
        } else {
            EXPECT_NEAR(pos(l.id).z, 1 - 0.5f - 0.08f, 0.03f) << "stopped at the face: 1 m − radius − skin";
            EXPECT_NEAR(pos(l.id).y, kStand, 0.02f);
        }
    }
}

TEST_F(CharacterTest, WallStopsTheForwardPartWhileTheSidewaysPartSlides) {
    load(player("player", 0) + ", " + box("wall", {0, 1, 2}, {20, 2, 0.5f}));
    uint8_t flags = 0;
    for (int frame = 0; frame < 80; ++frame) {
        // The capsule can go about 1.17 m before it touches, some 23 frames, so the flags of all
        // moves are OR-ed together. No downward push is made here, so any climbing would remain
        // visible in y.
        flags |= cc().Move({0.05f, 0, 0.05f});
        w.step();
    }
    EXPECT_NEAR(pos().z, 2 - 0.25f - 0.5f - 0.08f, 0.05f) << "at the wall, about a skin away";
    // The full 80 × 0.05 = 4 m sideways: the blocked z part must not slow the x part. The wall
    // reaches to x 10, so the player never gets past its end.
    EXPECT_NEAR(pos().x, 4, 0.05f);
    EXPECT_TRUE(flags & kCollisionSides);
    EXPECT_NEAR(pos().y, kStand, 1e-3f) << "sliding does not climb the wall";
}

TEST_F(CharacterTest, StaysGroundedUnderTheGravityPush) {
    load(player("player", 0));
    for (int frame = 0; frame < 120; ++frame) {
        cc().Move({0, -2.0f / 60, 0});
        ASSERT_TRUE(cc().isGrounded()) << "frame " << frame;
        w.step();
    }
    EXPECT_NEAR(pos().y, kStand, 1e-3f);
    // An exact match, so that resting on the ground reports no side contact along with the one
    // below.
    EXPECT_EQ(cc().collisionFlags(), kCollisionBelow);
}

TEST_F(CharacterTest, DoesNotTunnelAtRunningSpeed) {
    // 12 m/s at 30 frames per second against a 10 cm wall.
    load(player("player", 0) + ", " + box("wall", {0, 1, 3}, {10, 2, 0.1f}));
    const float dt = 1.0f / 30;
    for (int frame = 0; frame < 30; ++frame) {
        // Each frame moves 0.4 m, four times the wall's thickness; a test of the end position
        // alone could jump across it.
        walkFrame("player", {0, 0, 12 * dt}, dt);
        w.step(1, dt);
    }
    EXPECT_LT(pos().z, 3 - 0.05f - 0.5f);
    // The lower bound shows that the player did reach the wall: 2.95 − 0.5 − 0.08 is 2.37.
    EXPECT_GT(pos().z, 2.3f);
}

TEST_F(CharacterTest, VelocityIsThisFramesMovePerSecond) {
    load(player("player", 0));
    w.step();
    walkFrame("player", {0, 0, 0.1f});
    // The frame holds two moves, and the downward one must not replace the walk: 0.1 m in 1/60 s
    // is 6 m/s. The y part is 0 because the ground stops the push, so velocity follows the
    // distance covered, not the one asked for.
    EXPECT_NEAR(cc().velocity().z, 0.1f * 60, 1e-2f);
    EXPECT_NEAR(cc().velocity().y, 0, 1e-3f);
}

TEST_F(CharacterTest, SwitchedOffItNeitherMovesNorBlocks) {
    load(player("player", 0));
    RaycastHit hit;
    auto rayHitsPlayer = [&] {
        return physics().raycast({0, 1, -5}, {0, 0, 1}, 10, LayerMask::all(), hit) && hit.object == w.obj("player");
    };
    // No step runs in this test, so switching the controller off and on has to show in queries and
    // moves at once.
    EXPECT_TRUE(rayHitsPlayer());
    cc().setEnabled(false);
    EXPECT_EQ(cc().Move({0, 0, 1}), kCollisionNone);
    EXPECT_NEAR(pos().z, 0, 1e-6f);
    EXPECT_FALSE(rayHitsPlayer());
    cc().setEnabled(true);
    EXPECT_TRUE(rayHitsPlayer());
}

TEST_F(CharacterTest, SettingThePositionTeleports) {
    load(player("player", 0) + ", " + box("wall", {10, 1, 2}, {4, 2, 0.5f}));
    w.obj("player")->transform().setPosition({10, kStand, 0});
    // A single 3 m move, made before any step. Starting from the old place it would meet no wall;
    // from the new one it stops near 1.75 − 0.5 − 0.08 = 1.17.
    cc().Move({0, 0, 3});
    EXPECT_NEAR(pos().x, 10, 1e-4f);
    EXPECT_LT(pos().z, 1.2f) << "blocked by the wall at the new place";
}
