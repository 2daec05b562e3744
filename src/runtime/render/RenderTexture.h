#pragma once
// A texture that a camera draws into (a portal view, a monitor): colour plus a depth buffer. Give it
// to Camera::targetTexture to draw into it and to a material's "_MainTex" to show it.
#include <memory>

#include <nlohmann/json.hpp>

#include "runtime/render/Texture.h"
#include "runtime/scene/Describe.h"

namespace lt {

class RenderTexture final : public Texture {
public:
    /// `depthBits` 0 (no depth buffer), 16 or 24.
    RenderTexture(int width, int height, int depthBits = 24);
    int depth = 24;
    /// Frees the GPU memory at the next frame; drawing into the texture or showing it again recreates it
    /// (empty).
    void Release() { ++m_releases; }
    /// Counts calls of Release (the renderer compares it with what it holds).
    uint64_t releaseCount() const { return m_releases; }

private:
    uint64_t m_releases = 0;
};

/// Level data writes a render texture inline: {"width": 512, "height": 512, "depth": 24}. Within one
/// level the same descriptor names the same texture.
template <>
struct AssetTraits<RenderTexture> {
    static constexpr const char* kind = "render texture";
    static std::shared_ptr<RenderTexture> load(const Json& value, const std::string& assetsDir, std::string& error);
    static Json schema();
};

}  // namespace lt
