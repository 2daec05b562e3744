#pragma once
// Light: a directional light (moon), a point light (street lamp) or a spot light (the player's torch),
// shining along its object's forward axis. The quality preset limits how many light a frame, and
// whether the lights that cast shadows do (one directional and one spot light at most).
//
// A flickering light (an old street lamp) wavers gently in brightness, and so does the glow of the
// meshes on its object. The swing is at most `flicker` × 45 % of the brightness, changes smoothly
// (its quickest part at about 3 Hz, the rate guidance on flashing sets as the limit, never an
// on-off blink), and is scaled by Graphics::flickerStrength, which a reduced-flash setting turns down.
#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/scene/Describe.h"

namespace lt {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

template <>
struct EnumNames<LightType> {
    static constexpr std::pair<const char*, int> values[] = {{"Spot", 0}, {"Directional", 1}, {"Point", 2}};
};
template <>
struct EnumNames<LightShadows> {
    static constexpr std::pair<const char*, int> values[] = {{"None", 0}, {"Hard", 1}, {"Soft", 2}};
};

class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color{1, 1, 1, 1};
    float intensity = 1.0f;   ///< multiplies the colour (0–8)
    float range = 10.0f;      ///< point and spot: metres; nothing is lit beyond it
    float spotAngle = 30.0f;  ///< spot: full cone angle, degrees (1–179)
    LightShadows shadows = LightShadows::None;  ///< directional and spot lights: cast shadows (quality permitting)
    float flicker = 0.0f;     ///< 0 steady … 1 an old lamp's waver (see above)

    /// The brightness factor of the flicker at game time `t` for a global `strength` (0–1): 1 when
    /// steady, never below 1 − 0.45 × flicker × strength.
    float flickerFactor(double t, float strength) const;

    static void describe(Describe<Light>& d);
    void onEnable() override;
    void onDisable() override;
};

}  // namespace lt
