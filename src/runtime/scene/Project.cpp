/*
 * Reads project.json into a Project and keeps the last one that loaded without errors as the
 * process-wide current project. load collects field errors as it goes and commits only if it added
 * none: tags and layer names go to Layers, then the result to the caller and to the shared copy.
 * setting and current read that copy, so they see defaults until a load has succeeded. It has no
 * lock, so a load must not overlap with reads from other threads.
 */
#include "runtime/scene/Project.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/core/Layers.h"
#include "runtime/scene/JsonText.h"
#include "runtime/scene/LevelLimits.h"

namespace lt {

namespace {
Project& currentProject() {
    static Project p;
    return p;
}
}  // namespace

const Project& Project::current() { return currentProject(); }

std::string Project::setting(const std::string& pointer, const std::string& def) {
    const Json& s = currentProject().settings;
    // at() throws when a step of the path is missing, and json_pointer throws on a malformed
    // pointer such as "ads" without its leading slash; both end in def.
    try {
        const Json& v = s.at(Json::json_pointer(pointer));
        return v.is_string() ? v.get<std::string>() : def;
    } catch (...) {
        return def;
    }
}

bool Project::load(const std::string& assetsDir, Project& out, std::vector<std::string>& errors) {
    const std::string path = (std::filesystem::path(assetsDir) / "project.json").string();
    // Only records the problem. Unreadable or unparsable text returns at once, while the field
    // checks below carry on, so one load can report several fields.
    auto fail = [&](const std::string& ptr, const std::string& msg) { errors.push_back(path + ": " + (ptr.empty() ? "/" : ptr) + ": " + msg); };
    std::string text, problem;
    if (!readTextFile(path, limits::kFileBytes, text, problem)) {
        fail("", "cannot read the project file: " + problem);
        return false;
    }
    Json j;
    if (!parseJsonText(text, limits::kJsonDepth, j, problem)) {
        fail("", problem);
        return false;
    }
    if (!j.is_object()) {
        fail("", "not a JSON object");
        return false;
    }
    // The caller's list may already hold errors, so success is judged by whether it grew.
    const size_t before = errors.size();
    Project p;
    p.assetsDir = assetsDir;
    // The type is checked first because value() covers only a missing key; it throws on one of the
    // wrong type.
    if (j.contains("name") && !j["name"].is_string()) fail("/name", "expected the game's name as a text");
    else p.name = j.value("name", std::string("Last Train"));
    if (!j.contains("scenes") || !j["scenes"].is_array() || j["scenes"].empty()) {
        fail("/scenes", "expected the build list: a list of level names, \"MainMenu\" first");
    } else {
        for (size_t i = 0; i < j["scenes"].size(); ++i) {
            const Json& s = j["scenes"][i];
            if (!s.is_string()) fail("/scenes/" + std::to_string(i), "expected a level name");
            else p.scenes.push_back(s.get<std::string>());
        }
    }
    std::vector<std::string> tags;
    if (j.contains("tags")) {
        if (!j["tags"].is_array()) fail("/tags", "expected a list of tag names");
        else
            for (size_t i = 0; i < j["tags"].size(); ++i) {
                if (!j["tags"][i].is_string()) fail("/tags/" + std::to_string(i), "expected a tag name");
                else tags.push_back(j["tags"][i].get<std::string>());
            }
    }
    // Layers the file does not name stay empty, except 0. The file's first entry replaces
    // "Default", even when it is "".
    std::array<std::string, 32> layers{};
    layers[0] = "Default";
    if (j.contains("layers")) {
        if (!j["layers"].is_array() || j["layers"].size() > 32) fail("/layers", "expected a list of up to 32 layer names");
        else
            for (size_t i = 0; i < j["layers"].size(); ++i) {
                if (!j["layers"][i].is_string()) fail("/layers/" + std::to_string(i), "expected a layer name (or \"\")");
                else layers[i] = j["layers"][i].get<std::string>();
            }
    }
    if (j.contains("quality")) {
        // The key may be left out, which keeps the empty array; when present it must have exactly
        // five entries.
        if (!j["quality"].is_array() || j["quality"].size() != 5) fail("/quality", "expected five quality presets (0–4)");
        else p.quality = j["quality"];
    }
    if (j.contains("settings")) {
        if (!j["settings"].is_object()) fail("/settings", "expected an object");
        else p.settings = j["settings"];
    }
    // Everything so far went into locals, so returning here leaves Layers, out and the current
    // project as they were.
    if (errors.size() != before) return false;
    Layers::setTags(tags);
    Layers::setLayerNames(layers);
    out = p;
    currentProject() = p;
    return true;
}

}  // namespace lt
