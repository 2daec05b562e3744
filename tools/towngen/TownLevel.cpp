/*
 * Turns a layout into the level's JSON tree and then into text. Ground, buildings, props and boxes
 * go through one shared builder, while the player and the triggers are gathered as children of a
 * single inactive object. The text form runs the layout and the tree for a seed and writes the
 * top-level keys by hand. The JSON type keeps keys in insertion order, so the order written here
 * is the order in the file.
 */
#include "TownLevel.h"

namespace lt::town {

namespace {

using Json = nlohmann::ordered_json;

Json vec3(const double v[3]) { return Json::array({v[0], v[1], v[2]}); }

// The collider and the cube mesh carry no size of their own; the box's full size is in the
// object's scale. Json::array fixes the type, since a bare brace list turns into an object when
// each element is a pair starting with a string.
Json boxObject(const std::string& id, const char* layer, const Box& b, const char* colour) {
    return {{"id", id},
            {"layer", layer},
            {"position", vec3(b.c)},
            {"scale", vec3(b.s)},
            {"components",
             Json::array({{{"type", "BoxCollider"}},
                          {{"type", "MeshRenderer"}, {"mesh", "cube"}, {"material", {{"_Color", colour}}}}})}};
}

}  // namespace

Json townLevel(const Layout& layout, uint32_t seed) {
    Json objects = Json::array();
    objects.push_back(boxObject("ground", "Ground", layout.ground, "#2d3328"));
    for (size_t i = 0; i < layout.buildings.size(); ++i)
        objects.push_back(boxObject("building" + std::to_string(i), "Wall", layout.buildings[i], "#3a3a44"));
    for (size_t i = 0; i < layout.props.size(); ++i)
        objects.push_back(boxObject("prop" + std::to_string(i), "Wall", layout.props[i], "#55483a"));
    for (size_t i = 0; i < layout.boxes.size(); ++i) {
        // A box starts as the same static object as a prop; the Rigidbody appended to its
        // components is what sets it apart.
        Json o = boxObject("box" + std::to_string(i), "Item", layout.boxes[i], "#8a6a3a");
        // Bullet's damping of 0.1 per second, as the town's boxes have it.
        o["components"].push_back({{"type", "Rigidbody"}, {"mass", 1}, {"drag", 0.1}, {"angularDrag", 0.1}});
        objects.push_back(std::move(o));
    }

    // The player stands at the start of the loop, the corner (-33.75, -33.75), at a height of 1,
    // half the controller's height of 2.
    Json actors = Json::array();
    double x, z, hx, hz;
    loopPoint(0, x, z, hx, hz);
    actors.push_back({{"id", "player"},
                      {"tag", "Player"},
                      {"layer", "PlayerBody"},
                      {"position", {x, 1.0, z}},
                      {"components", Json::array({{{"type", "CharacterController"}, {"radius", 0.4}, {"height", 2}}})}});
    for (size_t i = 0; i < layout.triggers.size(); ++i) {
        const Box& t = layout.triggers[i];
        // Built by hand because boxObject() would add a mesh and a collider without the trigger
        // flag.
        actors.push_back({{"id", "trigger" + std::to_string(i)},
                          {"layer", "Trigger"},
                          {"position", vec3(t.c)},
                          {"scale", vec3(t.s)},
                          {"components", Json::array({{{"type", "BoxCollider"}, {"isTrigger", true}}})}});
    }
    objects.push_back({{"id", "actors"}, {"active", false}, {"children", std::move(actors)}});

    // The counts in this text are literals, not taken from the layout, so they must be changed
    // together with makeLayout().
    return {{"comment", "The benchmark town of seed " + std::to_string(seed) +
                            ": 120 buildings, 200 props and 200 resting boxes on a 150 m square, the player and 30 "
                            "trigger boxes on the loop street (switched on by the benchmark). Written by "
                            "lasttrain-towngen; regenerate instead of editing."},
            {"settings",
             {{"physics", {{"gravity", {0, -9.8, 0}}}},
              {"navigation",
               {{"agentRadius", 0.5},
                {"agentHeight", 2},
                {"agentClimb", 0.4},
                {"agentMaxSlope", 45},
                {"cellSize", 0.3},
                {"cellHeight", 0.2},
                {"edgeMaxError", 1.3},
                {"tileSize", 224}}}}},
            {"objects", std::move(objects)}};
}

// The top-level keys are named one by one here, so a key added in townLevel() reaches the file
// only if it is added here too.
std::string townLevelText(uint32_t seed) {
    const Json level = townLevel(makeLayout(seed), seed);
    // One object a line: readable, and small diffs when the generator changes.
    std::string out = "{\n \"comment\": " + level["comment"].dump() + ",\n \"settings\": " + level["settings"].dump() +
                      ",\n \"objects\": [\n";
    const Json& objects = level["objects"];
    // dump() without an indent escapes newlines inside strings, so each object stays on one line.
    // The last one gets no comma, which JSON would reject.
    for (size_t i = 0; i < objects.size(); ++i) out += "  " + objects[i].dump() + (i + 1 < objects.size() ? ",\n" : "\n");
    out += " ]\n}\n";
    return out;
}

}  // namespace lt::town
