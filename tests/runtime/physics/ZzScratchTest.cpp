/*
 * Prints how a two-wheeled body settles on its suspension over 60 steps, instead of checking it.
 * It uses the fixture's ground slab and has no expectations of its own, so it fails through the
 * checks inside load.
 */
#include "PhysicsFixture.h"
#include <cstdio>
using namespace lt; using namespace lt::test;
TEST_F(PhysicsTest, Scratch) {
    load(R"({"id": "bike", "name": "bike", "position": [0, 0.75, 0],
        "components": [{"type": "Rigidbody", "mass": 100},
                       {"type": "BoxCollider", "center": [0, 0.1, 0], "size": [0.3, 0.5, 1.6]}],
        "children": [
          {"id": "front", "name": "front", "position": [0, -0.2, 0.7],
           "components": [{"type": "WheelCollider", "radius": 0.35, "suspensionDistance": 0.2}]},
          {"id": "rear", "name": "rear", "position": [0, -0.2, -0.7],
           "components": [{"type": "WheelCollider", "radius": 0.35, "suspensionDistance": 0.2}]}]})");
    for (int i = 0; i < 60; ++i) {
        w.step(1, 0.02f);
        Vec3 p, q; Quat r; w.get<WheelCollider>("front")->GetWorldPose(p, r); w.get<WheelCollider>("rear")->GetWorldPose(q, r);
        // Every sixth step gives ten lines, i = 0 to 54. Each shows the body height, then hub
        // height and grounded flag for front and rear.
        if (i % 6 == 0) printf("%d y %.4f front %.4f g%d rear %.4f g%d\n", i, w.obj("bike")->transform().position().y, p.y, w.get<WheelCollider>("front")->isGrounded(), q.y, w.get<WheelCollider>("rear")->isGrounded());
    }
}
