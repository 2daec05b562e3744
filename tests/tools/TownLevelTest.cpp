// The benchmark town as a level: the shipped file is the generator's output, it loads through the
// whole runtime, its boxes come to rest, and the generator program refuses bad arguments.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TownLevel.h"
#include "runtime/core/GameObject.h"
#include "runtime/nav/NavService.h"
#include "runtime/physics/Rigidbody.h"
#include "support/World.h"

using namespace lt;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

int runStatus(const std::string& command) {
    const int rc = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace

TEST(TownLevel, ShippedLevelIsTheGeneratorsOutput) {
    const std::string shipped = readFile(std::string(LT_ASSETS_DIR) + "/levels/BenchTown.json");
    ASSERT_FALSE(shipped.empty());
    EXPECT_TRUE(shipped == town::townLevelText(town::kDefaultSeed))
        << "assets/levels/BenchTown.json is stale: lasttrain-towngen --out assets/levels/BenchTown.json";
}

TEST(TownLevel, LoadsWithItsNavmeshAndTheBoxesComeToRest) {
    test::World w;
    std::vector<LevelError> errors;
    ASSERT_TRUE(w.load(nlohmann::json::parse(town::townLevelText(777)), &errors))
        << (errors.empty() ? "" : errors[0].str());
    const town::Layout layout = town::makeLayout(777);
    auto* nav = w.engine().service<NavService>();
    ASSERT_TRUE(nav && nav->navMesh() && !nav->navMesh()->empty());
    // The street beside a building is on the mesh.
    const town::Box& b = layout.buildings[0];
    Vec3 p;
    EXPECT_TRUE(nav->samplePosition(Vec3(float(b.c[0] + b.s[0] / 2 + 1.2), 0, float(b.c[2])), Vec3(2, 1, 2), p));
    EXPECT_NEAR(p.y, 0, 0.25f);
    // The actors wait switched off; the player stands at the start of the loop.
    GameObject* actors = w.obj("actors");
    ASSERT_TRUE(actors);
    EXPECT_FALSE(actors->activeSelf());
    ASSERT_TRUE(w.obj("player"));
    EXPECT_NEAR(w.obj("player")->transform().position().x, -town::kLoop, 1e-4);

    w.step(180);
    int sleeping = 0;
    for (size_t i = 0; i < layout.boxes.size(); ++i) {
        auto* body = w.get<Rigidbody>("box" + std::to_string(i));
        ASSERT_TRUE(body);
        sleeping += body->isSleeping() ? 1 : 0;
        EXPECT_NEAR(body->transform().position().y, 0.25f, 0.01f) << "box" << i;
    }
    EXPECT_EQ(sleeping, 200);
}

TEST(TownLevel, GeneratorWritesTheLevelAndRefusesBadArguments) {
    const std::string dir = test::makeTempDir("towngen");
    const std::string out = dir + "/Town.json";
    EXPECT_EQ(runStatus(std::string(LT_TOWNGEN) + " --seed 4294967295 --out " + out), 0);
    EXPECT_TRUE(readFile(out) == town::townLevelText(4294967295u));
    for (const char* bad : {"--seed 4294967296", "--seed -1", "--seed 12x", "--colour red", "--seed"})
        EXPECT_EQ(runStatus(std::string(LT_TOWNGEN) + " " + bad + " --out " + dir + "/Bad.json"), 2) << bad;
    EXPECT_FALSE(std::filesystem::exists(dir + "/Bad.json"));
    // An unwritable target fails without leaving anything behind.
    EXPECT_EQ(runStatus(std::string(LT_TOWNGEN) + " --out " + dir + "/missing/Town.json"), 1);
    std::filesystem::remove_all(dir);
}
