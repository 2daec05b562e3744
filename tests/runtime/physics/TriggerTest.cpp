// Trigger enter/exit events: once per pair, to both sides, only where something moves.
#include "PhysicsFixture.h"

using namespace lt;
using namespace lt::test;

namespace {

using Events = std::vector<std::string>;

// A player capsule at z = −4 and a 2 m trigger box at the origin, both logging their events.
const char* kPlayerAndZone =
    R"({"id": "player", "name": "player", "tag": "Player", "position": [0, 1.08, -4],
        "components": [{"type": "CharacterController"}, {"type": "TriggerLog"}]},
       {"id": "zone", "name": "zone", "position": [0, 1, 0],
        "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "TriggerLog"}]})";

class TriggerTest : public PhysicsTest {
protected:
    // Returns the component's own list by reference, so it grows with later steps; copy a value
    // out before stepping if it is to be compared afterwards. The lookup is dereferenced at once,
    // so the object must still exist and carry a TriggerLog.
    Events& events(const char* id) { return w.get<TriggerLog>(id)->events; }
    /// Walks the player along z by `dz` per 0.02 s frame (one physics step each).
    void walk(float dz, int frames) {
        // Move and step alternate, so physics sees the player at each 0.1 m position. One long
        // move could jump a thin trigger without a step inside it.
        for (int i = 0; i < frames; ++i) {
            w.get<CharacterController>("player")->Move({0, 0, dz});
            w.step(1, 0.02f);
        }
    }
};

}  // namespace

TEST_F(TriggerTest, WalkingThroughAZoneEntersAndExitsOnceOnBothSides) {
    load(kPlayerAndZone);
    // Forty frames of 0.1 m carry the player 4 m to z 0, the middle of the zone, so the logs hold
    // just the enter here. The second walk ends at z 4, past the far face at z 1.
    walk(0.1f, 40);  // from z −4 to +4
    EXPECT_EQ(events("zone"), (Events{"enter:player"}));
    EXPECT_EQ(events("player"), (Events{"enter:zone"}));
    walk(0.1f, 40);
    // The whole list is compared, so an enter repeated on each step spent inside would fail as
    // surely as a missing exit.
    EXPECT_EQ(events("zone"), (Events{"enter:player", "exit:player"}));
    EXPECT_EQ(events("player"), (Events{"enter:zone", "exit:zone"}));
}

TEST_F(TriggerTest, StaticObjectsNeverTriggerEachOther) {
    // The 3 m sphere at the origin overlaps the bench, the second trigger and the ground slab, but
    // none of them has a body or a controller. Silence therefore comes from the lack of a moving
    // side, not from a lack of contact.
    load(R"({"id": "zone", "name": "zone", "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 3},
                                                         {"type": "TriggerLog"}]},
            {"id": "bench", "name": "bench", "position": [1, 0.5, 0], "components": [{"type": "BoxCollider"}, {"type": "TriggerLog"}]},
            {"id": "zone2", "name": "zone2", "position": [0, 1, 1], "components": [{"type": "BoxCollider", "isTrigger": true}]})");
    w.step(20, 0.02f);
    EXPECT_TRUE(events("zone").empty());
    EXPECT_TRUE(events("bench").empty());
}

TEST_F(TriggerTest, StartingInsideGivesAnEnter) {
    load(R"({"id": "player", "name": "player", "position": [0, 1.08, 0],
             "components": [{"type": "CharacterController"}, {"type": "TriggerLog"}]},
            {"id": "zone", "name": "zone", "position": [0, 1, 0],
             "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}, {"type": "TriggerLog"}]})");
    // Nobody calls Move here: the overlap exists from the load on, and the steps alone must report
    // it. The 4 m box also reaches into the ground slab, whose absence from the log is checked by
    // the exact list.
    w.step(3, 0.02f);
    EXPECT_EQ(events("zone"), (Events{"enter:player"}));
}

TEST_F(TriggerTest, HidingOrDestroyingInsideSendsNoExit) {
    load(kPlayerAndZone);
    walk(0.1f, 40);
    ASSERT_EQ(events("zone"), (Events{"enter:player"}));
    // The player is hidden at the centre of the zone, so the pair is still overlapping when it
    // goes away.
    w.obj("player")->setActive(false);
    w.step(5, 0.02f);
    EXPECT_EQ(events("zone"), (Events{"enter:player"})) << "hidden: no exit";
    w.obj("player")->setActive(true);
    w.step(2, 0.02f);
    // The second enter shows that hiding forgot the pair; had it been kept, showing the player
    // again would look like an overlap already reported.
    EXPECT_EQ(events("zone"), (Events{"enter:player", "enter:player"})) << "shown again inside: a new enter";
    // The count is copied because events() refers to the live list. The player's side is the one
    // to watch, since the zone's log goes away with the zone.
    const size_t playerEvents = events("player").size();
    w.scene().destroy(*w.obj("zone"));
    w.step(5, 0.02f);
    EXPECT_EQ(events("player").size(), playerEvents) << "destroyed zone: no exit";
}

