// The copter's bobbing on the real-time clock.
#include <cmath>

#include "game/gadgets/BambooCopter.h"
#include "GadgetBench.h"

using namespace lt;
using namespace lt::game;
using namespace lt::test;

TEST_F(GadgetBench, TheCopterBobsOnTheRealClockAtAFixedSidewaysOffset) {
    const Json fields = {{"horizontalSpeed", 3}, {"verticalSpeed", 2}, {"amplitude", 0.5}};
    load({object("copter", {component("BambooCopter", fields)}, {{"position", at(4, 10, -2)}}),
          object("twin", {component("BambooCopter", fields)}, {{"position", at(-6, 3, 8)}})});
    // One full swing every pi seconds, between 0.5 below and 0.5 above the start.
    for (double t : {0.0, 0.25 * M_PI, 0.5 * M_PI, 0.75 * M_PI, M_PI, 1.25 * M_PI, 7.0}) {
        w.engine().setRealtime(t);
        w.step(2);  // at least one physics step
        const Vec3 p = w.obj("copter")->transform().position();
        const float bob = 0.5f * static_cast<float>(std::sin(2 * t));
        EXPECT_NEAR(p.y, 10 + bob, 1e-4f) << t;
        EXPECT_NEAR(p.x, 4.06f, 1e-4f) << t;  // 3 × the 0.02 s step, never adding up
        EXPECT_NEAR(p.z, -2, 1e-4f);
        EXPECT_NEAR(w.obj("twin")->transform().position().y, 3 + bob, 1e-4f) << t;
    }
    // Moved by anything else, it is back on its spot at the next physics step.
    w.obj("copter")->transform().setPosition({0, 0, 0});
    w.step(2);
    EXPECT_NEAR(w.obj("copter")->transform().position().x, 4.06f, 1e-4f);
}
