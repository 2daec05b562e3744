#include "runtime/render/FramePlan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "runtime/core/GameObject.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Material.h"
#include "runtime/render/MeshRenderer.h"

namespace lt {

namespace {

using Planes = std::array<Vec4, 6>;

/// The six frustum planes of a view-projection matrix, pointing inward (ax + by + cz + d ≥ 0 inside).
Planes frustumPlanes(const Mat4& m) {
    const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    Planes p{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vec4& q : p) q /= glm::length(Vec3(q));
    return p;
}

bool boxVisible(const Planes& planes, Vec3 min, Vec3 max) {
    for (const Vec4& p : planes) {
        // The box corner farthest along the plane's normal.
        const Vec3 v(p.x >= 0 ? max.x : min.x, p.y >= 0 ? max.y : min.y, p.z >= 0 ? max.z : min.z);
        if (glm::dot(Vec3(p), v) + p.w < 0) return false;
    }
    return true;
}

bool sphereVisible(const Planes& planes, Vec3 c, float r) {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
}

struct BatchKey {
    const Mesh* mesh;
    const Texture* texture;
    const Texture* normalMap;
    const Texture* emissionMap;
    BatchBlend blend;
    bool cutout;
    bool operator==(const BatchKey&) const = default;
};
struct BatchKeyHash {
    size_t operator()(const BatchKey& k) const {
        const std::hash<const void*> h;
        return ((h(k.mesh) * 31 ^ h(k.texture)) * 31 ^ h(k.normalMap)) * 31 ^ h(k.emissionMap) ^
               (static_cast<size_t>(k.blend) << 1) ^ (k.cutout ? 0x9e37 : 0);
    }
};

/// The flicker of each flickering light this frame, by its object (its glowing meshes follow it).
struct Flicker {
    std::vector<std::pair<const GameObject*, float>> byObject;
    /// The flicker of the light on `o` or on one of its parents (a lamp head's glass and halo).
    float of(const GameObject* o) const {
        for (int depth = 0; o && depth < 3; ++depth) {
            for (const auto& [obj, f] : byObject)
                if (obj == o) return f;
            const Transform* parent = o->transform().parent();
            o = parent ? &parent->gameObject() : nullptr;
        }
        return 1;
    }
};

void pickLights(const Graphics& g, const Planes& planes, Vec3 eye, const Flicker& flicker, FramePlan& out) {
    struct Candidate {
        const Light* light;
        float rank;  // lower first: directional lights, then the nearest reach
    };
    std::vector<Candidate> cands;
    for (const Light* l : g.lights()) {
        if (l->intensity <= 0) continue;
        const Vec3 pos = l->transform().position();
        if (l->type == LightType::Directional) {
            cands.push_back({l, -1e9f - l->intensity});
            continue;
        }
        if (l->range <= 0 || !sphereVisible(planes, pos, l->range)) continue;
        cands.push_back({l, glm::length(pos - eye) - l->range});
    }
    std::stable_sort(cands.begin(), cands.end(), [](const Candidate& a, const Candidate& b) { return a.rank < b.rank; });
    const size_t n = std::min(cands.size(), static_cast<size_t>(std::max(0, g.quality().maxLights)));
    for (size_t i = 0; i < n; ++i) {
        const Light& l = *cands[i].light;
        LightData d;
        d.type = l.type;
        d.position = l.transform().position();
        d.direction = glm::normalize(l.transform().forward());
        d.color = Vec3(l.color.r, l.color.g, l.color.b) * l.intensity * (l.flicker > 0 ? flicker.of(&l.gameObject()) : 1.0f);
        d.range = l.range;
        const float half = glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f);
        d.cosOuter = std::cos(half);
        d.cosInner = std::cos(half * 0.8f);  // a soft edge over the outer fifth of the cone
        d.source = &l;
        out.lights.push_back(d);
    }
}

DrawInstance instanceOf(const MeshRenderer& r, const Material* m, const Flicker& flicker) {
    DrawInstance inst;
    inst.model = r.transform().localToWorldMatrix();
    if (!m) return inst;
    inst.color = m->color();
    const Color e = m->emission();
    const float f = flicker.byObject.empty() ? 1.0f : flicker.of(&r.gameObject());
    inst.emission = Color{e.r * f, e.g * f, e.b * f, 1};
    inst.surface = Vec4(m->tiling.x, m->tiling.y, std::clamp(m->roughness, 0.0f, 1.0f), m->bumpScale);
    const float flags = (m->mapping == TextureMapping::Box ? 1.0f : 0.0f) + (m->billboard ? 2.0f : 0.0f);
    inst.options = Vec4(m->mainTexture() ? m->cutoff : 0.0f, flags, m->offset.x, m->offset.y);
    return inst;
}

/// Sorts batches (opaque nearest first, then see-through farthest first) and lays their instances out
/// contiguously. `drawn` holds each drawn renderer's batch index and instance.
void layOut(std::vector<DrawBatch>& batches, std::vector<std::pair<size_t, DrawInstance>>& drawn, Vec3 eye,
            std::vector<DrawInstance>& instances) {
    std::vector<float> nearest(batches.size(), 1e30f), farthest(batches.size(), 0.0f);
    auto dist2 = [eye](const DrawInstance& i) {
        const Vec3 d = Vec3(i.model[3]) - eye;
        return glm::dot(d, d);
    };
    for (const auto& [b, inst] : drawn) {
        const float d = dist2(inst);
        nearest[b] = std::min(nearest[b], d);
        farthest[b] = std::max(farthest[b], d);
    }
    std::vector<size_t> order(batches.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const DrawBatch &x = batches[a], &y = batches[b];
        if (x.transparent != y.transparent) return !x.transparent;
        if (x.transparent) return farthest[a] > farthest[b];
        // Cut-out batches after the solid ones: their discards spoil the depth test's early out.
        if (x.cutout != y.cutout) return !x.cutout;
        return nearest[a] < nearest[b];
    });
    std::vector<DrawBatch> sorted;
    sorted.reserve(order.size());
    std::vector<size_t> slotOf(order.size());
    size_t first = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        DrawBatch b = std::move(batches[order[i]]);
        b.first = first;
        first += b.count;
        b.count = 0;  // refilled below
        slotOf[order[i]] = i;
        sorted.push_back(std::move(b));
    }
    batches = std::move(sorted);
    instances.resize(drawn.size());
    for (auto& [b, inst] : drawn) {
        DrawBatch& batch = batches[slotOf[b]];
        instances[batch.first + batch.count++] = inst;
    }
    // Opaque instances front to back, so that the depth test spares the pixels behind them (shading is
    // the cost on a phone); see-through ones back to front, so that they blend in the right order.
    for (DrawBatch& b : batches) {
        const auto from = instances.begin() + static_cast<long>(b.first), to = from + static_cast<long>(b.count);
        if (b.transparent)
            std::sort(from, to, [&](const DrawInstance& a, const DrawInstance& c) { return dist2(a) > dist2(c); });
        else
            std::sort(from, to, [&](const DrawInstance& a, const DrawInstance& c) { return dist2(a) < dist2(c); });
    }
}

