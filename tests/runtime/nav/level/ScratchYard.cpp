/*
 * Loads the "Yard" level through the engine, then prints its navmesh counts, load time in
 * milliseconds, number of debug lines and the log after ten steps; a successful load is all it
 * asserts.
 */
#include <gtest/gtest.h>
#include <chrono>
#include "runtime/nav/NavService.h"
#include "support/World.h"
using namespace lt; using namespace lt::test;
TEST(Scratch, Yard) {
    World w;
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(w.loadLevel("Yard"));
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    auto* nav = w.engine().service<NavService>();
    printf("polys %d tiles %d load %.1f ms\n", nav->navMesh()->polyCount(), nav->navMesh()->tileCount(), ms);
    std::vector<DebugLine> l; nav->debugLines(l); printf("lines %zu\n", l.size());
    w.step(10);
    for (auto& s : w.log().lines()) printf("log: %s\n", s.c_str());
}
