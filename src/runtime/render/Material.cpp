/*
 * Stores material properties by name, builds materials from JSON and shares their textures. Names
 * with a member of their own go straight to it, and others land in a list of pairs for their kind:
 * colours, textures or floats. AssetTraits<Material>::load takes either a descriptor or the path
 * of a .json file holding one, and both end in fromJson. From there, sharedTexture supplies
 * images, reusing one that is still in use by another material.
 */
#include "runtime/render/Material.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "runtime/render/Image.h"
#include "runtime/render/TextContext.h"

namespace fs = std::filesystem;

namespace lt {

namespace {

// A linear search by exact name. The pointer leads into the vector, so it holds only until an
// entry is added.
template <class T>
T* findNamed(std::vector<std::pair<std::string, T>>& v, std::string_view name) {
    for (auto& [n, x] : v)
        if (n == name) return &x;
    return nullptr;
}
template <class T>
const T* findNamed(const std::vector<std::pair<std::string, T>>& v, std::string_view name) {
    for (const auto& [n, x] : v)
        if (n == name) return &x;
    return nullptr;
}

// Quoted when fromJson meets an unknown key. The if-chain there, this list and the properties in
// schema() have to name the same keys.
const char* kValid =
    "name, _Color, _MainTex, _BumpMap, _BumpScale, _EmissionColor, _EmissionMap, _Tiling, _Offset, _Mapping, _Roughness, "
    "_Cutoff, _Blend, _Billboard, _Surface";

}  // namespace

// The two built-in colours hold a value from the start, so a separate flag records that one was
// set; hasProperty reads that flag. Setting a colour equal to the default still counts as set.
void Material::setColor(std::string_view property, Color value) {
    if (property == "_Color") {
        m_color = value;
        m_hasColor = true;
    } else if (property == "_EmissionColor") {
        m_emission = value;
        m_hasEmission = true;
    } else if (Color* c = findNamed(m_colors, property)) {
        *c = value;
    } else {
        m_colors.emplace_back(std::string(property), value);
    }
}

Color Material::getColor(std::string_view property) const {
    if (property == "_Color") return m_color;
    if (property == "_EmissionColor") return m_emission;
    if (const Color* c = findNamed(m_colors, property)) return *c;
    // An unknown colour reads as opaque black. hasProperty tells that apart from a black that was
    // set.
    return Color{0, 0, 0, 1};
}

// Passing null for one of the three built-in maps clears it, and hasProperty then reports it as
// absent.
void Material::setTexture(std::string_view property, std::shared_ptr<const Texture> texture) {
    if (property == "_MainTex") m_mainTexture = std::move(texture);
    else if (property == "_BumpMap") m_normalMap = std::move(texture);
    else if (property == "_EmissionMap") m_emissionMap = std::move(texture);
    else if (auto* t = findNamed(m_textures, property)) *t = std::move(texture);
    else m_textures.emplace_back(std::string(property), std::move(texture));
}

std::shared_ptr<const Texture> Material::getTexture(std::string_view property) const {
    if (property == "_MainTex") return m_mainTexture;
    if (property == "_BumpMap") return m_normalMap;
    if (property == "_EmissionMap") return m_emissionMap;
    if (const auto* t = findNamed(m_textures, property)) return *t;
    return nullptr;
}

// Stores the value as given; the limits on roughness, cutoff and bump scale are applied by
// fromJson.
void Material::setFloat(std::string_view property, float value) {
    if (property == "_Roughness") roughness = value;
    else if (property == "_BumpScale") bumpScale = value;
    else if (property == "_Cutoff") cutoff = value;
    else if (float* f = findNamed(m_floats, property)) *f = value;
    else m_floats.emplace_back(std::string(property), value);
}

float Material::getFloat(std::string_view property) const {
    if (property == "_Roughness") return roughness;
    if (property == "_BumpScale") return bumpScale;
    if (property == "_Cutoff") return cutoff;
    if (const float* f = findNamed(m_floats, property)) return *f;
    // An unset float and one set to 0 look the same here.
    return 0;
}

bool Material::hasProperty(std::string_view property) const {
    if (property == "_Color") return m_hasColor;
    if (property == "_EmissionColor") return m_hasEmission;
    if (property == "_MainTex") return m_mainTexture != nullptr;
    if (property == "_BumpMap") return m_normalMap != nullptr;
    if (property == "_EmissionMap") return m_emissionMap != nullptr;
    // For other names, being in a list is enough, whatever value is stored. The lists are
    // separate, so one name can hold a colour and a float at the same time.
    return findNamed(m_colors, property) || findNamed(m_textures, property) || findNamed(m_floats, property);
}

// Returns one Texture per file for as long as somebody holds it. The cache keeps weak pointers, so
// it does not hold an image in memory by itself: once the last material lets go, the next request
// loads the file again.
std::shared_ptr<const Texture> sharedTexture(const std::string& assetsDir, const std::string& rel, std::string& error) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<const Texture>> cache;
    fs::path full;
    if (!resolveAssetPath(assetsDir, rel, full, error)) return nullptr;
    // Keyed by the resolved path, so different spellings of one file, such as "a.png" and
    // "./a.png", share an entry.
    const std::string key = full.string();
    {
        // The lock is held for the lookup only and released before the image is decoded, so that a
        // slow load does not hold up threads asking for other textures.
        std::lock_guard lock(mutex);
        if (auto it = cache.find(key); it != cache.end())
            if (auto t = it->second.lock()) return t;
    }
    auto t = loadImage(assetsDir, rel, error);
    if (!t) return nullptr;
    // Set before the texture enters the cache, while no other thread can see it; from then on it
    // is handed out as const.
    t->repeat = true;
    std::lock_guard lock(mutex);
    // Another thread may have loaded it meanwhile: keep the first, so that both materials share one.
    if (auto it = cache.find(key); it != cache.end())
        if (auto first = it->second.lock()) return first;
    // Also overwrites an entry whose texture has expired.
    cache[key] = t;
    return t;
}

