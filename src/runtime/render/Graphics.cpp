/*
 * Keeps an engine's drawing state: quality presets, the level's environment, and lists of the
 * cameras, lights and mesh renderers in play. The constructor lays project values over five
 * built-in presets, and setQualityLevel picks among them. The validate and apply callbacks of the
 * "render" section both go through readEnvironment, so they follow the same rules. The lists hold
 * plain pointers that are not owned here, so an object has to be removed before it is destroyed.
 * surfaceAt and mainCamera answer by walking those lists.
 */
#include "runtime/render/Graphics.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Light.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/TextContext.h"
#include "runtime/scene/TypeRegistry.h"

namespace lt {

namespace {

// The shipped project.json holds the same five; these keep an engine without a project drawable.
std::vector<QualityPreset> builtinPresets() {
    // Values follow the declaration order of QualityPreset, so reordering its fields would shift
    // numbers into the wrong settings. The position in the list is the quality level: "Medium"
    // sits at index 2, which is kDefaultQuality.
    return {{"Very Low", 0.5f, 2, 40, 0, 0, 512, false, false},
            {"Low", 0.7f, 3, 60, 0, 0, 512, true, false},
            {"Medium", 0.85f, 4, 80, 0, 2, 1024, true, true},
            {"High", 1.0f, 6, 100, 2, 2, 1024, true, true},
            {"Very High", 1.0f, 8, 120, 4, 2, 2048, true, true}};
}

// Builds a message that points at the value in JSON pointer style, such as /quality/3/msaa. It
// only logs; the built-in value survives because the caller skips the assignment.
void badPreset(size_t i, const char* key, const Json& v, const char* valid) {
    Log::error("assets/project.json: /quality/" + std::to_string(i) + "/" + key + ": " + v.dump() +
               " is not valid; expected " + valid + " (keeping the built-in value)");
}

// Quoted in two error messages of readEnvironment. A key added to the if-chain there belongs here
// and in the schema of registerSettings as well.
const char* kEnvironmentKeys =
    "ambientLight, fog, fogMode, fogColor, fogDensity, fogStartDistance, fogEndDistance, mistDensity, mistHeight, "
    "skyColor, horizonColor, stars, moonSize";

// Removes the first match and keeps the order of the rest, which mainCamera relies on for "first".
// A pointer that is not in the list is ignored.
template <class T>
void eraseOne(std::vector<T*>& v, T* p) {
    if (auto it = std::find(v.begin(), v.end(), p); it != v.end()) v.erase(it);
}

}  // namespace

// Entries are matched by index, not by name, and those beyond the fifth are ignored. m_presets
// therefore keeps five entries whatever the project holds, and quality() has one to return. Each
// key is checked by itself, so one bad value does not discard its neighbours.
Graphics::Graphics(const Json& qualityPresets) : m_presets(builtinPresets()) {
    if (!qualityPresets.is_array()) return;
    for (size_t i = 0; i < qualityPresets.size() && i < m_presets.size(); ++i) {
        const Json& q = qualityPresets[i];
        if (!q.is_object()) continue;
        QualityPreset& p = m_presets[i];
        if (q.contains("name") && q["name"].is_string()) p.name = q["name"].get<std::string>();
        if (auto it = q.find("renderScale"); it != q.end()) {
            if (it->is_number() && it->get<float>() >= 0.25f && it->get<float>() <= 2.0f) p.renderScale = it->get<float>();
            else badPreset(i, "renderScale", *it, "a number from 0.25 to 2");
        }
        if (auto it = q.find("maxLights"); it != q.end()) {
            if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() <= 8) p.maxLights = it->get<int>();
            else badPreset(i, "maxLights", *it, "a whole number from 0 to 8");
        }
        if (auto it = q.find("fogEnd"); it != q.end()) {
            if (it->is_number() && it->get<float>() > 0) p.fogEnd = it->get<float>();
            else badPreset(i, "fogEnd", *it, "a distance in metres above 0");
        }
        if (auto it = q.find("msaa"); it != q.end()) {
            // -1 stands for "not a whole number"; it is outside the accepted set, so the wrong
            // type and the wrong count share one error path.
            const int s = it->is_number_integer() ? it->get<int>() : -1;
            if (s == 0 || s == 2 || s == 4 || s == 8) p.msaa = s;
            else badPreset(i, "msaa", *it, "0, 2, 4 or 8 samples");
        }
        if (auto it = q.find("shadows"); it != q.end()) {
            if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() <= 2) p.shadows = it->get<int>();
            else badPreset(i, "shadows", *it, "0 (none), 1 (the directional light's) or 2 (also the spot light's)");
        }
        if (auto it = q.find("shadowResolution"); it != q.end()) {
            const int r = it->is_number_integer() ? it->get<int>() : 0;
            // A power of two has a single bit set, so r & (r - 1) clears it to 0: 1024 & 1023 is
            // 0, while 1000 & 999 is 992 and is refused.
            if (r >= 256 && r <= 4096 && (r & (r - 1)) == 0) p.shadowResolution = r;
            else badPreset(i, "shadowResolution", *it, "a power of two from 256 to 4096");
        }
        // Pairs each key with a pointer into the preset being filled, so both switches share one
        // check.
        for (auto [key, flag] : {std::pair{"normalMaps", &p.normalMaps}, std::pair{"effects", &p.effects}})
            if (auto it = q.find(key); it != q.end()) {
                if (it->is_boolean()) *flag = it->get<bool>();
                else badPreset(i, key, *it, "true or false");
            }
    }
}

