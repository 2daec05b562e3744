// The bake refuses geometry it cannot afford, with a message and before it allocates the grid, and
// still bakes geometry spread far apart in a few places.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "NavFixture.h"
#include "runtime/nav/NavBake.h"

using namespace lt;

TEST(NavBakeLimits, GeometryTooLargeOrNotFiniteIsRefusedWithAMessage) {
    struct Case {
        const char* what;
        TriangleMesh mesh;
        const char* words;
    };
    auto floor = [](float half, float top = 0) {
        TriangleMesh m;
        test::addFloor(m, -half, half, -half, half, top);
        return m;
    };
    TriangleMesh nan = floor(5);
    nan.vertices[3].x = std::numeric_limits<float>::quiet_NaN();
    TriangleMesh tall = floor(5);
    test::addBox(tall, {0, 0, 0}, {1, 1e6f, 1});
    const Case cases[] = {
        // A ground 10 km wide: every tile of the grid touched (the bake took 91 s and 3.4 GB).
        {"10 km ground", floor(5000), "covers more than"},
        // 1000 km: the grid itself would not fit (bad_alloc before).
        {"1000 km ground", floor(5e5f), "the bake's grid holds at most"},
        // Beyond the range of an int in cells (it smashed Recast's stack).
        {"a ground past int range", floor(2147483649.0f), "the bake's grid holds at most"},
        {"a corner that is not a number", nan, "not a finite number"},
        {"a tower a thousand km tall", tall, "m tall"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(bakeNavMesh(c.mesh, {}, error), nullptr) << c.what;
        EXPECT_NE(error.find(c.words), std::string::npos) << c.what << ": " << error;
    }
}

TEST(NavBakeLimits, SmallPiecesFarApartStillBake) {
    // Two 20 m floors 14 km apart: a wide grid with few tiles touched, and a ground snap whose cells
    // grow to keep it small.
    test::NavWorld w;
    test::addFloor(w.geometry, -10, 10, -10, 10);
    test::addFloor(w.geometry, 10000, 10020, 10000, 10020, 3);
    ASSERT_TRUE(w.bake());
    EXPECT_TRUE(w.onMesh({0, 0, 0}, 0.5f));
    EXPECT_TRUE(w.onMesh({10010, 3, 10010}, 0.5f));
    auto& agent = w.agent({10010, 3, 10010});
    w.step(2);
    EXPECT_NEAR(agent.transform().position().y, 3, 0.05f) << "snapped onto the far floor";
}