// Stops at the first problem, and `out` then keeps the properties read so far. load() can ignore
// this because it drops its material on failure. Keys that are absent leave `out` as it was.
bool Material::fromJson(const Json& d, const std::string& assetsDir, Material& out, std::string& error) {
    if (!d.is_object()) {
        error = "expected a material {\"_Color\": [r, g, b], \"_MainTex\": \"textures/x.png\", \"_EmissionColor\": …}, found " + d.dump();
        return false;
    }
    TextContext ctx;
    // Reads one field through the level format's own types, so that errors read like the loader's.
    auto read = [&](const std::string& key, const Json& v, auto& field) {
        ScopedPointer at(ctx, key);
        FieldTraits<std::decay_t<decltype(field)>>::read(v, field, ctx);
        // ctx is shared by all the fields, but the first error ends fromJson, so ok() speaks for
        // the field just read.
        if (ctx.ok()) return true;
        error = ctx.firstError();
        return false;
    };
    // Both ends of the range are allowed. A _Roughness of 1.5 is read without trouble, then
    // refused with "/_Roughness: 1.5 is out of range; expected a number from 0 to 1".
    auto number = [&](const std::string& key, const Json& v, float& field, float lo, float hi) {
        if (!read(key, v, field)) return false;
        if (std::isfinite(field) && field >= lo && field <= hi) return true;
        char range[64];
        std::snprintf(range, sizeof range, "%g to %g", static_cast<double>(lo), static_cast<double>(hi));
        error = "/" + key + ": " + v.dump() + " is out of range; expected a number from " + range;
        return false;
    };
    for (const auto& [key, v] : d.items()) {
        if (key == "name") {
            if (!v.is_string()) {
                error = "/name: expected a text, found " + v.dump();
                return false;
            }
            out.name = v.get<std::string>();
        } else if (key == "_Color" || key == "_EmissionColor") {
            // Goes through a local and setColor rather than into the member, so that the flag
            // behind hasProperty is set too.
            Color c;
            if (!read(key, v, c)) return false;
            out.setColor(key, c);
        } else if (key == "_MainTex" || key == "_BumpMap" || key == "_EmissionMap") {
            // null means "no image" and is accepted, as the schema allows; the map in `out` stays
            // as it was.
            if (v.is_null()) continue;
            if (!v.is_string()) {
                error = "/" + key + ": expected an image path under assets/ such as \"textures/brick.png\", found " + v.dump();
                return false;
            }
            // Collected apart from `error` so that the property's name can be put in front of the
            // reason.
            std::string why;
            auto t = sharedTexture(assetsDir, v.get<std::string>(), why);
            if (!t) {
                error = "/" + key + ": " + why;
                return false;
            }
            out.setTexture(key, std::move(t));
        } else if (key == "_Tiling") {
            if (!read(key, v, out.tiling)) return false;
            // Negative factors pass, and only 0 and values that are not finite are refused. Both
            // axes are checked, so [2, 0] fails as well.
            if (!std::isfinite(out.tiling.x) || !std::isfinite(out.tiling.y) || out.tiling.x == 0 || out.tiling.y == 0) {
                error = "/_Tiling: " + v.dump() + " must be two numbers other than 0 (repeats per unit)";
                return false;
            }
        } else if (key == "_Offset") {
            if (!read(key, v, out.offset)) return false;
            if (!std::isfinite(out.offset.x) || !std::isfinite(out.offset.y)) {
                error = "/_Offset: " + v.dump() + " must be two finite numbers";
                return false;
            }
        } else if (key == "_Mapping") {
            if (!read(key, v, out.mapping)) return false;
        } else if (key == "_Blend") {
            if (!read(key, v, out.blend)) return false;
        } else if (key == "_Billboard") {
            if (!read(key, v, out.billboard)) return false;
        } else if (key == "_Roughness") {
            if (!number(key, v, out.roughness, 0, 1)) return false;
        } else if (key == "_Cutoff") {
            if (!number(key, v, out.cutoff, 0, 1)) return false;
        } else if (key == "_BumpScale") {
            if (!number(key, v, out.bumpScale, 0, 4)) return false;
        } else if (key == "_Surface") {
            if (!read(key, v, out.surface)) return false;
        } else {
            // An unknown key is an error rather than being skipped, so a misspelt property is
            // noticed. Properties under other names can be set only from code, through the
            // setters.
            error = "/" + key + ": unknown material property; valid: " + kValid;
            return false;
        }
    }
    return true;
}

