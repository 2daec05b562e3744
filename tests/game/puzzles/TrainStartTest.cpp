// The train's start button: what it reports missing, in its fixed order.
#include <gtest/gtest.h>

#include "DeviceBench.h"
#include "game/puzzles/CollectMemesManager.h"
#include "game/state/InteractionManager.h"

using namespace lt;
using namespace lt::game;
using test::component;
using test::Json;
using test::object;

// Presses the train's start button under different mixes of track, lever and cakes, and checks
// which single message appears. Each case loads its own bench and sets the flags directly on the
// InteractionManager before the press, so no message or timer carries over from the case before.
TEST(TrainStart, TheButtonNamesTheFirstMissingThing) {
    struct Case {
        bool track, lever;
        int cakes;
        const char* message;  // null: nothing is shown
        bool announcesObjective9;
    };
    // The rows fix the order track, lever, cakes. With no track but the lever in and 10 cakes, the
    // track is still what is named; 9 cakes matter only once both parts are in, and 10 is enough.
    const Case cases[] = {
        {false, false, 0, "Fix RailwayTrack first", false},
        {false, true, 10, "Fix RailwayTrack first", false},
        {true, false, 0, "Add missing liver", true},
        {true, false, 10, "Add missing liver", true},
        {true, true, 9, "Find all yorbcakes", false},
        {true, true, 10, nullptr, false},  // collected, even if not yet handed in
    };
    for (const Case& c : cases) {
        test::DeviceBench b;
        b.load({test::label("trainMsg", false),
                object("cakes", {component("CollectMemesManager", {{"memeNumber", c.cakes}})}),
                test::device("start", 0, {component("TrainStartButton", {{"warningText", "#trainMsg"}})})});
        auto* im = b.w.get<InteractionManager>("im");
        im->IsTrainTrackAdded = c.track;
        im->IsTrainliverAdded = c.lever;
        b.face(90);  // a press while looking elsewhere does nothing
        b.pressOnce();
        ASSERT_FALSE(b.active("trainMsg"));
        b.face(0);
        b.pressOnce();
        const std::string what = std::string(c.track ? "track" : "no track") + (c.lever ? ", lever, " : ", no lever, ") +
                                 std::to_string(c.cakes) + " cakes";
        EXPECT_EQ(b.active("trainMsg"), c.message != nullptr) << what;
        if (c.message) {
            EXPECT_EQ(b.label("trainMsg"), c.message) << what;
        }
        EXPECT_EQ(b.label("line9"), c.announcesObjective9 ? "objective 9" : "start 9") << what;
        // 2.9 seconds after the press the message must still show; 0.2 more pass the three-second
        // mark, and it must be both hidden and emptied.
        b.w.stepSeconds(2.9f);
        EXPECT_EQ(b.active("trainMsg"), c.message != nullptr) << what;
        b.w.stepSeconds(0.2f);
        EXPECT_FALSE(b.active("trainMsg")) << what;
        EXPECT_EQ(b.label("trainMsg"), "") << what;
    }
}
