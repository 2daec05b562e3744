#pragma once
// Materials: the surface look of a mesh, as named properties. The renderer reads
//   "_Color"          albedo tint; alpha below 1 blends
//   "_MainTex"        albedo texture, multiplied by the colour
//   "_BumpMap"        tangent-space normal map (RGB = XYZ × 0.5 + 0.5, green up), scaled by "_BumpScale"
//   "_EmissionColor"  light the surface gives off itself, unaffected by lights and ambient
//   "_EmissionMap"    texture multiplying the emission (lit windows with curtains)
//   "_Tiling"         [u, v] repeats of the textures per unit of texture coordinate
//   "_Offset"         [u, v] added after the tiling (one picture of an atlas: a sign among signs)
//   "_Mapping"        "UV" (the mesh's own coordinates) or "Box": the textures are laid on each face
//                     by its position in metres on the object (its size), so that a brick wall of any
//                     length shows bricks of one size
//   "_Roughness"      0 (a wet mirror) … 1 (chalk, no highlight)
//   "_Cutoff"         alpha test: texels with alpha below it are not drawn (a fence's gaps); 0 = off
//   "_Blend"          "Auto" (blended when the colour's alpha is below 1) or "Additive" (glows, halos)
//   "_Billboard"      the mesh turns to face the camera (a halo quad)
//   "_Surface"        what the surface is made of for footsteps ("grass", "wood", …); not drawn
// Other names are kept so that game code can read back what it set.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/Math.h"
#include "runtime/render/Texture.h"
#include "runtime/scene/Describe.h"

namespace lt {

enum class TextureMapping { UV = 0, Box = 1 };
enum class BlendMode { Auto = 0, Additive = 1 };

template <>
struct EnumNames<TextureMapping> {
    static constexpr std::pair<const char*, int> values[] = {{"UV", 0}, {"Box", 1}};
};
template <>
struct EnumNames<BlendMode> {
    static constexpr std::pair<const char*, int> values[] = {{"Auto", 0}, {"Additive", 1}};
};

class Material {
public:
    std::string name;

    void setColor(std::string_view property, Color value);
    /// The colour property, or white ("_Color") / black (others) when never set.
    Color getColor(std::string_view property) const;
    void setTexture(std::string_view property, std::shared_ptr<const Texture> texture);
    std::shared_ptr<const Texture> getTexture(std::string_view property) const;
    /// "_Roughness", "_BumpScale", "_Cutoff" and other number properties; 0 when never set.
    void setFloat(std::string_view property, float value);
    float getFloat(std::string_view property) const;
    bool hasProperty(std::string_view property) const;

    // The properties the renderer draws with.
    Color color() const { return m_color; }
    void setColor(Color c) { m_color = c; }
    const std::shared_ptr<const Texture>& mainTexture() const { return m_mainTexture; }
    void setMainTexture(std::shared_ptr<const Texture> t) { m_mainTexture = std::move(t); }
    const std::shared_ptr<const Texture>& normalMap() const { return m_normalMap; }
    const std::shared_ptr<const Texture>& emissionMap() const { return m_emissionMap; }
    Color emission() const { return m_emission; }
    Vec2 tiling = Vec2(1);
    Vec2 offset = Vec2(0);
    TextureMapping mapping = TextureMapping::UV;
    float roughness = 0.8f;
    float bumpScale = 1.0f;
    float cutoff = 0.0f;
    BlendMode blend = BlendMode::Auto;
    bool billboard = false;
    std::string surface;

    /// Reads a descriptor {"_Color": colour, "_MainTex": "textures/x.png", … (see above), "name": text}.
    /// False with `error` ("/_Color: expected …") on the first problem.
    static bool fromJson(const Json& descriptor, const std::string& assetsDir, Material& out, std::string& error);

private:
    Color m_color{1, 1, 1, 1};
    Color m_emission{0, 0, 0, 1};
    std::shared_ptr<const Texture> m_mainTexture, m_normalMap, m_emissionMap;
    bool m_hasColor = false, m_hasEmission = false;
    std::vector<std::pair<std::string, Color>> m_colors;  // other colour properties
    std::vector<std::pair<std::string, std::shared_ptr<const Texture>>> m_textures;
    std::vector<std::pair<std::string, float>> m_floats;
};

/// Level data names a material by an inline descriptor (see Material::fromJson) or by the path of a
/// JSON file holding one ("materials/brick.json"). Within a level, renderers naming the same material
/// share it; MeshRenderer::material() gives a renderer its own copy to change. A texture file named by
/// several materials is loaded once and shared (so their renderers still draw together).
template <>
struct AssetTraits<Material> {
    static constexpr const char* kind = "material";
    static std::shared_ptr<Material> load(const Json& value, const std::string& assetsDir, std::string& error);
    static Json schema();
};

/// The texture file under `assetsDir`, loaded once while anything holds it (safe on loader threads).
std::shared_ptr<const Texture> sharedTexture(const std::string& assetsDir, const std::string& relativePath, std::string& error);

}  // namespace lt
