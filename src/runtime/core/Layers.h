#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lt {

/// A set of layers (bit n = layer n). Level data writes one as a list of layer names, a single name or
/// a number.
struct LayerMask {
    uint32_t bits = 0;
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    static LayerMask all() { return {0xffffffffu}; }
    static LayerMask of(int layer) { return {1u << (layer & 31)}; }
    bool operator==(const LayerMask&) const = default;
};

/// The project's layer names (0–31) and tags, from assets/project.json.
class Layers {
public:
    /// Layer number by name, or -1.
    static int nameToLayer(std::string_view name);
    static const std::string& layerToName(int layer);
    static void setLayerNames(const std::array<std::string, 32>& names);
    static const std::vector<std::string>& tags();
    static void setTags(std::vector<std::string> tags);
    static bool isTag(std::string_view tag);
};

}  // namespace lt
