#pragma once
// Camera: draws the scene from its object's pose, to the screen or into a render texture. Looks
// along its forward axis (+z), y up. Cameras draw in order of depth, those with a target texture
// before those that draw to the screen.
#include <memory>

#include "runtime/core/Component.h"
#include "runtime/core/Layers.h"
#include "runtime/core/Math.h"
#include "runtime/render/RenderTexture.h"
#include "runtime/scene/Describe.h"

namespace lt {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

template <>
struct EnumNames<CameraClearFlags> {
    static constexpr std::pair<const char*, int> values[] = {
        {"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}};
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;    ///< vertical, degrees (1–179)
    float nearClipPlane = 0.3f;   ///< metres
    float farClipPlane = 1000.0f; ///< metres
    Color backgroundColor{0.02f, 0.03f, 0.06f, 1};  ///< clear colour (Skybox clears with it too)
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float depth = 0;              ///< drawing order: lower first; a higher one draws over it
    LayerMask cullingMask = LayerMask::all();  ///< layers this camera draws
    std::shared_ptr<RenderTexture> targetTexture;  ///< null: the screen

    static void describe(Describe<Camera>& d);
    void onEnable() override;
    void onDisable() override;

    /// World to camera space, with the camera looking down −z as OpenGL expects.
    Mat4 worldToCameraMatrix() const;
    /// Perspective projection for `aspect` (width / height), OpenGL clip space; `farLimit` > 0 pulls the
    /// far plane in (the quality preset's fog distance).
    Mat4 projectionMatrix(float aspect, float farLimit = 0) const;
};

}  // namespace lt
