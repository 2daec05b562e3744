#pragma once
// assets/project.json: the build list of scenes (0 = "MainMenu"), tags, layer names, quality presets
// and the build's settings (outbound links, the ad network's ids, the sample keyword).
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lt {

using Json = nlohmann::json;

struct Project {
    std::string assetsDir;
    std::string name;
    std::vector<std::string> scenes;
    Json quality = Json::array();
    Json settings = Json::object();

    /// Reads `assetsDir`/project.json, checks it and installs its tags and layer names. Errors are
    /// "file: /pointer: message" lines; on error nothing is installed.
    static bool load(const std::string& assetsDir, Project& out, std::vector<std::string>& errors);
    /// The project loaded last (empty settings before any load).
    static const Project& current();
    /// A setting by JSON pointer ("/ads/bannerId"), or `def` when absent or of another type.
    static std::string setting(const std::string& pointer, const std::string& def = "");
};

}  // namespace lt
