// The game's checks of its level data, through the real loader: an objective list shorter than the
// slots the level's components use, a story zone's slot outside the list, a level that wipes the
// store every frame, a zone type that never acts.
#include <gtest/gtest.h>

#include "game/GameLevel.h"
#include "support/World.h"

using namespace lt;
using lt::test::World;
using test::component;
using test::Json;
using test::object;

namespace {

/// The objective list "om" with `keep` entries left in each of its three lists.
std::vector<Json> shortList(const char* list, size_t keep) {
    std::vector<Json> objs = test::objectiveList();
    Json& om = objs.back()["components"][0];
    om[list].erase(om[list].begin() + static_cast<long>(keep), om[list].end());
    return objs;
}

bool hasError(const std::vector<LevelError>& errors, const std::string& pointer, const std::string& words) {
    for (const auto& e : errors)
        if (e.pointer == pointer && e.message.find(words) != std::string::npos) return true;
    return false;
}

std::string text(const std::vector<LevelError>& errors) {
    std::string s;
    for (const auto& e : errors) s += e.str() + "\n";
    return s;
}

}  // namespace

TEST(LevelDataChecks, AnObjectiveListShorterThanTheSlotsInUseIsRefusedAtTheList) {
    struct Case {
        const char* list;
        size_t keep;
        Json user;
        const char* words;
    };
    const Case cases[] = {
        {"stringA", 7, component("InteractionManager"), "stringA has 7 entries, but the level uses slot 7 of it: InteractionManager"},
        {"crossLines", 9, component("InteractionManager"), "crossLines has 9 entries, but the level uses slot 9"},
        {"objectives", 3, component("PlaceForSwitch"), "objectives has 3 entries, but the level uses slot 3"},
        {"objectives", 0, component("CollectMemes", {{"isObjectiveOn", true}}), "objectives has 0 entries, but the level uses slot 0"},
        {"crossLines", 5, component("CompoundGate", {{"isPuzzleDoor", true}}), "crossLines has 5 entries, but the level uses slot 5"},
    };
    for (const Case& c : cases) {
        std::vector<Json> objs = shortList(c.list, c.keep);
        objs.insert(objs.begin(), object("user", {c.user}));
        World w;
        std::vector<LevelError> errors;
        EXPECT_FALSE(w.load(test::level(objs), &errors)) << c.words;
        const std::string at = "/objects/" + std::to_string(objs.size() - 1) + "/components/0/" + c.list;
        EXPECT_TRUE(hasError(errors, at, c.words)) << text(errors);
    }
    // Slots nobody uses may be missing: a cake that announces nothing needs no line 0.
    std::vector<Json> objs = shortList("objectives", 0);
    objs.push_back(object("cake", {component("CollectMemes")}));
    World w;
    std::vector<LevelError> errors;
    EXPECT_TRUE(w.load(test::level(objs), &errors)) << text(errors);
}

TEST(LevelDataChecks, AStoryZoneSlotOutsideTheObjectiveLinesIsRefusedAtTheZone) {
    for (int slot : {-1, 10, 2147483647}) {
        std::vector<Json> objs = test::objectiveList();
        objs.push_back(object("zone", {component("CheckPlayerTrigger", {{"textIndex", slot}})}));
        World w;
        std::vector<LevelError> errors;
        EXPECT_FALSE(w.load(test::level(objs), &errors));
        EXPECT_TRUE(hasError(errors, "/objects/" + std::to_string(objs.size() - 1) + "/components/0/textIndex",
                             "slot " + std::to_string(slot) + " is not a line of the objective list"))
            << text(errors);
    }
    std::vector<Json> objs = test::objectiveList();
    objs.push_back(object("zone", {component("CheckPlayerTrigger", {{"textIndex", 9}})}));
    World w;
    EXPECT_TRUE(w.load(test::level(objs)));
}

TEST(LevelDataChecks, WipingTheStoreEveryFrameAndZonesThatNeverActAreWarnedOfButLoad) {
    World w;
    ASSERT_TRUE(w.load(test::level({object("data", {component("PlayerData", {{"ClearOrNot", true}})}),
                                    object("zone", {component("ObjectiveTrigger", {{"tType", 2}})})})));
    EXPECT_TRUE(w.log().contains("/objects/0/components/0/ClearOrNot: ClearOrNot deletes the whole Progress store in every frame"));
    EXPECT_TRUE(w.log().contains("/objects/1/components/0/tType: tType 2 is neither 0"));

    // Where the level also turns saving off, the wipe never runs: nothing to warn of.
    World quiet;
    ASSERT_TRUE(quiet.load(test::level({object("data", {component("PlayerData", {{"ClearOrNot", true}, {"isUseinSave", true}})})})));
    EXPECT_FALSE(quiet.log().contains("ClearOrNot"));
}

TEST(LevelDataChecks, ALevelNamingMemesburnerLoads) {
    World w;
    std::vector<LevelError> errors;
    EXPECT_TRUE(w.load(test::level({object("burner", {component("Memesburner")})}), &errors)) << text(errors);
    ASSERT_NE(w.obj("burner"), nullptr);
    EXPECT_EQ(w.obj("burner")->components().size(), 1u);
}
