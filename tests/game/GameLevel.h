#pragma once
// Small builders for the inline levels of the game's tests.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lt::test {

using Json = nlohmann::json;

/// A level object with an id, its components and any other object keys ("active", "tag", …).
inline Json object(const std::string& id, Json components = Json::array(), Json extra = Json::object()) {
    Json o = std::move(extra);
    o["id"] = id;
    o["components"] = std::move(components);
    return o;
}

/// A component of `type` with the given fields.
inline Json component(const std::string& type, Json fields = Json::object()) {
    fields["type"] = type;
    return fields;
}

/// A reference to the component `type` on the object `id`.
inline Json ref(const std::string& id, const std::string& type) { return {{"ref", "#" + id}, {"component", type}}; }

/// A text label object.
inline Json label(const std::string& id, bool active = true, const std::string& text = "") {
    return object(id, {component("Text", {{"text", text}})}, {{"active", active}});
}

/// The objective list "om": lines "line0"…"line9" (Text), cross lines "cross0"…"cross9" (inactive),
/// the announcement line "announce", the message line "message", the name label "objName" and the
/// objective texts "objective 0"…"objective 9".
inline std::vector<Json> objectiveList() {
    std::vector<Json> out;
    Json lines = Json::array(), crosses = Json::array(), texts = Json::array();
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        out.push_back(label("line" + n, true, "start " + n));
        out.push_back(object("cross" + n, Json::array(), {{"active", false}}));
        lines.push_back(ref("line" + n, "Text"));
        crosses.push_back("#cross" + n);
        texts.push_back("objective " + n);
    }
    out.push_back(label("announce", false));
    out.push_back(label("message", false));
    out.push_back(label("objName"));
    out.push_back(object("screen", {component("Animator", {{"parameters", {"ScreenOn"}}})}));
    out.push_back(object("om", {component("ObjectiveManager", {{"stringA", texts},
                                                               {"objectives", lines},
                                                               {"crossLines", crosses},
                                                               {"text", "#announce"},
                                                               {"objText", "#message"},
                                                               {"objectNameTxt", ref("objName", "Text")},
                                                               {"objectiveScreen", ref("screen", "Animator")}})}));
    return out;
}

/// A level from a list of objects.
inline Json level(const std::vector<Json>& objects) { return Json{{"objects", objects}}; }

}  // namespace lt::test
