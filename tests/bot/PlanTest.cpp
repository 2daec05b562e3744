// The bot's plans: what a level author writes is read with errors that say where and what is valid,
// and every shipped plan names only objects its level has.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bot/Plan.h"
#include "runtime/core/GameObject.h"
#include "runtime/scene/LevelIds.h"
#include "support/World.h"

using namespace lt;
using lt::bot::Condition;
using lt::bot::Plan;
using lt::test::World;
namespace fs = std::filesystem;

// Reads one plan that mixes the short and long ways of writing the same thing, then checks what
// each became in the parsed Plan.
TEST(BotPlan, ReadsGoalsAndConditions) {
    Plan p;
    std::string error;
    const bot::Json j = bot::Json::parse(R"({
      "threats": {"chasers": ["police/witchAi", {"id": "monster", "keepAway": 4, "watchRange": 5}], "caught": ["gameOver"]},
      "dismiss": ["lesson/close"],
      "goals": [
        {"goTo": [3, -4], "lookAt": "axe", "tap": "pick/button", "until": "distance #axe #cam < 1.5"},
        {"name": "the keypad", "goTo": "#locker", "hold": "collect/button", "seconds": 0.2, "until": "shown #locker/key0"},
        {"mode": "Hard", "wait": 2, "until": "text #\"Cake count\" == \"10\""},
        {"typeCode": {"clue": ["b0", "b1"], "keys": "locker/key", "close": "locker/close"}},
        {"until": "scene Ending", "timeout": 30}
      ]})");
    // Must be an ASSERT: the lines below index into the goals and dereference optional fields,
    // which is only valid once the parse has succeeded.
    ASSERT_TRUE(Plan::parse(j, "t.goals.json", p, error)) << error;
    ASSERT_EQ(p.goals.size(), 5u);
    // A chaser may be a bare id or an object with its own distances. Both land in the same list in
    // the order written, so index 1 is the monster with keepAway 4.
    EXPECT_EQ(p.chasers.size(), 2u);
    EXPECT_FLOAT_EQ(p.chasers[1].keepAway, 4);
    // With two numbers the height is left as NaN, so code that uses a place must test it with
    // isnan; comparing NaN with == is false even against itself.
    EXPECT_TRUE(std::isnan(p.goals[0].goTo.point->y)) << "[x, z] is a place on the ground";
    EXPECT_EQ(p.goals[0].name, "tap pick/button");  // a goal without a name is named by what it does
    // The # that marks an object is dropped: "#locker" is stored as "locker".
    EXPECT_EQ(p.goals[1].goTo.object, "locker");
    // Quotes let an id contain a space; neither they nor the # are kept in the stored id.
    EXPECT_EQ(p.goals[2].until->a, "Cake count");
    EXPECT_EQ(p.goals[2].until->kind, Condition::Kind::Text);
    EXPECT_EQ(p.goals[3].typeCode->clue.size(), 2u);
    EXPECT_EQ(p.goals[4].until->kind, Condition::Kind::Scene);
}

// Each case pairs one faulty plan with a piece of the report it must produce. The match is a
// substring search, so a case may leave out the file name in front or the rest of a long list of
// valid keys.
TEST(BotPlan, EveryProblemIsReportedWithItsPlaceAndWhatIsValid) {
    struct Case {
        const char* plan;
        const char* error;
    };
    // Places are written as slash-separated paths with indices from 0, so /goals/0/goTo is the
    // goTo of the first goal. A missing key is reported at the path where it should have stood, as
    // /goals is in the last case.
    const Case cases[] = {
        {R"({"goals": [{"goTo": [1]}]})", "t.goals.json: /goals/0/goTo: expected a place: [x, z] on the ground, [x, y, z], or a level object id"},
        {R"({"goals": [{"until": "visible #door"}]})", "/goals/0/until: \"visible #door\": it does not read as a condition; a condition is one of"},
        {R"({"goals": [{"walkTo": [1, 2]}]})", "/goals/0/walkTo: unknown key \"walkTo\"; valid: carry, clearOf, comment, goTo"},
        {R"({"goals": [{"name": "idle"}]})", "/goals/0: the goal does nothing: give goTo, lookAt, tap, hold, typeCode, ride, wait or until"},
        {R"({"goals": [{"tap": "a", "hold": "b"}]})", "/goals/0: a goal taps or holds a control, not both"},
        {R"({"goals": [{"mode": "Nightmare", "wait": 1}]})", "/goals/0/mode: expected \"Easy\", \"Medium\" or \"Hard\""},
        {R"({"goals": [{"wait": -1}]})", "/goals/0/wait: expected a number from 0 to 600, found -1"},
        {R"({"goals": [{"typeCode": {"keys": "k"}}]})", "/goals/0/typeCode/clue: the clue's marks are missing"},
        {R"({"threats": {"chasers": [{"keepAway": 3}]}, "goals": []})", "/threats/chasers/0/id: the chaser's id is missing"},
        {R"({"goal": []})", "/goals: expected the list of goals"},
    };
    // Plan and error are new for each case, so a message from one case cannot satisfy the next.
    for (const Case& c : cases) {
        Plan p;
        std::string error;
        EXPECT_FALSE(Plan::parse(bot::Json::parse(c.plan), "t.goals.json", p, error)) << c.plan;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.plan << "\nreported:\n" << error;
    }
    // All of a plan's problems at once.
    Plan p;
    std::string error;
    EXPECT_FALSE(Plan::parse(bot::Json::parse(R"({"goals": [{"goTo": 3}, {"until": ""}, {"tap": 5}]})"), "t.goals.json", p, error));
    // Each problem ends its own line, so three faulty goals give exactly three newlines; a parser
    // that stopped at the first problem would give fewer.
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 3) << error;
}

