#pragma once
// Light: a directional light (moon), a point light (street lamp) or a spot light (the player's torch),
// shining along its object's forward axis. The quality preset limits how many light a frame.
#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/scene/Describe.h"

namespace lt {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

template <>
struct EnumNames<LightType> {
    static constexpr std::pair<const char*, int> values[] = {{"Spot", 0}, {"Directional", 1}, {"Point", 2}};
};

class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color{1, 1, 1, 1};
    float intensity = 1.0f;   ///< multiplies the colour (0–8)
    float range = 10.0f;      ///< point and spot: metres; nothing is lit beyond it
    float spotAngle = 30.0f;  ///< spot: full cone angle, degrees (1–179)

    static void describe(Describe<Light>& d);
    void onEnable() override;
    void onDisable() override;
};

}  // namespace lt
