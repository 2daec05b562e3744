// Continue from the shipped main menu with a recorded "Scene" that names no level.
#include <gtest/gtest.h>

#include "runtime/scene/SceneManager.h"
#include "runtime/store/Store.h"
#include "game/ShippedLevelPlayer.h"
#include "support/Touch.h"
#include "support/World.h"

using namespace lt;
using lt::test::World;

// Taps Continue in the main menu with a stored scene number outside the valid range, 99 above it
// and 0 and -3 below. The first level must start, exactly one problem line must name the bad
// number, and the stored value must stay as it was.
TEST(Continue, ARecordedSceneThatNamesNoLevelStartsTheFirstLevelAndSaysSo) {
    for (int recorded : {99, 0, -3}) {
        SCOPED_TRACE(recorded);
        World w;
        w.store().setInt("Scene", recorded);
        ASSERT_TRUE(w.loadLevel("MainMenu"));
        w.step();
        lt::test::Problems problems;
        test::Fingers(w.engine()).tap(*w.obj("continue"));
        // The wait is capped at 600 steps, so a level that never starts fails the checks below
        // instead of hanging.
        for (int i = 0; i < 600 && w.scenes().activeBuildIndex() != 1; ++i) w.step();
        EXPECT_EQ(w.scenes().activeName(), "Town");
        const std::vector<std::string> expected = {"the saved \"Scene\" = " + std::to_string(recorded) +
                                                   " names no level (1 to " + std::to_string(w.scenes().sceneCount() - 1) +
                                                   "): Continue starts at scene 1"};
        EXPECT_EQ(problems.lines(), expected);
        EXPECT_EQ(w.store().getInt("Scene"), recorded) << "Continue writes nothing";
    }
}
