#pragma once
// Materials: the surface look of a mesh, as named properties. The renderer reads "_Color" (albedo
// tint, alpha below 1 blends), "_MainTex" (albedo texture, multiplied by the colour) and
// "_EmissionColor" (light the surface gives off itself, unaffected by lights and ambient). Other names
// are kept so that game code can read back what it set.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/Math.h"
#include "runtime/render/Texture.h"
#include "runtime/scene/Describe.h"

namespace lt {

class Material {
public:
    std::string name;

    void setColor(std::string_view property, Color value);
    /// The colour property, or white ("_Color") / black (others) when never set.
    Color getColor(std::string_view property) const;
    void setTexture(std::string_view property, std::shared_ptr<const Texture> texture);
    std::shared_ptr<const Texture> getTexture(std::string_view property) const;
    bool hasProperty(std::string_view property) const;

    // The properties the renderer draws with.
    Color color() const { return m_color; }
    void setColor(Color c) { m_color = c; }
    const std::shared_ptr<const Texture>& mainTexture() const { return m_mainTexture; }
    void setMainTexture(std::shared_ptr<const Texture> t) { m_mainTexture = std::move(t); }
    Color emission() const { return m_emission; }

    /// Reads a descriptor {"_Color": colour, "_MainTex": "textures/x.png", "_EmissionColor": colour,
    /// "name": text}. False with `error` ("/_Color: expected …") on the first problem.
    static bool fromJson(const Json& descriptor, const std::string& assetsDir, Material& out, std::string& error);

private:
    Color m_color{1, 1, 1, 1};
    Color m_emission{0, 0, 0, 1};
    std::shared_ptr<const Texture> m_mainTexture;
    bool m_hasColor = false, m_hasEmission = false;
    std::vector<std::pair<std::string, Color>> m_colors;  // other colour properties
    std::vector<std::pair<std::string, std::shared_ptr<const Texture>>> m_textures;
};

/// Level data names a material by an inline descriptor (see Material::fromJson) or by the path of a
/// JSON file holding one ("materials/brick.json"). Within a level, renderers naming the same material
/// share it; MeshRenderer::material() gives a renderer its own copy to change.
template <>
struct AssetTraits<Material> {
    static constexpr const char* kind = "material";
    static std::shared_ptr<Material> load(const Json& value, const std::string& assetsDir, std::string& error);
    static Json schema();
};

}  // namespace lt
