#include "runtime/render/Material.h"

#include <filesystem>
#include <fstream>

#include "runtime/render/Image.h"
#include "runtime/render/TextContext.h"

namespace fs = std::filesystem;

namespace lt {

void Material::setColor(std::string_view property, Color value) {
    if (property == "_Color") {
        m_color = value;
        m_hasColor = true;
    } else if (property == "_EmissionColor") {
        m_emission = value;
        m_hasEmission = true;
    } else {
        for (auto& [n, c] : m_colors)
            if (n == property) {
                c = value;
                return;
            }
        m_colors.emplace_back(std::string(property), value);
    }
}

Color Material::getColor(std::string_view property) const {
    if (property == "_Color") return m_color;
    if (property == "_EmissionColor") return m_emission;
    for (const auto& [n, c] : m_colors)
        if (n == property) return c;
    return Color{0, 0, 0, 1};
}

void Material::setTexture(std::string_view property, std::shared_ptr<const Texture> texture) {
    if (property == "_MainTex") {
        m_mainTexture = std::move(texture);
        return;
    }
    for (auto& [n, t] : m_textures)
        if (n == property) {
            t = std::move(texture);
            return;
        }
    m_textures.emplace_back(std::string(property), std::move(texture));
}

std::shared_ptr<const Texture> Material::getTexture(std::string_view property) const {
    if (property == "_MainTex") return m_mainTexture;
    for (const auto& [n, t] : m_textures)
        if (n == property) return t;
    return nullptr;
}

bool Material::hasProperty(std::string_view property) const {
    if (property == "_Color") return m_hasColor;
    if (property == "_EmissionColor") return m_hasEmission;
    if (property == "_MainTex") return m_mainTexture != nullptr;
    for (const auto& [n, c] : m_colors)
        if (n == property) return true;
    for (const auto& [n, t] : m_textures)
        if (n == property) return true;
    return false;
}

bool Material::fromJson(const Json& d, const std::string& assetsDir, Material& out, std::string& error) {
    if (!d.is_object()) {
        error = "expected a material {\"_Color\": [r, g, b], \"_MainTex\": \"textures/x.png\", \"_EmissionColor\": …}, found " + d.dump();
        return false;
    }
    for (const auto& [key, v] : d.items()) {
        if (key == "name") {
            if (!v.is_string()) {
                error = "/name: expected a text, found " + v.dump();
                return false;
            }
            out.name = v.get<std::string>();
        } else if (key == "_Color" || key == "_EmissionColor") {
            TextContext ctx;
            Color c;
            {
                ScopedPointer at(ctx, key);
                FieldTraits<Color>::read(v, c, ctx);
            }
            if (!ctx.ok()) {
                error = ctx.firstError();
                return false;
            }
            out.setColor(key, c);
        } else if (key == "_MainTex") {
            if (v.is_null()) continue;
            if (!v.is_string()) {
                error = "/_MainTex: expected an image path under assets/ such as \"textures/brick.png\", found " + v.dump();
                return false;
            }
            std::string why;
            auto t = loadImage(assetsDir, v.get<std::string>(), why);
            if (!t) {
                error = "/_MainTex: " + why;
                return false;
            }
            out.setMainTexture(std::move(t));
        } else {
            error = "/" + key + ": unknown material property; valid: name, _Color, _MainTex, _EmissionColor";
            return false;
        }
    }
    return true;
}

std::shared_ptr<Material> AssetTraits<Material>::load(const Json& value, const std::string& assetsDir, std::string& error) {
    auto m = std::make_shared<Material>();
    if (value.is_string()) {
        // A material file: the same descriptor, stored under assets/.
        const std::string rel = value.get<std::string>();
        fs::path full;
        if (fs::path(rel).extension() != ".json") {
            error = "a material file is a .json path under assets/ such as \"materials/brick.json\"";
            return nullptr;
        }
        if (!resolveAssetPath(assetsDir, rel, full, error)) return nullptr;
        std::ifstream in(full);
        const Json d = Json::parse(in, nullptr, false);
        if (d.is_discarded()) {
            error = rel + " is not valid JSON";
            return nullptr;
        }
        std::string why;
        if (!Material::fromJson(d, assetsDir, *m, why)) {
            error = rel + ": " + why;
            return nullptr;
        }
        if (m->name.empty()) m->name = rel;
        return m;
    }
    if (!Material::fromJson(value, assetsDir, *m, error)) return nullptr;
    return m;
}

Json AssetTraits<Material>::schema() {
    const Json colour = FieldTraits<Color>::schema();
    return {{"oneOf",
             Json::array({Json{{"type", "string"}, {"pattern", "\\.json$"}},
                          Json{{"type", "object"},
                               {"additionalProperties", false},
                               {"properties",
                                {{"name", {{"type", "string"}}},
                                 {"_Color", colour},
                                 {"_EmissionColor", colour},
                                 {"_MainTex", {{"type", {"string", "null"}}}}}}}})}};
}

}  // namespace lt
