// Rigid bodies, collider upkeep and the ray and sphere queries, through the real engine.
#include "PhysicsFixture.h"

#include "runtime/core/Layers.h"

using namespace lt;
using namespace lt::test;

namespace {

// Each name sets the bit at its layer's index and the bits are OR-ed, so {"Item", "Wall"} accepts
// either layer. An index has to lie between 0 and 31 for the shift to be defined.
LayerMask layers(std::initializer_list<const char*> names) {
    LayerMask m;
    for (const char* n : names) m.bits |= 1u << Layers::nameToLayer(n);
    return m;
}

}  // namespace

// The 20° turn is about the vertical, so the unit box still lands flat and its centre comes to
// rest half an edge, 0.5 m, above the ground.
TEST_F(PhysicsTest, BoxFallsAndRestsOnTheGround) {
    load(R"({"id": "box", "name": "box", "position": [0.3, 3, 0], "rotation": [0, 20, 0],
             "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "mass": 2}]})");
    w.stepSeconds(0.3f);
    EXPECT_LT(w.obj("box")->transform().position().y, 3.0f);  // falling
    // Four more seconds cover the landing and the quiet time a body needs before it falls asleep,
    // which the last two checks depend on.
    w.stepSeconds(4);
    const Vec3 p = w.obj("box")->transform().position();
    EXPECT_NEAR(p.y, 0.5f, 0.03f);
    EXPECT_NEAR(p.x, 0.3f, 0.05f);
    EXPECT_LT(glm::length(w.get<Rigidbody>("box")->velocity()), 0.05f);
    EXPECT_TRUE(w.get<Rigidbody>("box")->isSleeping());
}

TEST_F(PhysicsTest, RaycastFiltersLayersAndReportsTheBodysObject) {
    // Along +z from the origin at height 1: an "Interactable" pane at z 2, a body at z 5 whose only
    // collider sits on a child object, a trigger zone at z 8 and a wall at z 11.
    load(R"({"id": "pane", "name": "pane", "layer": "Interactable", "position": [0, 1, 2],
             "components": [{"type": "BoxCollider", "size": [2, 2, 0.1]}]},
            {"id": "crate", "name": "crate", "layer": "Item", "position": [0, 1, 5],
             "components": [{"type": "Rigidbody", "useGravity": false}],
             "children": [{"id": "lid", "name": "lid", "layer": "Item",
                           "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}]},
            {"id": "zone", "name": "zone", "layer": "Trigger", "position": [0, 1, 8],
             "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 1}]},
            {"id": "wall", "name": "wall", "layer": "Wall", "position": [0, 1, 11],
             "components": [{"type": "BoxCollider", "size": [4, 4, 1]}]})");
    struct Case {
        const char* what;
        LayerMask mask;
        QueryTriggers triggers;
        const char* object;  // nullptr: no hit
        float distance;
    };
    // Distances run to the near surface, not the centre: the pane is 0.1 thick at z 2, giving
    // 1.95; the lid 1 thick at 5, giving 4.5; the zone has radius 1 at 8, giving 7; the wall is 1
    // thick at 11, giving 10.5. The mask decides how many of the nearer ones the ray passes.
    const Case cases[] = {
        {"first thing on an included layer", LayerMask::all(), QueryTriggers::Collide, "pane", 1.95f},
        {"an excluded layer is passed through", layers({"Item", "Wall"}), QueryTriggers::Collide, "crate", 4.5f},
        {"triggers are hit by default", layers({"Trigger", "Wall"}), QueryTriggers::Collide, "zone", 7},
        {"unless the query ignores them", layers({"Trigger", "Wall"}), QueryTriggers::Ignore, "wall", 10.5f},
        {"nothing on the layers in range", layers({"Enemy"}), QueryTriggers::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        // The range of 20 reaches past the wall, so a miss can only come from the filters.
        const bool got = physics().raycast({0, 1, 0}, {0, 0, 1}, 20, c.mask, hit, c.triggers);
        ASSERT_EQ(got, c.object != nullptr);
        if (!got) continue;
        // For the lid this expects "crate": a collider under a body reports the body's object,
        // here its parent.
        EXPECT_EQ(hit.object->name(), c.object);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The normal points back at the ray's origin, so a ray along +z meets a face whose normal
        // is −z.
        EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    }
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 1, 0}, {0, 0, 1}, 20, layers({"Item"}), hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "lid");  // the collider itself is the child's
    EXPECT_EQ(hit.rigidbody, w.get<Rigidbody>("crate"));
    // The pane's face is 1.95 away, so a ray of length 1.5 ends before the first collider even
    // with every layer included.
    EXPECT_FALSE(physics().raycast({0, 1, 0}, {0, 0, 1}, 1.5f, LayerMask::all(), hit)) << "out of range";
}

// The room spans z −1 to 1 and the ray starts at its centre. Neither the start overlap nor the way
// out through the far side may count as a hit; otherwise "room" would be reported instead of
// "far".
TEST_F(PhysicsTest, RayStartingInsideAColliderSkipsIt) {
    load(R"({"id": "room", "name": "room", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
            {"id": "far", "name": "far", "position": [0, 1, 5], "components": [{"type": "BoxCollider"}]})");
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 1, 0}, {0, 0, 1}, 20, LayerMask::all(), hit));
    EXPECT_EQ(hit.object->name(), "far");
}

