/*
 * Registers a camera with the Graphics service while it is enabled, and works out its view and
 * projection matrices afresh from its pose and fields on each call. planFrame multiplies the two,
 * so both must keep to an eye space that looks down −z.
 */
#include "runtime/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/render/Graphics.h"

namespace lt {

void Camera::describe(Describe<Camera>& d) {
    d.doc("draws the scene from this object, to the screen or into a render texture");
    d.field("fieldOfView", &Camera::fieldOfView, "vertical field of view, degrees (60)");
    d.field("nearClipPlane", &Camera::nearClipPlane, "nearest distance drawn, metres (0.3)");
    d.field("farClipPlane", &Camera::farClipPlane, "farthest distance drawn, metres (1000)");
    d.field("backgroundColor", &Camera::backgroundColor, "clear colour (night blue)");
    d.field("clearFlags", &Camera::clearFlags, "what is cleared first: Skybox, SolidColor, Depth, Nothing (SolidColor)");
    d.field("depth", &Camera::depth, "drawing order, lower first (0)");
    d.field("cullingMask", &Camera::cullingMask, "layers drawn (all)");
    d.field("targetTexture", &Camera::targetTexture, "render texture to draw into; null draws to the screen");
}

// Without a Graphics service this does nothing, and the camera is not registered later by itself.
void Camera::onEnable() {
    if (auto* g = service<Graphics>()) g->add(*this);
}

void Camera::onDisable() {
    if (auto* g = service<Graphics>()) g->remove(*this);
}

// Leaves the object's scale out, so a scaled parent cannot stretch the view. The mirror applies
// after the inverse: for an unrotated camera at the origin, (0, 0, 5) becomes (0, 0, −5).
Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const Mat4 world = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    // The game looks along +z; OpenGL's eye space looks along −z.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::projectionMatrix(float aspect, float farLimit) const {
    const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    const float n = std::max(nearClipPlane, 0.01f);
    float f = farLimit > 0 ? std::min(farClipPlane, farLimit) : farClipPlane;
    f = std::max(f, n * 1.01f);
    return glm::perspective(glm::radians(fov), std::max(aspect, 1e-3f), n, f);
}

}  // namespace lt
