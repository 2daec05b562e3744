#pragma once
// What one camera draws in one frame, worked out on the CPU: the mesh renderers inside its view
// (frustum and layer culling), grouped into instanced batches by mesh and texture, and the lights that
// shade them. The GL renderer turns each batch into one draw call; tests and tools use it headless.
#include <memory>
#include <vector>

#include "runtime/core/Math.h"
#include "runtime/render/Graphics.h"
#include "runtime/render/Light.h"
#include "runtime/render/Texture.h"
#include "runtime/scene/Mesh.h"

namespace lt {

class Camera;

struct DrawInstance {
    Mat4 model{1};
    Color color{};
    Color emission{0, 0, 0, 1};
};

/// Instances [first, first + count) of FramePlan::instances, all with one mesh and texture.
struct DrawBatch {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Texture> texture;  ///< null: untextured
    bool transparent = false;                ///< some colour alpha below 1: blended after the opaque ones
    size_t first = 0;
    size_t count = 0;
};

/// A light as the shader sees it (colour already multiplied by intensity).
struct LightData {
    LightType type = LightType::Point;
    Vec3 position{0};
    Vec3 direction{0, 0, 1};  ///< where the light shines
    Vec3 color{1};
    float range = 10;
    float cosOuter = 0;       ///< spot cone edge
    float cosInner = 0;       ///< full brightness inside
};

struct FramePlan {
    Mat4 view{1}, projection{1}, viewProjection{1};
    Vec3 cameraPosition{0};
    float farDistance = 1000;  ///< the far plane actually used (pulled in by the quality's fog distance)
    std::vector<DrawInstance> instances;
    std::vector<DrawBatch> batches;  ///< opaque batches first, then transparent ones back to front
    std::vector<LightData> lights;   ///< at most the quality preset's maxLights
    int visible = 0;  ///< renderers drawn
    int culled = 0;   ///< renderers skipped (outside the view, layer not drawn, nothing to draw)
};

/// Fills `out` for `camera` at `aspect` (width / height) with the current quality preset and
/// environment of `graphics`.
void planFrame(const Graphics& graphics, const Camera& camera, float aspect, FramePlan& out);

/// The view-space distance limit a quality preset imposes (0: none): with fog on, the view closes in
/// fog by the preset's fogEnd and nothing beyond it is drawn.
float qualityDrawDistance(const Graphics& graphics);

}  // namespace lt