/// The casters inside a light's view, batched by mesh (and texture for cut-out ones).
void planCasters(const Graphics& g, const Camera& camera, const Mat4& lightViewProjection, ShadowPlan& out, Vec3 light) {
    const Planes planes = frustumPlanes(lightViewProjection);
    std::unordered_map<BatchKey, size_t, BatchKeyHash> index;
    std::vector<std::pair<size_t, DrawInstance>> drawn;
    const Flicker none;
    for (const MeshRenderer* r : g.renderers()) {
        if (!r->castShadows || !r->mesh || r->mesh->indices.empty() || !camera.cullingMask.contains(r->gameObject().layer()))
            continue;
        const Material* m = r->drawMaterial();
        if (m && (m->color().a < 0.999f || m->blend == BlendMode::Additive || m->billboard)) continue;
        Vec3 mn, mx;
        r->worldBounds(mn, mx);
        if (!boxVisible(planes, mn, mx)) continue;
        const bool cutout = m && m->cutoff > 0 && m->mainTexture();
        const BatchKey key{r->mesh.get(), cutout ? m->mainTexture().get() : nullptr, nullptr, nullptr, BatchBlend::Opaque, cutout};
        auto [it, fresh] = index.try_emplace(key, out.batches.size());
        if (fresh) {
            DrawBatch b;
            b.mesh = r->mesh;
            if (cutout) b.texture = m->mainTexture();
            b.cutout = cutout;
            out.batches.push_back(std::move(b));
        }
        ++out.batches[it->second].count;
        drawn.emplace_back(it->second, instanceOf(*r, m, none));
    }
    layOut(out.batches, drawn, light, out.instances);
}