// Each shipped plan loads, and every object it names (places, what to look at and press, the
// clue, the chasers, the screens) is an object of its level.
TEST(BotPlan, EveryShippedPlanNamesObjectsOfItsLevel) {
    int plans = 0;
    for (const auto& e : fs::directory_iterator(fs::path(LT_ASSETS_DIR) / "levels")) {
        const std::string file = e.path().filename().string();
        const std::string suffix = ".goals.json";
        // The size test comes first because the subtraction is unsigned and would wrap for a name
        // shorter than the suffix. Its <= also skips a file called just ".goals.json", which would
        // leave no level name.
        if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
        // The suffix has 11 characters, so "Town.goals.json", with 15, keeps its first 4: "Town".
        const std::string level = file.substr(0, file.size() - suffix.size());
        SCOPED_TRACE(file);
        ++plans;
        Plan p;
        std::string error;
        ASSERT_TRUE(Plan::load(e.path().string(), p, error)) << error;
        World w;
        ASSERT_TRUE(w.loadLevel(level)) << "a plan beside a level that does not load";
        w.step(2);
        // An empty id passes, since a goal leaves the fields it does not use empty. A missing
        // object is only an EXPECT failure, so one run lists all the wrong names of a plan,
        // whereas a plan or level that fails to load ends the test.
        auto named = [&](const std::string& id, const char* what) {
            if (!id.empty()) EXPECT_NE(findLevelObject(w.scene(), id), nullptr) << what << " \"" << id << "\" is no object of " << level;
        };
        for (const auto& c : p.chasers) named(c.id, "chaser");
        for (const auto& id : p.caught) named(id, "caught screen");
        for (const auto& id : p.dismiss) named(id, "control to wave away");
        for (const auto& id : p.obstacles) named(id, "obstacle");
        for (const auto& h : p.hideouts) named(h.object, "hideout");
        for (const auto& g : p.goals) {
            named(g.goTo.object, "place");
            named(g.lookAt, "what to look at");
            named(g.tap, "control to tap");
            named(g.hold, "control to hold");
            named(g.carry, "what to carry");
            if (g.typeCode) {
                for (const auto& id : g.typeCode->clue) named(id, "clue");
                // keys is a prefix, not an id: "locker/key" stands for locker/key0 to locker/key9.
                // All ten must exist, whichever digits the code uses.
                for (int d = 0; d <= 9; ++d) named(g.typeCode->keys + std::to_string(d), "key");
            }
            // Sound and Scene conditions do not name level objects; "scene Ending", for one, names
            // a scene. Other kinds may name two, as "distance #axe #cam" does, so both a and b are
            // looked up.
            if (g.until && g.until->kind != Condition::Kind::Sound && g.until->kind != Condition::Kind::Scene) {
                named(g.until->a, "condition's object");
                named(g.until->b, "condition's object");
            }
        }
    }
    // Without this floor the test would pass with nothing checked if the folder held no file with
    // the suffix.
    EXPECT_GE(plans, 3);  // the menu, the town, the ending
}