TEST_F(TriggerTest, BodiesAndCarriedItemsTriggerZonesAndTheBodyHearsOfItsChildren) {
    // A kinematic cart whose only collider is on a child, and a carried key (kinematic, its collider
    // a trigger volume) move into the zone.
    load(R"({"id": "zone", "name": "zone", "position": [0, 1, 0],
             "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "TriggerLog"}]},
            {"id": "cart", "name": "cart", "position": [-4, 1, 0],
             "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "TriggerLog"}],
             "children": [{"id": "bed", "name": "bed", "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "TriggerLog"}]}]},
            {"id": "key", "name": "key", "position": [0.8, 1, 4],
             "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "isTrigger": true, "size": [0.2, 0.2, 0.2]}]})");
    // After 40 frames the cart has gone from x −4 to 0 and the key from z 4 to 0. The key keeps to
    // x 0.8, so its 0.2 m box starts at x 0.7 while the bed ends at 0.25: the two never meet and
    // add no events of their own.
    for (int i = 0; i < 40; ++i) {
        w.obj("cart")->transform().translate({0.1f, 0, 0});
        w.obj("key")->transform().translate({0, 0, -0.1f});
        w.step(1, 0.02f);
    }
    // The order follows from the distances. The bed's front face starts at x −3.75 and passes −1
    // on frame 28, while the key's starts at z 3.9 and reaches 1 on frame 29. The event names the
    // collider's object, bed, not the body's, cart.
    EXPECT_EQ(events("zone"), (Events{"enter:bed", "enter:key"}));
    EXPECT_EQ(events("bed"), (Events{"enter:zone"}));
    EXPECT_EQ(events("cart"), (Events{"enter:zone"})) << "the body's object hears of its child collider";
}

TEST_F(TriggerTest, ComponentAddedInsideHearsOnlyLaterEvents) {
    load(kPlayerAndZone);
    walk(0.1f, 40);
    // The new log is kept by reference because the zone now has two TriggerLogs, and a lookup by
    // type can't say which one is meant.
    TriggerLog& late = w.obj("zone")->addComponent<TriggerLog>();
    walk(0.1f, 40);
    EXPECT_EQ(late.events, (Events{"exit:player"}));
}

TEST_F(TriggerTest, TeleportFromACallbackLandsAndLeaves) {
    // A zone that sends whoever enters it 20 m away, as portals do.
    struct Portal : Component {
        // This moves the player from inside the event callback, so the delivery of events has to
        // cope with positions changing under it.
        void onTriggerEnter(Collider& other) override { other.transform().setPosition({20, 1.08f, 0}); }
    };
    // The level text names the type, so it must be registered before load; SetUp registers just
    // TriggerLog.
    TypeRegistry::global().add<Portal>("TestPortal");
    load(std::string(kPlayerAndZone) + R"(, {"id": "portal", "name": "portal", "position": [0, 1, -1.5],
             "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 0.2]}, {"type": "TestPortal"}]})");
    // Thirty frames would bring the player's centre to z −1, the zone's near face, with the front
    // of the capsule already inside. The portal's near face lies at z −1.6, so it is met first.
    walk(0.1f, 30);
    // Only x is compared, since the remaining frames go on walking the player along z after the
    // jump.
    EXPECT_NEAR(w.obj("player")->transform().position().x, 20, 1e-4f);
    EXPECT_TRUE(events("zone").empty()) << "never reached the zone behind the portal";
    EXPECT_EQ(events("player"), (Events{"enter:portal", "exit:portal"}));
}

TEST_F(TriggerTest, HeldItemIsATriggerUntilDropped) {
    // Held-mode carrying as the game does it: kinematic, collider a trigger, parented to the hand.
    load(R"({"id": "hand", "name": "hand", "position": [0, 2, -3]},
            {"id": "zone", "name": "zone", "position": [0, 2, 3],
             "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]}, {"type": "TriggerLog"}]},
            {"id": "item", "name": "item", "position": [0, 0.5, -3], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]})");
    GameObject& item = *w.obj("item");
    Transform& hand = w.obj("hand")->transform();
    // Lets the item run as an ordinary dynamic body before it is picked up, so the switch to
    // carrying happens on a live body.
    w.step(5, 0.02f);
    w.get<Rigidbody>("item")->isKinematic = true;
    w.get<BoxCollider>("item")->isTrigger = true;
    item.transform().setParent(&hand);
    item.transform().setPositionAndRotation(hand.position(), hand.rotation());
    // One step with the new pose before the queries, so that the rays are tested against the item
    // at the hand, y 2.
    w.step(1, 0.02f);
    RaycastHit hit;
    // The ray runs from y 5 down to y −5 and passes the item at y 2 before the slab at y 0.
    // Counting triggers it stops at the item; ignoring them it goes on to the ground.
    ASSERT_TRUE(physics().raycast({0, 5, -3}, {0, -1, 0}, 10, LayerMask::all(), hit));
    EXPECT_EQ(hit.object, &item) << "queries see triggers";
    ASSERT_TRUE(physics().raycast({0, 5, -3}, {0, -1, 0}, 10, LayerMask::all(), hit, QueryTriggers::Ignore));
    EXPECT_EQ(hit.object->name(), "ground");
    // Thirty moves of 0.2 m take the hand from z −3 to the zone's centre at z 3. The item is moved
    // through its parent alone.
    for (int i = 0; i < 30; ++i) {
        hand.translate({0, 0, 0.2f});
        w.step(1, 0.02f);
    }
    EXPECT_EQ(events("zone"), (Events{"enter:item"}));
    // Drop: detach, physical again, solid again; it falls out of the zone onto the ground.
    hand.detachChildren();
    w.get<Rigidbody>("item")->isKinematic = false;
    w.get<BoxCollider>("item")->isTrigger = false;
    w.stepSeconds(2);
    EXPECT_NEAR(item.transform().position().y, 0.5f, 0.05f);
    // Turning the collider solid while still inside the zone must add neither a second enter nor
    // an extra exit. The one exit belongs to the fall: the item comes to rest at y 0.5, below the
    // zone, whose bottom is at y 1.5.
    EXPECT_EQ(events("zone"), (Events{"enter:item", "exit:item"}));
}
