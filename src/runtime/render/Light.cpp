#include "runtime/render/Light.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/render/Graphics.h"

namespace lt {

void Light::describe(Describe<Light>& d) {
    d.doc("lights meshes: a directional light, a point light or a spot light along the object's forward axis");
    // "type" names the component in level data, so the kind of light is "lightType".
    d.field("lightType", &Light::type, "Spot, Directional or Point (Point)");
    d.field("color", &Light::color, "light colour (white)");
    d.field("intensity", &Light::intensity, "brightness, multiplies the colour (1)");
    d.field("range", &Light::range, "point and spot: reach in metres (10)");
    d.field("spotAngle", &Light::spotAngle, "spot: full cone angle in degrees (30)");
    d.field("shadows", &Light::shadows, "directional and spot: None, Hard or Soft shadows, where the quality allows (None)");
    d.field("flicker", &Light::flicker, "0 steady … 1 the gentle waver of an old lamp; its glowing meshes follow (0)");
}

float Light::flickerFactor(double t, float strength) const {
    const float amount = std::clamp(flicker, 0.0f, 1.0f) * std::clamp(strength, 0.0f, 1.0f);
    if (amount <= 0) return 1;
    // Each lamp has its own phase, from where it stands (the same every run, unlike an object id).
    const Vec3 p = transform().position();
    const uint32_t h = static_cast<uint32_t>(std::lround(p.x * 7.0f) * 73856093) ^ static_cast<uint32_t>(std::lround(p.z * 7.0f) * 19349663);
    const double phase = static_cast<double>(h % 10007u) * 0.61;
    // A slow drift and a faster shiver; the sum stays within -1…1. Nothing above 3 Hz.
    const double slow = 0.5 * std::sin(t * 0.9 + phase) + 0.3 * std::sin(t * 2.3 + phase * 1.7);
    const double quick = 0.2 * std::sin(t * 17.0 + phase * 2.9) * std::max(0.0, std::sin(t * 0.7 + phase * 0.3));
    const double wave = std::clamp(slow + quick, -1.0, 1.0);
    // Mostly near full brightness; dips only when the wave runs low.
    const double dip = std::pow(0.5 * (1.0 - wave), 2.0);
    return static_cast<float>(1.0 - 0.45 * amount * dip);
}

void Light::onEnable() {
    if (auto* g = service<Graphics>()) g->add(*this);
}

void Light::onDisable() {
    if (auto* g = service<Graphics>()) g->remove(*this);
}

}  // namespace lt
