#pragma once
// Scene flow between small levels: a temporary assets folder with the shipped project file under a
// build list of the test's own, and a World running over it.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/GameLevel.h"
#include "support/World.h"

namespace lt::test {

/// A build list of inline levels written to a temporary assets folder (removed at the end).
class TestAssets {
public:
    /// `levels`: {name, level JSON} in build order; scene 0 is the main menu.
    explicit TestAssets(const std::vector<std::pair<std::string, Json>>& levels) : m_dir(makeTempDir("lasttrain-menu")) {
        namespace fs = std::filesystem;
        std::ifstream in(std::string(LT_ASSETS_DIR) + "/project.json");
        Json project = Json::parse(in);
        project["scenes"] = Json::array();
        fs::create_directories(fs::path(m_dir) / "levels");
        for (const auto& [name, level] : levels) {
            project["scenes"].push_back(name);
            write("levels/" + name + ".json", level);
        }
        write("project.json", project);
    }
    ~TestAssets() {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    TestAssets(const TestAssets&) = delete;
    TestAssets& operator=(const TestAssets&) = delete;

    const std::string& dir() const { return m_dir; }
    void write(const std::string& file, const Json& content) const { std::ofstream(m_dir + "/" + file) << content.dump(2); }

private:
    std::string m_dir;
};

/// A World over a TestAssets folder, started in the scene `first`.
struct FlowWorld {
    TestAssets assets;
    World w;
    FlowWorld(const std::vector<std::pair<std::string, Json>>& levels, const std::string& first)
        : assets(levels), w(World::AssetsFolder{assets.dir()}) {
        if (!w.loadLevel(first)) throw std::runtime_error("level " + first + " does not load");
    }
};

/// A hidden loading screen "loading" and a `component` (MainMenu or Next_Level) on "menu" wired to
/// it, plus a marker object named after the level so a test sees which scene is in play.
inline std::vector<Json> loaderObjects(const std::string& marker, Json menuComponent, Json menuExtra = Json::object()) {
    menuComponent["loadingScreenObj"] = "#loading";
    return {object("loading", Json::array(), {{"active", false}}), object(marker),
            object("menu", {std::move(menuComponent)}, std::move(menuExtra))};
}

}  // namespace lt::test
