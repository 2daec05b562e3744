#pragma once
// Level files written into a temporary assets folder (levels/ and templates/) and prepared through
// the real loader, with the log captured.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/core/Log.h"
#include "runtime/scene/LevelLoader.h"
#include "runtime/scene/Project.h"

namespace lt::test {

class LevelFolder : public ::testing::Test {
protected:
    /// The shipped project names the layers and tags that level files use.
    static void loadShippedProject() {
        Project project;
        std::vector<std::string> errors;
        ASSERT_TRUE(Project::load(LT_ASSETS_DIR, project, errors));
    }
    void SetUp() override {
        Log::setStderr(false);
        std::string tmpl = (std::filesystem::temp_directory_path() / "lasttrain-level-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        assets = tmpl;
        std::filesystem::create_directories(assets + "/levels");
        std::filesystem::create_directories(assets + "/templates");
    }
    void TearDown() override { std::filesystem::remove_all(assets); }

    void write(const std::string& rel, const std::string& text) { std::ofstream(assets + "/" + rel) << text; }
    /// Writes `text` as levels/Test.json and prepares it.
    PrepareResult prepare(const std::string& text) {
        write("levels/Test.json", text);
        return prepareFile(assets + "/levels/Test.json");
    }
    PrepareResult prepareFile(const std::string& path) { return prepareLevel({assets, path, "Test", nullptr}); }

    std::string assets;
    Log::Capture log;
};

}  // namespace lt::test
