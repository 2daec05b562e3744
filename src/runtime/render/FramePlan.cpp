#include "runtime/render/FramePlan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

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
    bool transparent;
    bool operator==(const BatchKey&) const = default;
};
struct BatchKeyHash {
    size_t operator()(const BatchKey& k) const {
        return std::hash<const void*>()(k.mesh) * 31 ^ std::hash<const void*>()(k.texture) ^ (k.transparent ? 0x9e37 : 0);
    }
};

void pickLights(const Graphics& g, const Planes& planes, Vec3 eye, FramePlan& out) {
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
        d.color = Vec3(l.color.r, l.color.g, l.color.b) * l.intensity;
        d.range = l.range;
        const float half = glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f);
        d.cosOuter = std::cos(half);
        d.cosInner = std::cos(half * 0.8f);  // a soft edge over the outer fifth of the cone
        out.lights.push_back(d);
    }
}

}  // namespace

float qualityDrawDistance(const Graphics& g) {
    return g.environment.fog ? g.quality().fogEnd : 0.0f;
}

void planFrame(const Graphics& g, const Camera& camera, float aspect, FramePlan& out) {
    out.instances.clear();
    out.batches.clear();
    out.lights.clear();
    out.visible = out.culled = 0;

    const float limit = qualityDrawDistance(g);
    out.view = camera.worldToCameraMatrix();
    out.projection = camera.projectionMatrix(aspect, limit);
    out.viewProjection = out.projection * out.view;
    out.cameraPosition = camera.transform().position();
    out.farDistance = limit > 0 ? std::min(camera.farClipPlane, limit) : camera.farClipPlane;
    const Planes planes = frustumPlanes(out.viewProjection);

    // Pass 1: cull, and give every drawn renderer its batch.
    struct Drawn {
        const MeshRenderer* renderer;
        const Material* material;
        size_t batch;
    };
    std::vector<Drawn> drawn;
    drawn.reserve(g.renderers().size());
    std::unordered_map<BatchKey, size_t, BatchKeyHash> index;
    for (const MeshRenderer* r : g.renderers()) {
        if (!r->mesh || r->mesh->indices.empty() || !camera.cullingMask.contains(r->gameObject().layer())) {
            ++out.culled;
            continue;
        }
        Vec3 mn, mx;
        r->worldBounds(mn, mx);
        if (!boxVisible(planes, mn, mx)) {
            ++out.culled;
            continue;
        }
        const Material* m = r->drawMaterial();
        const std::shared_ptr<const Texture>* tex = m && m->mainTexture() ? &m->mainTexture() : nullptr;
        const bool transparent = m && m->color().a < 0.999f;
        const BatchKey key{r->mesh.get(), tex ? tex->get() : nullptr, transparent};
        auto [it, fresh] = index.try_emplace(key, out.batches.size());
        if (fresh) {
            DrawBatch b;
            b.mesh = r->mesh;
            if (tex) b.texture = *tex;
            b.transparent = transparent;
            out.batches.push_back(std::move(b));
        }
        ++out.batches[it->second].count;
        drawn.push_back({r, m, it->second});
    }
    out.visible = static_cast<int>(drawn.size());

    // Order: opaque batches nearest first (the depth test then spares more shading), then the
    // transparent ones farthest first.
    std::vector<float> nearest(out.batches.size(), 1e30f), farthest(out.batches.size(), 0.0f);
    for (const Drawn& d : drawn) {
        const float dist = glm::length(d.renderer->transform().position() - out.cameraPosition);
        nearest[d.batch] = std::min(nearest[d.batch], dist);
        farthest[d.batch] = std::max(farthest[d.batch], dist);
    }
    std::vector<size_t> order(out.batches.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const DrawBatch &x = out.batches[a], &y = out.batches[b];
        if (x.transparent != y.transparent) return !x.transparent;
        return x.transparent ? farthest[a] > farthest[b] : nearest[a] < nearest[b];
    });
    std::vector<DrawBatch> sorted;
    sorted.reserve(order.size());
    std::vector<size_t> slotOf(order.size());
    size_t first = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        DrawBatch b = std::move(out.batches[order[i]]);
        b.first = first;
        first += b.count;
        b.count = 0;  // refilled below
        slotOf[order[i]] = i;
        sorted.push_back(std::move(b));
    }
    out.batches = std::move(sorted);

    // Pass 2: the instances, contiguous per batch.
    out.instances.resize(drawn.size());
    for (const Drawn& d : drawn) {
        DrawBatch& b = out.batches[slotOf[d.batch]];
        DrawInstance& inst = out.instances[b.first + b.count++];
        inst.model = d.renderer->transform().localToWorldMatrix();
        inst.color = d.material ? d.material->color() : Color{};
        inst.emission = d.material ? d.material->emission() : Color{0, 0, 0, 1};
    }
    // Opaque instances front to back, so that the depth test spares the pixels behind them (shading is
    // the cost on a phone); see-through ones back to front, so that they blend in the right order.
    const Vec3 eye = out.cameraPosition;
    auto dist2 = [eye](const DrawInstance& i) {
        const Vec3 d = Vec3(i.model[3]) - eye;
        return glm::dot(d, d);
    };
    for (DrawBatch& b : out.batches) {
        const auto from = out.instances.begin() + static_cast<long>(b.first), to = from + static_cast<long>(b.count);
        if (b.transparent)
            std::sort(from, to, [&](const DrawInstance& a, const DrawInstance& c) { return dist2(a) > dist2(c); });
        else
            std::sort(from, to, [&](const DrawInstance& a, const DrawInstance& c) { return dist2(a) < dist2(c); });
    }
    pickLights(g, planes, out.cameraPosition, out);
}

}  // namespace lt
