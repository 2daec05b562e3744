#include "runtime/render/Light.h"

#include "runtime/core/Engine.h"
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
}

void Light::onEnable() {
    if (auto* g = service<Graphics>()) g->add(*this);
}

void Light::onDisable() {
    if (auto* g = service<Graphics>()) g->remove(*this);
}

}  // namespace lt
