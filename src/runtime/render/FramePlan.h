#pragma once
// What one camera draws in one frame, worked out on the CPU: the mesh renderers inside its view
// (frustum and layer culling), grouped into instanced batches by mesh and textures, the lights that
// shade them, and the shadow maps those lights need (each its own list of depth batches). The GL
// renderer turns each batch into one draw call; tests and tools use it headless.
#include <memory>
#include <vector>

#include "runtime/core/Math.h"
#include "runtime/render/Graphics.h"
#include "runtime/render/Light.h"
#include "runtime/render/Texture.h"
#include "runtime/scene/Mesh.h"

namespace lt {

class Camera;

/// One renderer as the shader sees it: pose and the material values that vary within a batch.
struct DrawInstance {
    Mat4 model{1};
    Color color{};
    Color emission{0, 0, 0, 1};
    Vec4 surface{1, 1, 0.8f, 1};  ///< tiling u, tiling v, roughness, normal-map strength
    Vec4 options{0};              ///< alpha cutoff, flags (1 box mapping, 2 billboard), offset u, offset v
};

enum class BatchBlend { Opaque = 0, Alpha = 1, Additive = 2 };

/// Instances [first, first + count) of FramePlan::instances, all with one mesh and textures.
struct DrawBatch {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Texture> texture;      ///< null: untextured
    std::shared_ptr<const Texture> normalMap;    ///< null: the mesh's own normals
    std::shared_ptr<const Texture> emissionMap;  ///< null: the emission colour alone
    BatchBlend blend = BatchBlend::Opaque;       ///< see-through ones are drawn after the opaque ones
    bool transparent = false;                    ///< blend != Opaque
    bool cutout = false;                         ///< some instance tests the texture's alpha
    size_t first = 0;
    size_t count = 0;
};

/// A light as the shader sees it (colour already multiplied by intensity and flicker).
struct LightData {
    LightType type = LightType::Point;
    Vec3 position{0};
    Vec3 direction{0, 0, 1};  ///< where the light shines
    Vec3 color{1};
    float range = 10;
    float cosOuter = 0;       ///< spot cone edge
    float cosInner = 0;       ///< full brightness inside
    int shadow = -1;          ///< index into FramePlan::shadows, -1 when the light casts none
    const Light* source = nullptr;
};

/// One shadow map: the light's view of the casters near the camera, drawn into a depth texture.
struct ShadowPlan {
    Mat4 viewProjection{1};
    bool soft = false;             ///< filtered over several texels
    bool perspective = false;      ///< a spot light's cone (else an orthographic box along the light)
    float texelWorld = 0.05f;      ///< metres one texel spans near the camera (the depth bias follows it)
    std::vector<DrawInstance> instances;
    std::vector<DrawBatch> batches;  ///< by mesh (and texture, for cut-out casters)
};

struct FramePlan {
    Mat4 view{1}, projection{1}, viewProjection{1};
    Vec3 cameraPosition{0};
    Vec3 cameraRight{1, 0, 0}, cameraUp{0, 1, 0};  ///< billboards face the camera with these
    float farDistance = 1000;  ///< the far plane actually used (pulled in by the quality's fog distance)
    std::vector<DrawInstance> instances;
    std::vector<DrawBatch> batches;  ///< opaque batches first, then transparent ones back to front
    std::vector<LightData> lights;   ///< at most the quality preset's maxLights
    std::vector<ShadowPlan> shadows; ///< at most one directional and one spot light's, as the quality allows
    int visible = 0;  ///< renderers drawn
    int culled = 0;   ///< renderers skipped (outside the view, layer not drawn, nothing to draw)
    /// Render textures that drawn materials show (a camera drawing into none of them may wait).
    std::vector<const Texture*> texturesShown;
};

/// Fills `out` for `camera` at `aspect` (width / height) with the current quality preset and
/// environment of `graphics`; `time` (game seconds) drives flickering lights. `withShadows` false
/// plans no shadow maps (render-texture cameras).
void planFrame(const Graphics& graphics, const Camera& camera, float aspect, FramePlan& out, double time = 0,
               bool withShadows = true);

/// The view-space distance limit a quality preset imposes (0: none): with fog on, the view closes in
/// fog by the preset's fogEnd and nothing beyond it is drawn.
float qualityDrawDistance(const Graphics& graphics);

}  // namespace lt
