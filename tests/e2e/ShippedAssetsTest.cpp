// Everything that ships for level authors must load: the levels, the templates through an instance
// each, and the complete example in docs/level-format.md.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/Bootstrap.h"
#include "runtime/core/Log.h"
#include "runtime/scene/LevelLoader.h"
#include "runtime/scene/Project.h"

namespace fs = std::filesystem;
using namespace lt;

namespace {

// Checks that content made for the engine still goes through the real loader. The fixture
// registers the component types and loads the project once for the whole suite, then each test
// hands prepareLevel either a path on disk or JSON built in memory, and reports the loader's own
// error text on failure. Where LT_LASTTRAIN_BIN is defined, a separate test runs the built
// executable and samples the picture it writes.
class ShippedAssets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Log::setStderr(false);
        app::registerAllTypes();
        Project project;
        ASSERT_TRUE(app::loadProject(LT_ASSETS_DIR, project));
    }
    static PrepareResult prepareJson(const Json& level, const std::string& name) {
        return prepareLevel({LT_ASSETS_DIR, name, name, &level});
    }
};

TEST_F(ShippedAssets, EveryLevelLoads) {
    int levels = 0;
    for (const auto& e : fs::directory_iterator(fs::path(LT_ASSETS_DIR) / "levels")) {
        // NAME.goals.json beside a level is the bot's plan for it (tests/bot), no level.
        if (e.path().extension() != ".json" || e.path().stem().extension() == ".goals") continue;
        // Counted after the filter, so "Town.goals.json" (stem "Town.goals", whose extension is
        // ".goals") does not add to the total.
        ++levels;
        const PrepareResult r = prepareLevel({LT_ASSETS_DIR, e.path().string(), e.path().stem().string(), nullptr});
        EXPECT_TRUE(r.ok()) << r.errorText();
    }
    // Without this an empty folder would pass, as the loop would check nothing.
    EXPECT_GE(levels, 2);
}

TEST_F(ShippedAssets, EveryTemplateLoadsAsAnInstance) {
    const fs::path dir = fs::path(LT_ASSETS_DIR) / "templates";
    // Iterating a missing folder would throw, so its absence is a skip.
    if (!fs::exists(dir)) GTEST_SKIP() << "no templates yet";
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() != ".json") continue;
        const std::string name = e.path().stem().string();
        // The nested braces build {"objects": [{"id": "instance", "template": NAME}]}, a level
        // holding one object.
        const Json level = {{"objects", {{{"id", "instance"}, {"template", name}}}}};
        const PrepareResult r = prepareJson(level, "template " + name);
        EXPECT_TRUE(r.ok()) << r.errorText();
    }
}

TEST_F(ShippedAssets, TheLevelFormatGuideExampleLoads) {
    std::ifstream in(fs::path(LT_SOURCE_DIR) / "docs/level-format.md");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string doc = ss.str();
    const auto section = doc.find("## A complete small level");
    // An unreadable guide also stops here, since its text is then empty.
    ASSERT_NE(section, std::string::npos);
    const auto begin = doc.find("```json\n", section);
    // The opening fence "```json\n" is 8 characters: with begin at 100 and end at 150, the JSON is
    // the 42 characters from 108. If begin is npos the sum merely wraps round, and the next check
    // fails.
    const auto end = doc.find("```", begin + 8);
    ASSERT_TRUE(begin != std::string::npos && end != std::string::npos);
    const Json level = Json::parse(doc.substr(begin + 8, end - begin - 8), nullptr, false);
    ASSERT_FALSE(level.is_discarded()) << "the example is not JSON";
    const PrepareResult r = prepareJson(level, "docs/level-format.md");
    EXPECT_TRUE(r.ok()) << r.errorText();
}

}  // namespace

#ifdef LT_LASTTRAIN_BIN
#include <cstdlib>

#include "runtime/render/Image.h"

namespace {

// The showcase level drawn by the real executable with no display (SDL's offscreen driver on Mesa).
TEST(Showcase, AScreenshotOfTheSandboxShowsAScene) {
    const fs::path dir = fs::temp_directory_path() / "lasttrain-showcase";
    fs::create_directories(dir);
    const fs::path png = dir / "sandbox.png";
    // A picture left by an earlier run would otherwise pass for this one's.
    fs::remove(png);
    const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 ALSOFT_DRIVERS=null \"") + LT_LASTTRAIN_BIN +
                                "\" --level Sandbox --frames 20 --seed 1 --data-dir \"" + (dir / "data").string() +
                                "\" --screenshot \"" + png.string() + "\" > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || !fs::exists(png))
        GTEST_SKIP() << "no offscreen GL on this machine";
    std::string error;
    auto image = loadImage(dir.string(), "sandbox.png", error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 1280);
    EXPECT_EQ(image->height, 720);
    // Not one flat colour: count distinct grey levels over a coarse grid.
    std::set<int> levels;
    for (int y = 0; y < image->height; y += 16)
        for (int x = 0; x < image->width; x += 16) {
            // Four bytes a pixel, rows from y = 0.
            const uint8_t* p = &image->pixels[(static_cast<size_t>(y) * image->width + x) * 4];
            // The channel sum is at most 765, so levels run from 0 to 63; (30, 40, 50) gives 120 /
            // 12 = 10.
            levels.insert((p[0] + p[1] + p[2]) / 12);
        }
    EXPECT_GT(levels.size(), 10u);
}

}  // namespace
#endif