// A string is taken as a file path and anything else as the descriptor itself. The contents of a
// file go to fromJson, which wants an object, so one material file cannot simply name another.
std::shared_ptr<Material> AssetTraits<Material>::load(const Json& value, const std::string& assetsDir, std::string& error) {
    auto m = std::make_shared<Material>();
    if (value.is_string()) {
        // A material file: the same descriptor, stored under assets/.
        const std::string rel = value.get<std::string>();
        fs::path full;
        // Checked before the path is resolved, so an image path given by mistake gets this hint
        // rather than a parsing error.
        if (fs::path(rel).extension() != ".json") {
            error = "a material file is a .json path under assets/ such as \"materials/brick.json\"";
            return nullptr;
        }
        if (!resolveAssetPath(assetsDir, rel, full, error)) return nullptr;
        std::ifstream in(full);
        // The last argument turns exceptions off: text that does not parse, an empty file
        // included, comes back as a discarded value, which is tested next.
        const Json d = Json::parse(in, nullptr, false);
        if (d.is_discarded()) {
            error = rel + " is not valid JSON";
            return nullptr;
        }
        // The inner message names only the property, so the file's path is added in front to show
        // where it is.
        std::string why;
        if (!Material::fromJson(d, assetsDir, *m, why)) {
            error = rel + ": " + why;
            return nullptr;
        }
        // A file without a name of its own is known by its path. A descriptor written in place
        // gets no such fallback, and its name stays empty.
        if (m->name.empty()) m->name = rel;
        return m;
    }
    if (!Material::fromJson(value, assetsDir, *m, error)) return nullptr;
    return m;
}

// Describes the two forms load() accepts, with the same ranges that fromJson enforces. Some rules
// live only in the reader, such as the ban on a zero in _Tiling and the need for an image file to
// exist, so a value that fits the schema can still fail to load.
Json AssetTraits<Material>::schema() {
    const Json colour = FieldTraits<Color>::schema();
    const Json image = {{"type", {"string", "null"}}};
    const Json unit = {{"type", "number"}, {"minimum", 0}, {"maximum", 1}};
    return {{"oneOf",
             Json::array({Json{{"type", "string"}, {"pattern", "\\.json$"}},
                          Json{{"type", "object"},
                               {"additionalProperties", false},
                               {"properties",
                                {{"name", {{"type", "string"}}},
                                 {"_Color", colour},
                                 {"_EmissionColor", colour},
                                 {"_MainTex", image},
                                 {"_BumpMap", image},
                                 {"_EmissionMap", image},
                                 {"_BumpScale", {{"type", "number"}, {"minimum", 0}, {"maximum", 4}}},
                                 {"_Tiling", FieldTraits<Vec2>::schema()},
                                 {"_Offset", FieldTraits<Vec2>::schema()},
                                 {"_Mapping", FieldTraits<TextureMapping>::schema()},
                                 {"_Roughness", unit},
                                 {"_Cutoff", unit},
                                 {"_Blend", FieldTraits<BlendMode>::schema()},
                                 {"_Billboard", {{"type", "boolean"}}},
                                 {"_Surface", {{"type", "string"}}}}}}})}};
}

}  // namespace lt