void Graphics::setQualityLevel(int level) {
    // With five presets, -1 becomes 0 and 9 becomes 4, which keeps the unchecked index in
    // quality() within the list.
    m_level = std::clamp(level, 0, static_cast<int>(m_presets.size()) - 1);
}

void Graphics::readEnvironment(const Json& section, Environment& out, ReadContext& ctx) {
    // Returns with `out` untouched, so a caller that passed a fresh Environment is left with the
    // defaults.
    if (!section.is_object()) {
        ctx.error(std::string("expected an object with ") + kEnvironmentKeys + ", found " + section.dump());
        return;
    }
    auto distance = [&](const Json& v, float& f, const char* what) {
        FieldTraits<float>::read(v, f, ctx);
        // NaN compares false with everything, so f < 0 alone would let it through. The check only
        // reports; it does not put the earlier value back.
        if (!std::isfinite(f) || f < 0) ctx.error(std::string(what) + " must be 0 or more, found " + v.dump());
    };
    auto unit = [&](const Json& v, float& f, const char* what) {
        FieldTraits<float>::read(v, f, ctx);
        if (!std::isfinite(f) || f < 0 || f > 1) ctx.error(std::string(what) + " must be from 0 to 1, found " + v.dump());
    };
    for (const auto& [key, v] : section.items()) {
        // Lives for one pass of the loop, so whatever a branch reports is tied to this key.
        ScopedPointer at(ctx, key);
        if (key == "ambientLight") FieldTraits<Color>::read(v, out.ambientLight, ctx);
        else if (key == "fog") FieldTraits<bool>::read(v, out.fog, ctx);
        else if (key == "fogMode") FieldTraits<FogMode>::read(v, out.fogMode, ctx);
        else if (key == "fogColor") FieldTraits<Color>::read(v, out.fogColor, ctx);
        else if (key == "fogDensity") distance(v, out.fogDensity, "the fog density");
        else if (key == "fogStartDistance") distance(v, out.fogStartDistance, "the fog start");
        else if (key == "fogEndDistance") distance(v, out.fogEndDistance, "the fog end");
        else if (key == "mistDensity") distance(v, out.mistDensity, "the mist density");
        else if (key == "mistHeight") {
            distance(v, out.mistHeight, "the mist height");
            // distance() accepts 0, but a height needs to be above it, so 0 is caught here.
            if (out.mistHeight <= 0) ctx.error("the mist height must be above 0, found " + v.dump());
        } else if (key == "skyColor") FieldTraits<Color>::read(v, out.skyColor, ctx);
        else if (key == "horizonColor") FieldTraits<Color>::read(v, out.horizonColor, ctx);
        else if (key == "stars") unit(v, out.stars, "the stars");
        else if (key == "moonSize") {
            distance(v, out.moonSize, "the moon's size");
            if (out.moonSize > 20) ctx.error("the moon's size is degrees across, 0 to 20, found " + v.dump());
        } else
            ctx.error("unknown render setting \"" + key + "\"; valid: " + kEnvironmentKeys);
    }
    // Waits until the loop is done because the keys come in no agreed order and either distance
    // may still be a default. Linear fog with only fogStartDistance 400 is refused, since the
    // default end is 300. The exponential modes skip this comparison.
    if (out.fogMode == FogMode::Linear && out.fogEndDistance <= out.fogStartDistance)
        ctx.error("linear fog needs fogEndDistance above fogStartDistance (" + std::to_string(out.fogStartDistance) +
                  " … " + std::to_string(out.fogEndDistance) + ")");
}

