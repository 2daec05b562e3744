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

// A layer with few objects is answered from a list of them, a crowded one from Bullet's trees: both
// must find the same colliders, each once, as objects come and go.
TEST_F(PhysicsTest, SphereQueriesFindEachColliderOnceWhateverTheLayerHolds) {
    std::string crates;
    for (int i = 0; i < 30; ++i)
        crates += (i ? "," : "") + std::string(R"({"id": "c)") + std::to_string(i) + R"(", "name": "c)" +
                  std::to_string(i) + R"(", "layer": "Item", "position": [)" + std::to_string(2 * i - 30) +
                  R"(, 0.5, 10], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]})";
    load(crates + R"(, {"id": "mixed", "name": "mixed", "layer": "Item", "position": [0, 0.5, -10],
             "components": [{"type": "Rigidbody", "useGravity": false, "isKinematic": true}],
             "children": [{"id": "item", "name": "item", "layer": "Item", "position": [-0.6, 0, 0],
                           "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
                          {"id": "enemy", "name": "enemy", "layer": "Enemy", "position": [0.6, 0, 0],
                           "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}]})");
    const LayerMask item = LayerMask::of(Layers::nameToLayer("Item"));
    const LayerMask both{item.bits | LayerMask::of(Layers::nameToLayer("Enemy")).bits};
    // A body with children on two layers of the mask: both children, once each.
    auto found = physics().overlapSphere({0, 0.5f, -10}, 1.5f, both);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(&found[0]->gameObject(), w.obj("item"));
    EXPECT_EQ(&found[1]->gameObject(), w.obj("enemy"));

    // 30 crates on "Item" (Bullet's trees), then 11 and 3 (the list): the same three near x = 0.
    for (int left : {30, 10, 2}) {
        SCOPED_TRACE(left);
        for (int i = 0; i < 30; ++i)
            if (std::abs(2 * i - 30) > left && w.obj("c" + std::to_string(i))) w.scene().destroy(*w.obj("c" + std::to_string(i)));
        w.step();
        found = physics().overlapSphere({0, 0.5f, 10}, 2.8f, item);
        std::vector<std::string> names;
        for (const Collider* c : found) names.push_back(c->gameObject().name());
        EXPECT_EQ(names, (std::vector<std::string>{"c14", "c15", "c16"}));
        EXPECT_TRUE(physics().checkSphere({2, 0.5f, 10}, 0.6f, item));
        EXPECT_FALSE(physics().checkSphere({2, 0.5f, 12}, 0.4f, item));
    }
}
