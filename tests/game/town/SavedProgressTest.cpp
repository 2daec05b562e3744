// The town's progress in the store as the game writes it and as a later start reads it back: what a
// milestone leaves in every mode, what the restore makes of a damaged save, and the pause panel's wipe.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "game/puzzles/CollectMemesManager.h"
#include "game/state/InteractionManager.h"
#include "runtime/store/Store.h"
#include "runtime/ui/Graphic.h"
#include "game/TownPlay.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using namespace lt::test::town;

namespace {

constexpr Vec2 kSpawn{0, -64};  // the bus stop

bool anyLineHas(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

// Two cakes from the park, then the railway part fitted as the first milestone (the rail yard can be
// reached through the portal door before anything else). Whatever the mode, the store then holds the
// whole bundle: the milestone, the count and the two cakes' slots, with no request left pending.
// The next start in Easy takes those two cakes out of the town and counts them.
TEST(TownSave, AMilestoneSavesTheWholeBundleInEveryModeAndTheNextStartCountsTheCakesItRestores) {
    for (const char* mode : {"Hard", "Medium", "Easy"}) {
        SCOPED_TRACE(mode);
        Folder folder;
        {
            World w(folder.path);
            w.store().setString("Mode", mode);
            ASSERT_TRUE(w.loadLevel("Town"));
            w.step(5);
            Player p(w);
            for (auto [spot, cake] : {std::pair{Vec2{51.5f, -20.5f}, "cake9"}, std::pair{Vec2{62, 8.5f}, "cake5"}}) {
                p.standAndLookAt(spot, cake);
                p.hold("collect/button", 2);
                w.stepSeconds(0.3f);
                ASSERT_EQ(w.obj(cake), nullptr);
            }
            p.standAndLookAt({-60, 38.6f}, "trainPart");
            p.tap("pick/button");
            ASSERT_TRUE(w.get<InteractionManager>("interaction")->TrainPart);
            p.standAndLookAt({-40, 57.4f}, "gapMarker");
            p.tap("put/button");
            ASSERT_TRUE(w.obj("partFitted")->activeSelf());
            w.step(2);
            const Store& s = w.store();
            EXPECT_EQ(s.getInt("PutTrainPart"), 1);
            EXPECT_EQ(s.getInt("SavePlayerPos"), 1);
            EXPECT_EQ(s.getInt("YorbNoM"), 2);
            for (int k = 1; k <= 10; ++k) {
                const std::string key = "D" + std::to_string(k);
                EXPECT_TRUE(s.hasKey(key)) << key;
                EXPECT_EQ(s.getInt(key), k == 5 || k == 9 ? k : 0) << key;
            }
            EXPECT_EQ(s.getInt("SaveYorbcake"), 0) << "the cake slots were asked for and written";
        }
        World again(folder.path);
        again.store().setString("Mode", "Easy");
        ASSERT_TRUE(again.loadLevel("Town"));
        again.step(3);
        EXPECT_TRUE(again.obj("partFitted")->activeSelf());
        EXPECT_EQ(again.obj("cake5"), nullptr);
        EXPECT_EQ(again.obj("cake9"), nullptr);
        EXPECT_NE(again.obj("cake6"), nullptr);
        EXPECT_EQ(again.get<CollectMemesManager>("cakes")->memeNumber, 2);
        EXPECT_EQ(again.get<Text>("cakeCount")->text, "2");
    }
}

// A save damaged on the device, or one that never held a checkpoint, must not strand the player off
// the map or shrink them to nothing: the value is refused with a warning naming its key, and the
// player starts at the bus stop (for a position) or at the town's own scale (for a scale).
TEST(TownSave, ADamagedCheckpointOrScaleIsRefusedWithAWarningAndThePlayerStartsAtTheSpawn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* key;  // the damaged key
        float value;      // NaN with `absent`: the key was never written
        bool absent = false;
        bool position = true;  // a position key (else a scale key)
    };
    const Case cases[] = {
        {"PlayerX", nan},          {"PlayerY", inf},          {"PlayerY", 1e30f},         {"PlayerY", nan},
        {"PlayerZ", -inf},         {"PlayerX", 500},          {"PlayerY", -40},           {"PlayerX", nan, true},
        {"PlayerSX", nan, false, false}, {"PlayerSY", 0, false, false}, {"PlayerSZ", inf, false, false},
        {"PlayerSX", 1e30f, false, false}, {"PlayerSY", -1, false, false}, {"PlayerSX", nan, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.absent ? " absent" : " = " + std::to_string(c.value)));
        World w;
        // The box cut (the milestone that brings the scale back) with its checkpoint by the fire box.
        Store& s = w.store();
        s.setString("Mode", "Easy");
        for (const char* k : {"SavePlayerPos", "SavePlayerScale", "CardPuzzleSolve"}) s.setInt(k, 1);
        const char* keys[] = {"PlayerX", "PlayerY", "PlayerZ", "PlayerSX", "PlayerSY", "PlayerSZ"};
        const float good[] = {27.8f, 1, 37, 0.5f, 0.5f, 0.5f};
        // An absent key comes with its two fellows absent too: a checkpoint or a scale never stored.
        const int first = c.position ? 0 : 3;
        for (int i = 0; i < 6; ++i)
            if (!(c.absent && i >= first && i < first + 3)) s.setFloat(keys[i], good[i]);
        if (!c.absent) s.setFloat(c.key, c.value);

        Problems problems;
        ASSERT_TRUE(w.loadLevel("Town"));
        w.step(3);
        const Transform& player = w.obj("player")->transform();
        const Vec3 at = player.position(), scale = player.localScale();
        ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
        if (c.position) {
            EXPECT_NEAR(at.x, kSpawn.x, 0.01f);
            EXPECT_NEAR(at.z, kSpawn.y, 0.01f);
            EXPECT_GT(at.y, 0.5f);
            EXPECT_LT(at.y, 1.5f);
            EXPECT_EQ(scale, Vec3(0.5f)) << "the scale is still brought back";
        } else {
            EXPECT_NEAR(at.x, 27.8f, 0.01f) << "the checkpoint is still brought back";
            EXPECT_NEAR(at.z, 37, 0.01f);
            EXPECT_EQ(scale, Vec3(1));
        }
        EXPECT_TRUE(anyLineHas(problems.lines(), std::string("\"") + c.key + "\"")) << "no warning names " << c.key;
        EXPECT_FALSE(w.obj("boxPart")->activeSelf()) << "the milestone itself is restored";
    }
}