void Graphics::registerSettings() {
    SettingsSection s;
    s.name = "render";
    s.doc = "ambient light, fog, mist and sky of the level";
    // Reads into a throwaway Environment: only the errors gathered in ctx matter here, and no
    // engine is touched.
    s.validate = [](const Json& value, ReadContext& ctx) {
        Environment scratch;
        readEnvironment(value, scratch, ctx);
    };
    s.apply = [](Engine& engine, const Json& value) {
        auto* g = engine.service<Graphics>();
        // An engine without a Graphics service has nowhere to keep the environment, so the section
        // is skipped.
        if (!g) return;
        Environment env;  // a level without the section goes back to the defaults
        TextContext quiet;
        readEnvironment(value, env, quiet);
        // Replaces the whole struct at once, so no setting of the previous level lingers. The
        // quality level and flickerStrength lie outside it and stay as they are.
        g->environment = env;
    };
    // Repeats the limits of readEnvironment in schema form, so a changed range has to be changed
    // in both. The rule that linear fog ends beyond its start is checked only in the reader.
    s.schema = {{"type", "object"},
                {"additionalProperties", false},
                {"properties",
                 {{"ambientLight", FieldTraits<Color>::schema()},
                  {"fog", {{"type", "boolean"}}},
                  {"fogMode", FieldTraits<FogMode>::schema()},
                  {"fogColor", FieldTraits<Color>::schema()},
                  {"fogDensity", {{"type", "number"}, {"minimum", 0}}},
                  {"fogStartDistance", {{"type", "number"}, {"minimum", 0}}},
                  {"fogEndDistance", {{"type", "number"}, {"minimum", 0}}},
                  {"mistDensity", {{"type", "number"}, {"minimum", 0}}},
                  {"mistHeight", {{"type", "number"}, {"exclusiveMinimum", 0}}},
                  {"skyColor", FieldTraits<Color>::schema()},
                  {"horizonColor", FieldTraits<Color>::schema()},
                  {"stars", {{"type", "number"}, {"minimum", 0}, {"maximum", 1}}},
                  {"moonSize", {{"type", "number"}, {"minimum", 0}, {"maximum", 20}}}}}};
    TypeRegistry::global().addSection(std::move(s));
}

void Graphics::remove(Camera& c) { eraseOne(m_cameras, &c); }
void Graphics::remove(Light& l) { eraseOne(m_lights, &l); }

void Graphics::add(MeshRenderer& r) {
    // The slot is the renderer's index in m_renderers. remove() uses it to find the entry without
    // a search, so it has to stay in step with the list.
    r.m_slot = m_renderers.size();
    m_renderers.push_back(&r);
}

void Graphics::remove(MeshRenderer& r) {
    // Swap-remove: a town unloads thousands of renderers at once.
    const size_t i = r.m_slot;
    // Covers a renderer that is not in the list, or was already removed: its old slot is past the
    // end or now holds another pointer.
    if (i >= m_renderers.size() || m_renderers[i] != &r) return;
    m_renderers[i] = m_renderers.back();
    // The moved renderer has to learn its new index. Removing B from A, B, C, D puts D in slot 1
    // and leaves A, D, C. When r is itself the last one, both assignments change nothing and
    // pop_back drops it.
    m_renderers[i]->m_slot = i;
    m_renderers.pop_back();
}

// Works on bounding boxes, not triangles, and tests every renderer on each call. The pointer to
// the best name avoids copying a string until the search is over.
std::string Graphics::surfaceAt(Vec3 point, float below) const {
    const std::string* best = nullptr;
    float bestTop = -1e30f;
    for (const MeshRenderer* r : m_renderers) {
        const Material* m = r->drawMaterial();
        if (!m || m->surface.empty() || !r->mesh) continue;
        Vec3 lo, hi;
        r->worldBounds(lo, hi);
        if (point.x < lo.x || point.x > hi.x || point.z < lo.z || point.z > hi.z) continue;
        // With point.y at 0 and below at 1.5, a top from -1.5 to 0.3 qualifies. A top equal to the
        // best so far is skipped, so the earlier renderer wins a tie.
        if (hi.y > point.y + 0.3f || hi.y < point.y - below || hi.y <= bestTop) continue;
        bestTop = hi.y;
        best = &m->surface;
    }
    return best ? *best : std::string();
}

Camera* Graphics::mainCamera() const {
    Camera* first = nullptr;
    for (Camera* c : m_cameras) {
        // A camera with a target texture does not draw to the screen, so it is passed over even
        // when it is tagged.
        if (c->targetTexture) continue;
        if (c->gameObject().compareTag("MainCamera")) return c;
        // Remembered as the fallback, but the loop goes on because a tagged camera may come later.
        if (!first) first = c;
    }
    return first;
}

}  // namespace lt
