// The validator refuses a level whose static colliders the navmesh bake could not afford, at the
// widest of them, as the load would; the level's own bake settings count.
#include <gtest/gtest.h>

#include "support/World.h"

using namespace lt;
using lt::test::World;
using lt::test::Json;

namespace {
Json ground(Json scale, Json size, Json extra = Json::object()) {
    Json box = {{"type", "BoxCollider"}, {"size", size}};
    for (auto& [k, v] : extra.items()) box[k] = v;
    return {{"objects", {{{"id", "base"}, {"scale", scale}, {"children", {{{"id", "slab"}, {"components", {box}}}}}}}}};
}
}  // namespace

TEST(NavBudget, StaticGroundTheBakeCannotAffordIsRefusedAtItsCollider) {
    struct Case {
        Json level;
        bool loads;
    };
    Json wide = ground({900, 1, 900}, {1000, 1, 1000});  // 900 km: each value within its limits
    Json kilometres = ground({100, 1, 100}, {30, 1, 30});    // 3 km: more tiles than a bake affords
    Json coarse = kilometres;
    coarse["settings"] = {{"navigation", {{"cellSize", 2}, {"tileSize", 128}}}};  // the same 3 km, coarse cells
    Json trigger = ground({900, 1, 900}, {1000, 1, 1000}, {{"isTrigger", true}});  // no part of the bake
    const Case cases[] = {{wide, false}, {kilometres, false}, {coarse, true}, {trigger, true}, {ground({10, 1, 10}, {20, 1, 20}), true}};
    for (const Case& c : cases) {
        World w;
        std::vector<LevelError> errors;
        EXPECT_EQ(w.load(c.level, &errors), c.loads) << c.level.dump();
        if (c.loads) continue;
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].pointer, "/objects/0/children/0/components/0");
        EXPECT_NE(errors[0].message.find("navmesh bake: the static geometry"), std::string::npos) << errors[0].message;
    }
}
