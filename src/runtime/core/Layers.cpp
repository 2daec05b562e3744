/*
 * Keeps the project's layer names and tags in function-local statics, built on first use and
 * replaced as a whole by the setters. Lookups are linear searches over these short lists.
 */
#include "runtime/core/Layers.h"

#include <algorithm>

namespace lt {

namespace {
std::array<std::string, 32>& names() {
    static std::array<std::string, 32> n = [] {
        std::array<std::string, 32> a{};
        a[0] = "Default";
        a[1] = "TransparentFX";
        a[2] = "Ignore Raycast";
        a[4] = "Water";
        a[5] = "UI";
        return a;
    }();
    return n;
}
std::vector<std::string>& tagList() {
    static std::vector<std::string> t{"Untagged", "Player", "MainCamera"};
    return t;
}
}  // namespace

int Layers::nameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this check an empty query would return the
    // first of them, 3 in the default table.
    if (name.empty()) return -1;
    const auto& n = names();
    for (int i = 0; i < 32; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

// The mask keeps the index inside the table: 35 reads slot 3.
const std::string& Layers::layerToName(int layer) { return names()[static_cast<size_t>(layer & 31)]; }

void Layers::setLayerNames(const std::array<std::string, 32>& n) { names() = n; }

const std::vector<std::string>& Layers::tags() { return tagList(); }

void Layers::setTags(std::vector<std::string> tags) {
    // Built-in tags missing from the new list are appended after the given ones, so isTag accepts
    // them whatever the project supplies.
    for (const char* builtin : {"Untagged", "Player", "MainCamera"})
        if (std::find(tags.begin(), tags.end(), builtin) == tags.end()) tags.emplace_back(builtin);
    tagList() = std::move(tags);
}

bool Layers::isTag(std::string_view tag) {
    const auto& t = tagList();
    return std::find(t.begin(), t.end(), tag) != t.end();
}

}  // namespace lt
