// Queries pass over Bullet objects by the layers kept beside them: a layer set in play must be seen
// at once, for plain colliders, for bodies made of children on several layers, and for triggers.
#include "PhysicsFixture.h"

#include "runtime/core/Layers.h"

using namespace lt;
using namespace lt::test;

TEST_F(PhysicsTest, QueriesSeeLayersChangedInPlay) {
    load(R"({"id": "wall", "name": "wall", "layer": "Wall", "position": [0, 1, 3],
             "components": [{"type": "BoxCollider", "size": [2, 2, 0.2]}]},
            {"id": "crate", "name": "crate", "layer": "Item", "position": [6, 1, 0],
             "components": [{"type": "Rigidbody", "useGravity": false}],
             "children": [{"id": "lid", "name": "lid", "layer": "Item", "position": [0, 0.6, 0],
                           "components": [{"type": "BoxCollider", "size": [1, 0.2, 1]}]},
                          {"id": "base", "name": "base", "layer": "Item",
                           "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}]},
            {"id": "zone", "name": "zone", "layer": "Trigger", "position": [-6, 1, 0],
             "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}]})");
    w.step();
    const LayerMask enemy = LayerMask::of(Layers::nameToLayer("Enemy"));
    const LayerMask wall = LayerMask::of(Layers::nameToLayer("Wall"));
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({0, 1, 0}, {0, 0, 1}, 10, wall, hit));
    EXPECT_FALSE(physics().raycast({0, 1, 0}, {0, 0, 1}, 10, enemy, hit));
    EXPECT_FALSE(physics().checkSphere({6, 1, 0}, 0.3f, enemy));
    EXPECT_FALSE(physics().checkSphere({-6, 1, 0}, 0.3f, enemy));

    // The wall, one child of the crate and the trigger zone move to "Enemy" without moving.
    for (const char* id : {"wall", "lid", "zone"}) w.obj(id)->setLayer(Layers::nameToLayer("Enemy"));
    ASSERT_TRUE(physics().raycast({0, 1, 0}, {0, 0, 1}, 10, enemy, hit));
    EXPECT_EQ(hit.object, w.obj("wall"));
    EXPECT_FALSE(physics().raycast({0, 1, 0}, {0, 0, 1}, 10, wall, hit));
    EXPECT_TRUE(physics().checkSphere({6, 1.6f, 0}, 0.2f, enemy)) << "the lid";
    EXPECT_FALSE(physics().checkSphere({6, 1, 0}, 0.3f, enemy)) << "the base stays an item";
    EXPECT_TRUE(physics().checkSphere({6, 1, 0}, 0.3f, LayerMask::of(Layers::nameToLayer("Item"))));
    EXPECT_TRUE(physics().checkSphere({-6, 1, 0}, 0.3f, enemy)) << "the trigger zone";
    const auto found = physics().overlapSphere({6, 1.3f, 0}, 1.0f, enemy);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found[0]->gameObject(), w.obj("lid"));
}