// With a radius of 1.2 around x 0 the query reaches b (x 0.5 to 1.5), a (0 to 1) and the trigger t
// at −1, but not far, which begins at x 4.5.
TEST_F(PhysicsTest, SphereQueriesFilterAndKeepCreationOrder) {
    load(R"({"id": "b", "name": "b", "layer": "Enemy", "position": [1, 1, 0], "components": [{"type": "SphereCollider", "radius": 0.5}]},
            {"id": "a", "name": "a", "layer": "Enemy", "position": [0.5, 1, 0], "components": [{"type": "BoxCollider"}]},
            {"id": "t", "name": "t", "layer": "Enemy", "position": [-1, 1, 0], "components": [{"type": "CapsuleCollider", "isTrigger": true}]},
            {"id": "far", "name": "far", "layer": "Enemy", "position": [5, 1, 0], "components": [{"type": "BoxCollider"}]})");
    const LayerMask enemy = layers({"Enemy"});
    std::vector<std::string> names;
    for (Collider* c : physics().overlapSphere({0, 1, 0}, 1.2f, enemy)) names.push_back(c->gameObject().name());
    // The expected order is that of the level data. Sorting by name or by distance would put a
    // before b, so callers can rely on a result that does not depend on positions.
    EXPECT_EQ(names, (std::vector<std::string>{"b", "a", "t"}));
    EXPECT_EQ(physics().overlapSphere({0, 1, 0}, 1.2f, enemy, QueryTriggers::Ignore).size(), 2u);
    // Box a spans x 0 to 1, so its face runs through the query's centre and even a radius of 0.05
    // touches it.
    EXPECT_TRUE(physics().checkSphere({0, 1, 0}, 0.05f, enemy)) << "inside the box";
    // From x 3 the gap is 1.5 m on both sides: b ends at 1.5 and far begins at 4.5. A radius of
    // 1.4 therefore misses both, and 1.55 on the next line reaches them.
    EXPECT_FALSE(physics().checkSphere({3, 1, 0}, 1.4f, enemy)) << "between b and far";
    EXPECT_TRUE(physics().checkSphere({3, 1, 0}, 1.55f, enemy));
    // Centre 0.2 minus radius 0.4 reaches down to −0.2, below the ground's surface at 0.
    EXPECT_TRUE(physics().checkSphere({0, 0.2f, 0}, 0.4f, layers({"Ground"}))) << "ground check at the feet";
    EXPECT_FALSE(physics().checkSphere({0, 1, 0}, 2, layers({"Wall"})));
}

