// A component type's own check of its level data, and checks across objects: errors refuse the level
// at the field they name, warnings let it load.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/scene/LevelLoader.h"
#include "runtime/scene/TypeRegistry.h"

using namespace lt;

namespace {

/// A shelf of `slots` places; it warns when it is left empty on purpose.
class Shelf : public Component {
public:
    std::vector<std::string> slots;
    bool empty = false;
    static void describe(Describe<Shelf>& d) {
        d.field("slots", &Shelf::slots).field("empty", &Shelf::empty);
        // Paths given to the report are relative to the component: "empty" comes out as
        // /objects/0/components/0/empty in the test below.
        d.check([](const Shelf& s, ComponentCheck& report) {
            if (s.empty) report.warning("empty", "an empty shelf shows nothing");
            // Indices start at 0, so slots/3 is the fourth entry, the first one too many.
            if (s.slots.size() > 3) report.error("slots/3", "a shelf holds three things");
        });
    }
};

/// Puts something on slot `slot` of the level's shelf.
class Filler : public Component {
public:
    int slot = 0;
    static void describe(Describe<Filler>& d) { d.field("slot", &Filler::slot); }
};

// Compares components of different objects, which a check inside one component's describe has no
// view of. The error is placed on the filler, and its text also points to the shelf's slots.
void checkFillers(LevelCheck& level) {
    const auto shelves = level.all<Shelf>();
    // Without a shelf there is nothing to compare with, and front() on an empty list would be
    // undefined.
    if (shelves.empty()) return;
    // Fillers are measured against the first shelf in the list; further shelves are not looked at.
    const auto& [shelf, shelfAt] = shelves.front();
    for (const auto& [filler, at] : level.all<Filler>())
        if (filler->slot < 0 || static_cast<size_t>(filler->slot) >= shelf->slots.size())
            level.error(*at, "slot", "no slot " + std::to_string(filler->slot) + " on the shelf at " + level.where(*shelfAt, "slots") +
                                         (level.written(*shelfAt, "slots") ? "" : " (left at its default)"));
}

class LevelChecks : public ::testing::Test {
protected:
    // The registry is global, so the types and the level check are added once for the suite and
    // not before each test.
    static void SetUpTestSuite() {
        TypeRegistry::global().add<Shelf>("Shelf");
        TypeRegistry::global().add<Filler>("Filler");
        TypeRegistry::global().addLevelCheck("shelf fillers", checkFillers);
    }
    // The parsed JSON is kept in a member because the loader gets its address; a second call
    // overwrites it.
    PrepareResult prepare(const char* text) {
        level = Json::parse(text);
        return prepareLevel({"", "shop.json", "Shop", &level});
    }
    Json level;
    Log::Capture log;
};

TEST_F(LevelChecks, ErrorsRefuseAtTheirFieldAndWarningsLetTheLevelLoad) {
    const PrepareResult bad = prepare(R"({"objects": [
        {"id": "shelf", "components": [{"type": "Shelf", "slots": ["a", "b", "c", "d"], "empty": true}]},
        {"id": "f", "components": [{"type": "Filler", "slot": 7}, {"type": "Filler", "slot": 2}]}]})");
    ASSERT_FALSE(bad.ok());
    // Four slots break the shelf's limit of three, and slot 7 lies past those four. Slot 2 exists,
    // so the second filler adds no error.
    ASSERT_EQ(bad.errors.size(), 2u) << bad.errorText();
    EXPECT_EQ(bad.errors[0].str(), "shop.json: /objects/0/components/0/slots/3: a shelf holds three things");
    EXPECT_EQ(bad.errors[1].str(), "shop.json: /objects/1/components/0/slot: no slot 7 on the shelf at shop.json: /objects/0/components/0/slots");
    ASSERT_EQ(bad.warnings.size(), 1u);
    EXPECT_EQ(bad.warnings[0].str(), "shop.json: /objects/0/components/0/empty: an empty shelf shows nothing");

    // Only a warning: the level loads, and the warning is still told.
    const PrepareResult defaults = prepare(R"({"objects": [{"id": "s", "components": [{"type": "Shelf", "empty": true}]},
        {"id": "f", "components": [{"type": "Filler", "slot": 0}]}]})");
    // With no slots written the size is 0, so even slot 0 is out of range. The message has to say
    // that the list was a default, since the level has no such line to look at.
    EXPECT_FALSE(defaults.ok()) << "slot 0 of a shelf left at its default (no slots)";
    EXPECT_NE(defaults.errorText().find("(left at its default)"), std::string::npos) << defaults.errorText();
    const PrepareResult loads = prepare(R"({"objects": [{"id": "s", "components": [{"type": "Shelf", "empty": true, "slots": ["x"]}]},
        {"id": "f", "components": [{"type": "Filler", "slot": 0}]}]})");
    // One slot makes slot 0 valid, while "empty": true still raises its warning, so ok() depends
    // on errors and not on warnings.
    ASSERT_TRUE(loads.ok()) << loads.errorText();
    EXPECT_EQ(loads.warnings.size(), 1u);
    Engine e;
    EXPECT_TRUE(buildLevel(*loads.level, e));
}

}  // namespace
