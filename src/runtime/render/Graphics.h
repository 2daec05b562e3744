#pragma once
// The graphics state every engine has, windowed or headless: the quality presets of project.json and
// the current level, the level's environment (ambient light and fog, the "render" settings section),
// and the cameras, lights and mesh renderers in play. The renderer draws from here; headless runs keep
// it all so that game code and tests see the same values.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/audio/Ambience.h"
#include "runtime/core/Math.h"
#include "runtime/core/Service.h"
#include "runtime/scene/Describe.h"

namespace lt {

class Camera;
class Light;
class MeshRenderer;

/// One quality preset (project.json "quality", index 0–4). Each setting changes real cost.
struct QualityPreset {
    std::string name;
    float renderScale = 1.0f;  ///< 3D view resolution relative to the window (0.25–2)
    int maxLights = 4;         ///< point, spot and directional lights shading one frame (0–8)
    float fogEnd = 100.0f;     ///< with fog on, the view closes in fog by this distance and nothing beyond is drawn (m)
    int msaa = 0;              ///< multisample anti-aliasing samples (0, 2, 4, 8; limited by the GPU)
    int shadows = 0;           ///< shadow maps: 0 none, 1 the directional light's (moon), 2 also the spot light's (torch)
    int shadowResolution = 1024;  ///< texels along each side of a shadow map (256–4096)
    bool normalMaps = true;    ///< surfaces show their normal maps and highlights
    bool effects = false;      ///< the screen's vignette and film grain
};

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

template <>
struct EnumNames<FogMode> {
    static constexpr std::pair<const char*, int> values[] = {
        {"Linear", 1}, {"Exponential", 2}, {"ExponentialSquared", 3}};
};

/// The level's lighting environment ("settings": {"render": {…}}).
struct Environment {
    Color ambientLight{0.05f, 0.07f, 0.14f, 1};  ///< light that reaches every surface (night: dark blue)
    bool fog = false;
    FogMode fogMode = FogMode::Exponential;
    Color fogColor{0.03f, 0.04f, 0.08f, 1};
    float fogDensity = 0.03f;      ///< exponential modes, per metre
    float fogStartDistance = 0;    ///< linear mode, metres
    float fogEndDistance = 300;    ///< linear mode, metres
    float mistDensity = 0;         ///< extra fog per metre at the ground, thinning upward (low-lying mist)
    float mistHeight = 2;          ///< metres over which the mist thins to a third
    /// Sky drawn by cameras that clear with "Skybox": zenith colour, horizon colour (a town's glow), stars.
    Color skyColor{0.01f, 0.015f, 0.035f, 1};
    Color horizonColor{0.05f, 0.05f, 0.07f, 1};
    float stars = 0.5f;            ///< 0 none … 1 a clear sky full of them
    float moonSize = 2.0f;         ///< degrees across of the moon's disc, opposite the first directional light's direction; 0 none
};

class Graphics final : public Service, public SurfaceLookup {
public:
    /// The engine's graphics state with the presets of project.json ("quality"); a missing or short
    /// list falls back to the built-in five presets; bad values are logged and keep the default.
    explicit Graphics(const nlohmann::json& qualityPresets = nlohmann::json::array());

    // --- Quality presets -----------------------------------------------------------------------------
    static constexpr int kDefaultQuality = 2;
    int qualityLevel() const { return m_level; }
    /// Switches the preset; a level outside 0…count-1 is clamped into it. Stays in force across scenes.
    void setQualityLevel(int level);
    const QualityPreset& quality() const { return m_presets[static_cast<size_t>(m_level)]; }
    const std::vector<QualityPreset>& presets() const { return m_presets; }

    // --- Environment ---------------------------------------------------------------------------------
    Environment environment;
    /// How far flickering lights waver, 0 (steady: a reduced-flash setting) … 1 (as the level sets them).
    /// Kept across scenes.
    float flickerStrength = 1.0f;
    /// The `_Surface` of the highest drawn mesh whose bounds hold `point` across and whose top is at most
    /// `below` metres under it (and not above it by more than 0.3 m): what a foot there stands on.
    /// Empty when no such surface.
    std::string surfaceAt(Vec3 point, float below = 1.5f) const override;
    /// Reads a "render" settings section into `out`, reporting problems through ctx (unknown keys,
    /// wrong types, values out of range); keys absent keep the defaults.
    static void readEnvironment(const nlohmann::json& section, Environment& out, ReadContext& ctx);
    /// Registers the "render" settings section with the type registry.
    static void registerSettings();

    // --- What is in play (components register while active and enabled) ------------------------------
    const std::vector<Camera*>& cameras() const { return m_cameras; }
    const std::vector<Light*>& lights() const { return m_lights; }
    const std::vector<MeshRenderer*>& renderers() const { return m_renderers; }
    void add(Camera& c) { m_cameras.push_back(&c); }
    void add(Light& l) { m_lights.push_back(&l); }
    void add(MeshRenderer& r);
    void remove(Camera& c);
    void remove(Light& l);
    void remove(MeshRenderer& r);
    /// The camera that shows the game: the first active camera tagged "MainCamera" that draws to the
    /// screen, else the first active screen camera; nullptr when there is none.
    Camera* mainCamera() const;

private:
    std::vector<QualityPreset> m_presets;
    int m_level = kDefaultQuality;
    std::vector<Camera*> m_cameras;
    std::vector<Light*> m_lights;
    std::vector<MeshRenderer*> m_renderers;
};

}  // namespace lt