// No step runs between most of the changes and the rays that follow, so a query itself has to pick
// up pending transform, scale and active changes. Destruction is the exception: it is given one
// step before it is checked.
TEST_F(PhysicsTest, MovingScalingHidingAndDestroyingUpdateColliders) {
    load(R"({"id": "post", "name": "post", "position": [0, 1, 5], "components": [{"type": "BoxCollider"}]})");
    RaycastHit hit;
    // All rays write into the one shared hit, so a distance check refers to the ray fired just
    // before it.
    auto rayAt = [&](float x) { return physics().raycast({x, 1, 0}, {0, 0, 1}, 20, LayerMask::all(), hit); };
    GameObject& post = *w.obj("post");
    EXPECT_TRUE(rayAt(0));
    post.transform().setPosition({3, 1, 5});
    EXPECT_FALSE(rayAt(0)) << "moved away: seen at once by queries";
    EXPECT_TRUE(rayAt(3));
    // Scaling x by 4 widens the unit box to x 1 to 5 around its centre at 3, so a ray at 1.2 now
    // meets it. Its depth is unchanged, which keeps the front face at z 4.5.
    post.transform().setLocalScale({4, 1, 1});
    EXPECT_TRUE(rayAt(1.2f)) << "scaled to 4 m wide";
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    post.setActive(false);
    EXPECT_FALSE(rayAt(3)) << "hidden";
    post.setActive(true);
    EXPECT_TRUE(rayAt(3));
    w.scene().destroy(post);
    w.step();
    EXPECT_FALSE(rayAt(3)) << "destroyed";
}

// A position written by game code must win over the simulated one without resetting the body's
// motion. Had the write been overwritten, x would return to 0; had it restarted the body, the
// speed would drop back to nearly nothing.
TEST_F(PhysicsTest, GameWritesToADynamicBodysTransformMoveIt) {
    load(R"({"id": "ball", "name": "ball", "position": [0, 5, 0],
             "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"}]})");
    w.stepSeconds(0.5f);
    Rigidbody& rb = *w.get<Rigidbody>("ball");
    // Taken before the move as the base for the last check: falling on means the velocity gets
    // more negative than this.
    const float vy = rb.velocity().y;
    EXPECT_LT(vy, -3);
    w.obj("ball")->transform().setPosition({10, 8, 0});
    w.step(1, 0.02f);
    EXPECT_NEAR(w.obj("ball")->transform().position().x, 10, 1e-3f);
    // One step of 0.02 s at about 5 m/s costs roughly 0.1 m, so the ball is still close to the 8 m
    // it was put at.
    EXPECT_GT(w.obj("ball")->transform().position().y, 7.5f);
    EXPECT_LT(rb.velocity().y, vy) << "keeps falling with its velocity";
}

TEST_F(PhysicsTest, AddForceModes) {
    load(R"({"id": "puck", "name": "puck", "position": [0, 10, 0],
             "components": [{"type": "SphereCollider"}, {"type": "Rigidbody", "mass": 2, "useGravity": false}]})");
    Rigidbody& rb = *w.get<Rigidbody>("puck");
    struct Case {
        ForceMode mode;
        float expected;  // x velocity after one 0.02 s step from rest, for an argument of 10
    };
    // Force and Impulse are divided by the mass of 2, Acceleration and VelocityChange are not;
    // Force and Acceleration are also multiplied by the step's 0.02 s. An argument of 10 thus
    // gives 0.1, 0.2, 5 and 10 m/s.
    for (const Case c : {Case{ForceMode::Force, 10 / 2.0f * 0.02f}, Case{ForceMode::Acceleration, 10 * 0.02f},
                         Case{ForceMode::Impulse, 10 / 2.0f}, Case{ForceMode::VelocityChange, 10}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Every case starts from rest, since the body is shared and would otherwise carry over the
        // speed of the mode before. With gravity off and nothing in reach, only the added force
        // changes x.
        rb.setVelocity(Vec3(0));
        rb.AddForce({10, 0, 0}, c.mode);
        w.step(1, 0.02f);
        EXPECT_NEAR(rb.velocity().x, c.expected, 1e-3f);
    }
    rb.setVelocity(Vec3(0));
    // Drag acts in the same step as the velocity change: 10 × (1 − 0.1) = 9.
    rb.drag = 5;  // v × (1 − 5·0.02) per step
    rb.AddForce({10, 0, 0}, ForceMode::VelocityChange);
    w.step(1, 0.02f);
    EXPECT_NEAR(rb.velocity().x, 9, 1e-2f);
}