/// The moon's map: an orthographic box along the light round the part of the view nearest the eye,
/// moved in whole texels so that its edges do not crawl as the camera moves.
void planDirectionalShadow(const Graphics& g, const Camera& cam, const LightData& l, const FramePlan& view, bool soft,
                           ShadowPlan& out) {
    const float reach = std::min(view.farDistance, 48.0f);
    const Vec3 forward = glm::normalize(cam.transform().forward());
    const Vec3 dir = glm::normalize(l.direction);
    const Vec3 up = std::abs(dir.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 lightView = glm::lookAt(Vec3(0), dir, up);
    const int res = std::max(256, g.quality().shadowResolution);
    // The box holds the view's near part; its centre moves in steps of an eighth of it (whole texels),
    // so that standing or turning a little keeps the same map (see the renderer's kept maps) and its
    // edges never crawl.
    const float step = reach * 0.125f;
    const float radius = reach * 0.5f + step;
    const float texel = 2 * radius / static_cast<float>(res);
    const Vec3 centre = view.cameraPosition + forward * (reach * 0.4f);
    Vec3 c = Vec3(lightView * Vec4(centre, 1));
    const float grid = std::max(texel, std::round(step / texel) * texel);
    c = glm::floor(c / grid) * grid;
    // Casters up to 80 m towards the light still shade the box (a roof between the moon and a street).
    const Mat4 proj = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - radius - 80.0f, -c.z + radius);
    out.viewProjection = proj * lightView;
    out.perspective = false;
    out.soft = soft;
    out.texelWorld = texel;
    planCasters(g, cam, out.viewProjection, out, Vec3(glm::inverse(lightView) * Vec4(c, 1)) - dir * 100.0f);
}

/// The torch's map: a perspective view along the spot's cone, as far as it reaches.
void planSpotShadow(const Graphics& g, const Camera& cam, const LightData& l, bool soft, ShadowPlan& out) {
    const Vec3 dir = glm::normalize(l.direction);
    const Vec3 up = std::abs(dir.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const float fov = std::min(170.0f, glm::degrees(std::acos(std::clamp(l.cosOuter, -1.0f, 1.0f))) * 2.0f + 4.0f);
    const float range = std::max(l.range, 0.5f);
    out.viewProjection = glm::perspective(glm::radians(fov), 1.0f, 0.1f, range) * glm::lookAt(l.position, l.position + dir, up);
    out.perspective = true;
    out.soft = soft;
    out.texelWorld = 2.0f * std::tan(glm::radians(fov * 0.5f)) * 4.0f / static_cast<float>(std::max(256, g.quality().shadowResolution));
    planCasters(g, cam, out.viewProjection, out, l.position);
}

}  // namespace

float qualityDrawDistance(const Graphics& g) {
    return g.environment.fog ? g.quality().fogEnd : 0.0f;
}

