#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lt {

/// An image the renderer can draw: CPU pixels (a PNG sprite, a rasterised text label, generated art)
/// or, for a render texture, what a camera drew. The renderer uploads CPU pixels lazily whenever
/// `version` has changed since the last upload.
class Texture {
public:
    virtual ~Texture() = default;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  ///< RGBA8, straight alpha, first row is the top of the image
    uint64_t version = 1;         ///< bump after changing pixels
    std::string path;             ///< asset path when loaded from a file
    bool isRenderTarget = false;  ///< drawn by a camera; `pixels` unused
    bool repeat = false;          ///< tiles beyond 0…1 (surface textures); otherwise the edge texels stretch

    // Renderer-side state (owned by the active render backend).
    mutable uint32_t gpuId = 0;
    mutable uint64_t uploadedVersion = 0;
};

}  // namespace lt