TEST_F(PhysicsTest, CarriedBodyWithoutGravityOrRotationHoldsStill) {
    // Follow-mode carrying: gravity off, rotation frozen, and each frame the game moves the body 5 %
    // of the way to the hold point. It settles there, level, and stays.
    load(R"({"id": "item", "name": "item", "position": [0, 0.5, 0], "rotation": [0, 30, 0],
             "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]})");
    // The item first rests on the ground as an ordinary dynamic body, so the two flags below have
    // to take effect on a body that is already being simulated.
    w.step(5);
    Rigidbody& rb = *w.get<Rigidbody>("item");
    rb.useGravity = false;
    rb.freezeRotation = true;
    Transform& t = w.obj("item")->transform();
    // Kept from before the carrying, to show that neither the moves nor the torque turn the item.
    const Quat start = t.rotation();
    const Vec3 hold{1, 1.5f, 2};
    for (int frame = 0; frame < 240; ++frame) {
        // A strong spin in the middle of the carry; only the frozen rotation keeps it from showing
        // in the orientation check.
        if (frame == 100) rb.AddTorque({0, 0, 50}, ForceMode::Impulse);
        // Each frame leaves 95 % of the remaining distance. After 240 frames the first 2.4 m or so
        // have shrunk by 0.95^240, about 5e-6, which is far below the 1 mm allowed.
        t.setPosition(t.position() + (hold - t.position()) * 0.05f);
        w.step();
    }
    EXPECT_LT(glm::length(t.position() - hold), 1e-3f);
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is what must be 1.
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), start)), 1, 1e-5f);
    const Vec3 p = t.position();
    // A second without any writes: leftover velocity or gravity would now carry the item away from
    // the hold point.
    w.stepSeconds(1);
    EXPECT_LT(glm::length(t.position() - p), 1e-3f) << "no sinking once let be";
}

