// The shipped town as a new player meets it: what the screen says and shows is true, readable and
// within a finger's reach.
#include <gtest/gtest.h>

#include <string>

#include "runtime/render/MeshRenderer.h"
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