void planFrame(const Graphics& g, const Camera& camera, float aspect, FramePlan& out, double time, bool withShadows) {
    out.instances.clear();
    out.batches.clear();
    out.lights.clear();
    out.shadows.clear();
    out.texturesShown.clear();
    out.visible = out.culled = 0;

    const float limit = qualityDrawDistance(g);
    out.view = camera.worldToCameraMatrix();
    out.projection = camera.projectionMatrix(aspect, limit);
    out.viewProjection = out.projection * out.view;
    out.cameraPosition = camera.transform().position();
    out.cameraRight = camera.transform().right();
    out.cameraUp = camera.transform().up();
    out.farDistance = limit > 0 ? std::min(camera.farClipPlane, limit) : camera.farClipPlane;
    const Planes planes = frustumPlanes(out.viewProjection);
    const QualityPreset& q = g.quality();

    Flicker flicker;
    for (const Light* l : g.lights())
        if (l->flicker > 0 && l->intensity > 0)
            flicker.byObject.emplace_back(&l->gameObject(), l->flickerFactor(time, g.flickerStrength));

    // Pass 1: cull, and give every drawn renderer its batch.
    std::vector<std::pair<size_t, DrawInstance>> drawn;
    drawn.reserve(g.renderers().size());
    std::unordered_map<BatchKey, size_t, BatchKeyHash> index;
    for (const MeshRenderer* r : g.renderers()) {
        if (!r->mesh || r->mesh->indices.empty() || !camera.cullingMask.contains(r->gameObject().layer())) {
            ++out.culled;
            continue;
        }
        Vec3 mn, mx;
        r->worldBounds(mn, mx);
        const Material* m = r->drawMaterial();
        if (m && m->billboard) {
            // A billboard turns to the camera: its box could point any way, so test its sphere.
            const Vec3 c = (mn + mx) * 0.5f;
            if (!sphereVisible(planes, c, glm::length(mx - mn) * 0.5f)) {
                ++out.culled;
                continue;
            }
        } else if (!boxVisible(planes, mn, mx)) {
            ++out.culled;
            continue;
        }
        BatchKey key{r->mesh.get(), nullptr, nullptr, nullptr, BatchBlend::Opaque, false};
        const std::shared_ptr<const Texture>* tex = nullptr;
        if (m) {
            if (m->mainTexture()) tex = &m->mainTexture();
            key.texture = tex ? tex->get() : nullptr;
            if (q.normalMaps) key.normalMap = m->normalMap().get();
            key.emissionMap = m->emissionMap().get();
            key.blend = m->blend == BlendMode::Additive ? BatchBlend::Additive
                        : m->color().a < 0.999f         ? BatchBlend::Alpha
                                                        : BatchBlend::Opaque;
            key.cutout = tex && m->cutoff > 0;
        }
        auto [it, fresh] = index.try_emplace(key, out.batches.size());
        if (fresh) {
            DrawBatch b;
            b.mesh = r->mesh;
            if (tex) b.texture = *tex;
            if (key.normalMap) b.normalMap = m->normalMap();
            if (key.emissionMap) b.emissionMap = m->emissionMap();
            b.blend = key.blend;
            b.transparent = key.blend != BatchBlend::Opaque;
            b.cutout = key.cutout;
            out.batches.push_back(std::move(b));
            if (tex && (*tex)->isRenderTarget) out.texturesShown.push_back(tex->get());
        }
        ++out.batches[it->second].count;
        drawn.emplace_back(it->second, instanceOf(*r, m, flicker));
    }
    out.visible = static_cast<int>(drawn.size());
    layOut(out.batches, drawn, out.cameraPosition, out.instances);
    pickLights(g, planes, out.cameraPosition, flicker, out);

    // Shadows: the first lit directional light that asks for them, then the nearest such spot light.
    if (!withShadows || q.shadows <= 0) return;
    // Lights are picked nearest first, so the first of each kind that asks for shadows gets them.
    auto first = [&](LightType type) -> LightData* {
        for (LightData& l : out.lights)
            if (l.type == type && l.source->shadows != LightShadows::None) return &l;
        return nullptr;
    };
    if (LightData* l = first(LightType::Directional)) {
        out.shadows.emplace_back();
        planDirectionalShadow(g, camera, *l, out, l->source->shadows == LightShadows::Soft, out.shadows.back());
        l->shadow = static_cast<int>(out.shadows.size()) - 1;
    }
    if (q.shadows >= 2)
        if (LightData* l = first(LightType::Spot)) {
            out.shadows.emplace_back();
            planSpotShadow(g, camera, *l, l->source->shadows == LightShadows::Soft, out.shadows.back());
            l->shadow = static_cast<int>(out.shadows.size()) - 1;
        }
}

}  // namespace lt