TEST(TownSave, AGoodCheckpointAndScaleComeBackWithoutAWord) {
    World w;
    Store& s = w.store();
    s.setString("Mode", "Easy");
    for (const char* k : {"SavePlayerPos", "SavePlayerScale", "CardPuzzleSolve"}) s.setInt(k, 1);
    s.setFloat("PlayerX", -65), s.setFloat("PlayerY", -2), s.setFloat("PlayerZ", 2.2f);  // in the cellar
    s.setFloat("PlayerSX", 0.3f), s.setFloat("PlayerSY", 0.3f), s.setFloat("PlayerSZ", 0.3f);
    Problems problems;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(3);
    const Transform& player = w.obj("player")->transform();
    EXPECT_NEAR(player.position().x, -65, 0.01f);
    EXPECT_NEAR(player.position().z, 2.2f, 0.01f);
    EXPECT_EQ(player.localScale(), Vec3(0.3f));
    EXPECT_EQ(problems.lines(), std::vector<std::string>{});
}

// The pause panel's "Start afresh" in the town wipes the store as it always has, the Yard's and the
// menu keys included.
TEST(TownSave, StartAfreshInTheTownWipesTheWholeStore) {
    World w;
    w.store().setString("Mode", "Easy");
    w.store().setInt("BasementOpen", 1);
    w.store().setInt("Yard/BasementOpen", 1);
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(3);
    Player p(w);
    p.tap("menuButton");
    ASSERT_TRUE(w.obj("settingsPanel")->activeInHierarchy());
    p.tap("settingsReset");
    w.step(3);
    for (const char* k : {"Mode", "BasementOpen", "Yard/BasementOpen"}) EXPECT_FALSE(w.store().hasKey(k)) << k;
}
