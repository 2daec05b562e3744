/*
 * Builds render textures and reads them from level data, without touching the GPU. load checks the
 * whole descriptor before it creates anything, and schema states the same limits as data, so a
 * change to a size or depth limit belongs in both.
 */
#include "runtime/render/RenderTexture.h"

#include <algorithm>

namespace lt {

RenderTexture::RenderTexture(int w, int h, int depthBits) : depth(depthBits) {
    // Sizes of 0 or less become 1, so that width / height stays a valid aspect ratio.
    width = std::max(1, w);
    height = std::max(1, h);
    isRenderTarget = true;
}

std::shared_ptr<RenderTexture> AssetTraits<RenderTexture>::load(const Json& v, const std::string&, std::string& error) {
    if (!v.is_object()) {
        error = "expected {\"width\": pixels, \"height\": pixels, \"depth\": 0, 16 or 24}";
        return nullptr;
    }
    int size[2] = {0, 0};
    const char* names[2] = {"width", "height"};
    for (int i = 0; i < 2; ++i) {
        const auto it = v.find(names[i]);
        // The type test must come first: get<int> throws on a string or an object.
        if (it == v.end() || !it->is_number_integer() || it->get<int>() < 1 || it->get<int>() > 8192) {
            error = std::string("\"") + names[i] + "\" must be a whole number of pixels from 1 to 8192";
            return nullptr;
        }
        size[i] = it->get<int>();
    }
    int depth = 24;
    if (const auto it = v.find("depth"); it != v.end()) {
        // Anything but an integer becomes -1, which fails the next test, so that 16.5 and "24" are
        // refused with the same message as 32.
        depth = it->is_number_integer() ? it->get<int>() : -1;
        if (depth != 0 && depth != 16 && depth != 24) {
            error = "\"depth\" must be 0, 16 or 24 bits, found " + it->dump();
            return nullptr;
        }
    }
    for (const auto& [k, _] : v.items())
        if (k != "width" && k != "height" && k != "depth") {
            error = "unknown key \"" + k + "\"; valid: width, height, depth";
            return nullptr;
        }
    return std::make_shared<RenderTexture>(size[0], size[1], depth);
}

Json AssetTraits<RenderTexture>::schema() {
    return {{"type", "object"},
            {"required", {"width", "height"}},
            {"additionalProperties", false},
            {"properties",
             {{"width", {{"type", "integer"}, {"minimum", 1}, {"maximum", 8192}}},
              {"height", {{"type", "integer"}, {"minimum", 1}, {"maximum", 8192}}},
              {"depth", {{"enum", {0, 16, 24}}}}}}};
}

}  // namespace lt