// The saw is moved only through its parent. The physics has to take a kinematic body's place from
// the transform hierarchy and must not write an older pose back over it.
TEST_F(PhysicsTest, KinematicChildFollowsItsHoldPoint) {
    load(R"({"id": "hand", "name": "hand", "position": [0, 1.5, 0]},
            {"id": "saw", "name": "saw", "position": [3, 0.5, 0],
             "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]})");
    GameObject& saw = *w.obj("saw");
    Transform& hand = w.obj("hand")->transform();
    w.get<Rigidbody>("saw")->isKinematic = true;
    saw.transform().setParent(&hand);
    saw.transform().setLocalPosition(Vec3(0));
    w.step(5);
    // 30 moves of 0.1 m bring the hand from x 0 to 3, and the saw with it at the hand's height of
    // 1.5.
    for (int i = 0; i < 30; ++i) {
        hand.translate({0.1f, 0, 0});
        w.step(1, 0.02f);
    }
    EXPECT_NEAR(saw.transform().position().x, 3, 1e-4f);
    EXPECT_NEAR(saw.transform().position().y, 1.5f, 1e-4f);
    RaycastHit hit;
    // The transform alone could be right while the collider lags behind, so a ray through the new
    // place confirms that the physics shape followed as well.
    ASSERT_TRUE(physics().raycast({3, 1.5f, -3}, {0, 0, 1}, 10, LayerMask::all(), hit));
    EXPECT_EQ(hit.object, &saw);
}

TEST_F(PhysicsTest, BodyAddedInPlayHasDefaultsAndTakesTheColliders) {
    load(R"({"id": "can", "name": "can", "position": [0, 2, 0], "components": [{"type": "CapsuleCollider"}]})");
    w.step(10);
    EXPECT_NEAR(w.obj("can")->transform().position().y, 2, 1e-6f) << "static until it has a body";
    // The collider existed before the body and was static until now. Adding the component has to
    // attach that collider to the new body and start simulating it, without reloading the level.
    Rigidbody& rb = w.obj("can")->addComponent<Rigidbody>();
    EXPECT_EQ(rb.mass, 1);
    EXPECT_TRUE(rb.useGravity);
    w.stepSeconds(0.5f);
    EXPECT_LT(w.obj("can")->transform().position().y, 1.8f);
    EXPECT_EQ(w.get<CapsuleCollider>("can")->attachedRigidbody(), &rb);
}

TEST_F(PhysicsTest, CollidersFollowTheirBodyThroughReparentingAndRemoval) {
    // A loose lid is put onto a cart (re-parented under its body), then the cart loses its body.
    load(R"({"id": "cart", "name": "cart", "position": [0, 1, 0],
             "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]},
            {"id": "lid", "name": "lid", "position": [5, 1, 0], "components": [{"type": "BoxCollider", "size": [1, 0.2, 1]}]})");
    GameObject& lid = *w.obj("lid");
    // The local position is set right after, so the lid's place does not depend on what the
    // re-parenting did to it.
    lid.transform().setParent(&w.obj("cart")->transform(), false);
    // The lid's centre ends up at y 1.6. Being 0.2 thick it covers 1.5 to 1.7, exactly on top of
    // the cart's box, so a ray from above meets the lid first.
    lid.transform().setLocalPosition({0, 0.6f, 0});
    w.step(1, 0.02f);
    // The lid has no Rigidbody of its own, so it belongs to the nearest one above it, the cart's.
    EXPECT_EQ(w.get<BoxCollider>("lid")->attachedRigidbody(), w.get<Rigidbody>("cart"));
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 5, 0}, {0, -1, 0}, 10, LayerMask::all(), hit));
    EXPECT_EQ(hit.collider, w.get<BoxCollider>("lid"));
    EXPECT_EQ(hit.object, w.obj("cart")) << "the body's object";
    EXPECT_NEAR(hit.distance, 5 - 1.7f, 1e-3f);

    // Only the component goes; the cart object, its box and the lid below it stay. The lid must
    // drop its pointer to the body, or queries would go on naming the cart.
    w.scene().destroy(*w.get<Rigidbody>("cart"));
    w.step(1, 0.02f);
    EXPECT_EQ(w.get<BoxCollider>("lid")->attachedRigidbody(), nullptr);
    ASSERT_TRUE(physics().raycast({0, 5, 0}, {0, -1, 0}, 10, LayerMask::all(), hit));
    EXPECT_EQ(hit.object, &lid) << "static now: the collider's own object";
}

// A sleeping body is not simulated, so it would hang in the air unless losing its support wakes
// it. Two ways of losing it are covered: the collider disappears, or it is moved by its transform.
TEST_F(PhysicsTest, SleepingBodiesWakeWhenTheirSupportGoes) {
    // Crates asleep on a shelf and on a table; the shelf is hidden, the table slides away.
    load(R"({"id": "shelf", "name": "shelf", "position": [0, 2, 0], "components": [{"type": "BoxCollider", "size": [2, 0.2, 2]}]},
            {"id": "crate", "name": "crate", "position": [0, 2.6, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
            {"id": "table", "name": "table", "position": [5, 2, 0], "components": [{"type": "BoxCollider", "size": [2, 0.2, 2]}]},
            {"id": "crate2", "name": "crate2", "position": [5, 2.6, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]})");
    // Both slabs have their top at y 2.1 and the crates start at 2.6, just touching, so four
    // seconds are ample for them to settle and sleep.
    w.stepSeconds(4);
    // Asserted rather than expected: with crates still awake the rest of the test would pass
    // without any waking.
    ASSERT_TRUE(w.get<Rigidbody>("crate")->isSleeping());
    ASSERT_TRUE(w.get<Rigidbody>("crate2")->isSleeping());
    w.obj("shelf")->setActive(false);
    w.obj("table")->transform().setPosition({5, 2, 10});
    w.stepSeconds(2);
    // From the slab down to the ground, the crate's centre drops from 2.6 to 0.5.
    EXPECT_NEAR(w.obj("crate")->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(w.obj("crate2")->transform().position().y, 0.5f, 0.05f);
}
