#include "MeshGen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace lt::meshgen {

namespace {

using glm::mat4;
using glm::vec2;
using glm::vec3;
constexpr float kPi = 3.14159265358979f;

/// Collects triangles in metres. Every triangle is wound so that (b − a) × (c − a) points the way its
/// corners' normals do: outward, as the game's meshes are.
struct Builder {
    std::vector<vec3> p, n;
    std::vector<vec2> t;
    std::vector<uint32_t> idx;
    mat4 xf{1};  // placement of what is added next

    uint32_t vert(vec3 pos, vec3 nrm, vec2 uv) {
        p.push_back(vec3(xf * glm::vec4(pos, 1)));
        n.push_back(glm::normalize(glm::mat3(glm::transpose(glm::inverse(xf))) * nrm));
        t.push_back(uv);
        return static_cast<uint32_t>(p.size() - 1);
    }
    void tri(uint32_t a, uint32_t b, uint32_t c) {
        const vec3 g = glm::cross(p[b] - p[a], p[c] - p[a]);
        if (glm::length(g) < 1e-10f) return;
        if (glm::dot(g, n[a] + n[b] + n[c]) >= 0) idx.insert(idx.end(), {a, b, c});
        else idx.insert(idx.end(), {a, c, b});
    }
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    /// A flat four-cornered face with one normal, its texture coordinates in metres along `u` and `v`.
    void face(vec3 a, vec3 b, vec3 c, vec3 d, vec3 normal, vec3 u, vec3 v) {
        auto uv = [&](vec3 q) { return vec2(glm::dot(q, u), glm::dot(q, v)); };
        quad(vert(a, normal, uv(a)), vert(b, normal, uv(b)), vert(c, normal, uv(c)), vert(d, normal, uv(d)));
    }
};

/// Runs `f` with `m` placing what it adds, inside whatever placement holds already.
template <class F>
void placed(Builder& b, const mat4& m, F f) {
    const mat4 keep = b.xf;
    b.xf = keep * m;
    f();
    b.xf = keep;
}

/// An axis-aligned box.
void box(Builder& b, vec3 lo, vec3 hi) {
    const vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    b.face({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, X, Z, -Y);
    b.face({lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, -X, -Z, -Y);
    b.face({lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, Y, X, -Z);
    b.face({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, -Y, X, Z);
    b.face({lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, Z, -X, -Y);
    b.face({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, -Z, X, -Y);
}

/// A surface turned about y from a profile of (radius, height) points, bottom to top; `caps` closes
/// the ends. Texture u runs round in metres at each ring's radius, v up the profile.
void lathe(Builder& b, const std::vector<vec2>& profile, int segments, bool caps = true, float phase = 0) {
    const size_t rings = profile.size();
    std::vector<float> along(rings, 0);
    for (size_t i = 1; i < rings; ++i) along[i] = along[i - 1] + glm::length(profile[i] - profile[i - 1]);
    const uint32_t first = static_cast<uint32_t>(b.p.size());
    for (size_t i = 0; i < rings; ++i) {
        // The profile's normal: the slope between its neighbours, turned outward.
        const vec2 prev = profile[i > 0 ? i - 1 : i], next = profile[i + 1 < rings ? i + 1 : i];
        vec2 d = next - prev;
        if (glm::length(d) < 1e-6f) d = vec2(0, 1);
        const vec2 pn = glm::normalize(vec2(d.y, -d.x));
        for (int s = 0; s <= segments; ++s) {
            const float a = phase + 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const vec3 dir(std::sin(a), 0, std::cos(a));
            b.vert(dir * profile[i].x + vec3(0, profile[i].y, 0), glm::normalize(dir * pn.x + vec3(0, pn.y, 0) + vec3(1e-7f)),
                   vec2(a * std::max(profile[i].x, 0.05f), along[i]));
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (size_t i = 0; i + 1 < rings; ++i)
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = first + static_cast<uint32_t>(i) * row + static_cast<uint32_t>(s), c = a + row;
            b.quad(a, a + 1, c + 1, c);
        }
    if (!caps) return;
    for (size_t end : {size_t(0), rings - 1}) {
        if (profile[end].x < 1e-4f) continue;
        const vec3 nrm(0, end == 0 ? -1.0f : 1.0f, 0);
        const uint32_t centre = b.vert(vec3(0, profile[end].y, 0), nrm, vec2(0));
        const uint32_t ring = static_cast<uint32_t>(b.p.size());
        for (int s = 0; s <= segments; ++s) {
            const float a = phase + 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const vec3 q(std::sin(a) * profile[end].x, profile[end].y, std::cos(a) * profile[end].x);
            b.vert(q, nrm, vec2(q.x, q.z));
        }
        for (int s = 0; s < segments; ++s) b.tri(centre, ring + static_cast<uint32_t>(s), ring + static_cast<uint32_t>(s) + 1);
    }
}

/// A tapered round rod from `a` (radius ra) to `c` (radius rc).
void limb(Builder& b, vec3 a, vec3 c, float ra, float rc, int segments = 6, bool caps = true) {
    const vec3 d = c - a;
    const float len = glm::length(d);
    if (len < 1e-5f) return;
    const vec3 y = d / len;
    const vec3 helper = std::abs(y.y) > 0.9f ? vec3(1, 0, 0) : vec3(0, 1, 0);
    const vec3 x = glm::normalize(glm::cross(helper, y)), z = glm::cross(x, y);
    mat4 m(1);
    m[0] = glm::vec4(x, 0);
    m[1] = glm::vec4(y, 0);
    m[2] = glm::vec4(z, 0);
    m[3] = glm::vec4(a, 1);
    placed(b, m, [&] { lathe(b, {vec2(ra, 0), vec2(rc, len)}, segments, caps); });
}

/// A flat polygon (x, y; convex, either winding) extruded from z0 to z1, texture in metres.
void extrude(Builder& b, const std::vector<vec2>& poly, float z0, float z1) {
    const size_t n = poly.size();
    for (float z : {z0, z1}) {
        const vec3 nrm(0, 0, z == z0 ? -1.0f : 1.0f);
        const uint32_t first = static_cast<uint32_t>(b.p.size());
        for (const vec2& q : poly) b.vert(vec3(q, z), nrm, vec2(z == z0 ? q.x : -q.x, -q.y));
        for (size_t i = 1; i + 1 < n; ++i) b.tri(first, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i) + 1);
    }
    // Sides: each edge's normal points away from the polygon's centre.
    vec2 centre(0);
    for (const vec2& q : poly) centre += q / static_cast<float>(n);
    for (size_t i = 0; i < n; ++i) {
        const vec2 a = poly[i], c = poly[(i + 1) % n];
        vec2 e = c - a;
        vec2 out = glm::normalize(vec2(e.y, -e.x));
        if (glm::dot(out, (a + c) * 0.5f - centre) < 0) out = -out;
        const vec3 nrm(out, 0);
        const float len = glm::length(e);
        const uint32_t v0 = b.vert(vec3(a, z0), nrm, vec2(0, z0)), v1 = b.vert(vec3(c, z0), nrm, vec2(len, z0));
        const uint32_t v2 = b.vert(vec3(c, z1), nrm, vec2(len, z1)), v3 = b.vert(vec3(a, z1), nrm, vec2(0, z1));
        b.quad(v0, v1, v2, v3);
    }
}

// Smooth value noise in 3D for lumpy shapes.
float hash(int x, int y, int z, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u ^ static_cast<uint32_t>(x) * 0x85EBCA77u ^ static_cast<uint32_t>(y) * 0xC2B2AE3Du ^
                 static_cast<uint32_t>(z) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
}
float noise3(vec3 q, uint32_t seed) {
    const vec3 f = glm::floor(q), t = q - f;
    const vec3 s = t * t * (3.0f - 2.0f * t);
    const int x = static_cast<int>(f.x), y = static_cast<int>(f.y), z = static_cast<int>(f.z);
    auto at = [&](int i, int j, int k) { return hash(x + i, y + j, z + k, seed); };
    const float a = glm::mix(glm::mix(at(0, 0, 0), at(1, 0, 0), s.x), glm::mix(at(0, 1, 0), at(1, 1, 0), s.x), s.y);
    const float c = glm::mix(glm::mix(at(0, 0, 1), at(1, 0, 1), s.x), glm::mix(at(0, 1, 1), at(1, 1, 1), s.x), s.y);
    return glm::mix(a, c, s.z);
}

/// A lumpy ellipsoid: an icosphere split `subdiv` times, pushed in and out by noise, smooth normals.
/// `squash(p)` may reshape each point afterwards (a hunched back, a robe's hem).
void blob(Builder& b, vec3 centre, vec3 radii, float lumps, uint32_t seed, int subdiv = 1,
          const std::function<vec3(vec3)>& squash = nullptr) {
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<vec3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                           {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (vec3& q : v) q = glm::normalize(q);
    std::vector<std::array<uint32_t, 3>> f = {{0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                                              {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
                                              {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    for (int s = 0; s < subdiv; ++s) {
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> mid;
        auto half = [&](uint32_t a, uint32_t c) {
            const auto key = std::minmax(a, c);
            auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            v.push_back(glm::normalize(v[a] + v[c]));
            return mid[key] = static_cast<uint32_t>(v.size() - 1);
        };
        std::vector<std::array<uint32_t, 3>> next;
        for (const auto& tr : f) {
            const uint32_t ab = half(tr[0], tr[1]), bc = half(tr[1], tr[2]), ca = half(tr[2], tr[0]);
            next.push_back({tr[0], ab, ca});
            next.push_back({tr[1], bc, ab});
            next.push_back({tr[2], ca, bc});
            next.push_back({ab, bc, ca});
        }
        f = std::move(next);
    }
    std::vector<vec3> pos(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const float k = 1.0f + lumps * (noise3(v[i] * 2.3f, seed) - 0.5f) * 2.0f + lumps * 0.5f * (noise3(v[i] * 5.1f, seed + 1) - 0.5f);
        vec3 q = v[i] * radii * k;
        if (squash) q = squash(q);
        pos[i] = centre + q;
    }
    std::vector<vec3> acc(v.size(), vec3(0));
    for (const auto& tr : f) {
        const vec3 g = glm::cross(pos[tr[1]] - pos[tr[0]], pos[tr[2]] - pos[tr[0]]);
        // Outward: the icosphere's faces wind one way; fix by the direction from the centre.
        const float sign = glm::dot(g, pos[tr[0]] - centre) >= 0 ? 1.0f : -1.0f;
        for (uint32_t i : tr) acc[i] += g * sign;
    }
    const uint32_t first = static_cast<uint32_t>(b.p.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const vec3 nrm = glm::length(acc[i]) > 0 ? glm::normalize(acc[i]) : v[i];
        // Texture by the direction round the blob, in metres at its size.
        const float u = std::atan2(v[i].x, v[i].z) * radii.x, w = std::acos(std::clamp(v[i].y, -1.0f, 1.0f)) * radii.y;
        b.vert(pos[i], nrm, vec2(u, w));
    }
    for (const auto& tr : f) b.tri(first + tr[0], first + tr[1], first + tr[2]);
}

// --- Writing ---------------------------------------------------------------------------------------------

/// The builder's triangles as OBJ text; `unitScale` divides the positions (a mesh made for an object of
/// that scale: its normals turn to match).
Obj write(const std::string& name, const std::string& description, const Builder& b, vec3 unitScale = vec3(1)) {
    Obj o;
    o.name = name;
    o.description = description;
    std::string& s = o.text;
    s += "# " + name + ": " + description + "\n# Generated by lasttrain-meshgen (tools/meshgen); do not edit.\n";
    s += "o " + name + "\n";
    char line[128];
    for (const vec3& q : b.p) {
        const vec3 u = q / unitScale;
        std::snprintf(line, sizeof line, "v %.4f %.4f %.4f\n", static_cast<double>(u.x), static_cast<double>(u.y), static_cast<double>(u.z));
        s += line;
    }
    for (const vec2& q : b.t) {
        // OBJ puts v = 0 at the bottom of the picture; the builder's v grows down it.
        std::snprintf(line, sizeof line, "vt %.4f %.4f\n", static_cast<double>(q.x), static_cast<double>(-q.y));
        s += line;
    }
    for (const vec3& q : b.n) {
        vec3 u = glm::normalize(q * unitScale);
        std::snprintf(line, sizeof line, "vn %.4f %.4f %.4f\n", static_cast<double>(u.x), static_cast<double>(u.y), static_cast<double>(u.z));
        s += line;
    }
    for (size_t i = 0; i + 2 < b.idx.size(); i += 3) {
        const uint32_t a = b.idx[i] + 1, c = b.idx[i + 1] + 1, d = b.idx[i + 2] + 1;
        std::snprintf(line, sizeof line, "f %u/%u/%u %u/%u/%u %u/%u/%u\n", a, a, a, c, c, c, d, d, d);
        s += line;
    }
    o.triangles = static_cast<int>(b.idx.size() / 3);
    return o;
}

// --- Buildings -----------------------------------------------------------------------------------------

/// A gabled roof over walls `width` (x) by `depth` (z) whose tops are at `wallTop`, the ridge along z
/// `rise` above them, with `overhang` beyond the walls all round. Origin: the house's floor centre.
Obj roof(const std::string& name, float width, float depth, float wallTop, float rise, float overhang) {
    Builder b;
    const float half = width * 0.5f, slope = rise / half, thick = 0.14f;
    const float eaveX = half + overhang, eaveY = wallTop - overhang * slope, ridgeY = wallTop + rise;
    const float z0 = -depth * 0.5f - overhang, z1 = depth * 0.5f + overhang;
    for (float side : {-1.0f, 1.0f}) {
        // The tiled top face runs from the ridge down to the eave; u along the ridge, v down the slope.
        const vec3 top0(0, ridgeY, z0), top1(0, ridgeY, z1), eave1(side * eaveX, eaveY, z1), eave0(side * eaveX, eaveY, z0);
        const vec3 down = glm::normalize(eave0 - top0);
        const vec3 nrm = glm::normalize(glm::cross(vec3(0, 0, side), down)) * -1.0f;
        const vec3 up = nrm.y < 0 ? -nrm : nrm;
        b.face(top0, top1, eave1, eave0, up, vec3(0, 0, 1), down);
        const vec3 off = -up * thick;
        b.face(top0 + off, eave0 + off, eave1 + off, top1 + off, -up, vec3(0, 0, 1), down);
        // The eave's edge and the gable ends of the slab.
        b.face(eave0, eave1, eave1 + off, eave0 + off, glm::normalize(vec3(side, 0, 0)), vec3(0, 0, 1), vec3(0, -1, 0));
        for (float z : {z0, z1})
            b.face(vec3(0, ridgeY, z), vec3(side * eaveX, eaveY, z), vec3(side * eaveX, eaveY, z) + off, vec3(0, ridgeY, z) + off,
                   vec3(0, 0, z < 0 ? -1.0f : 1.0f), vec3(side, 0, 0), vec3(0, -1, 0));
    }
    // A ridge board over the join.
    box(b, vec3(-0.12f, ridgeY - 0.05f, z0), vec3(0.12f, ridgeY + 0.08f, z1));
    char d[160];
    std::snprintf(d, sizeof d, "a gabled roof over %.1f × %.1f m walls %.1f m high, ridge along z %.1f m above them; origin at the floor",
                  static_cast<double>(width), static_cast<double>(depth), static_cast<double>(wallTop), static_cast<double>(rise));
    return write(name, d, b);
}

/// The triangular wall ends under a gabled roof, `thick` deep inside the end walls' outer faces.
Obj gable(const std::string& name, float width, float depth, float wallTop, float rise, float thick) {
    Builder b;
    const float half = width * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        const float outer = side * depth * 0.5f, inner = outer - side * thick;
        extrude(b, {vec2(-half, wallTop), vec2(half, wallTop), vec2(0, wallTop + rise)}, std::min(outer, inner), std::max(outer, inner));
    }
    char d[160];
    std::snprintf(d, sizeof d, "the gable ends of a %.1f × %.1f m house under a %.1f m roof rise; wears the walls' material",
                  static_cast<double>(width), static_cast<double>(depth), static_cast<double>(rise));
    return write(name, d, b);
}

/// A window's frame and sill round an opening `w` × `h`, facing −z; origin at the opening's centre.
Obj windowFrame(const std::string& name, float w, float h) {
    Builder b;
    const float f = 0.07f, d0 = -0.06f, d1 = 0.04f;
    box(b, vec3(-w / 2 - f, h / 2, d0), vec3(w / 2 + f, h / 2 + f, d1));        // head
    box(b, vec3(-w / 2 - f, -h / 2 - f, d0), vec3(w / 2 + f, -h / 2, d1));      // bottom rail
    box(b, vec3(-w / 2 - f, -h / 2, d0), vec3(-w / 2, h / 2, d1));              // jambs
    box(b, vec3(w / 2, -h / 2, d0), vec3(w / 2 + f, h / 2, d1));
    box(b, vec3(-w / 2 - 0.12f, -h / 2 - f - 0.05f, -0.14f), vec3(w / 2 + 0.12f, -h / 2 - f, d1));  // sill
    box(b, vec3(-0.02f, -h / 2, -0.03f), vec3(0.02f, h / 2, 0.0f));             // glazing bar
    box(b, vec3(-w / 2, -0.02f + h * 0.05f, -0.03f), vec3(w / 2, 0.02f + h * 0.05f, 0.0f));
    char d[128];
    std::snprintf(d, sizeof d, "a painted window frame with sill and glazing bars round a %.2f × %.2f m opening, facing -z", static_cast<double>(w),
                  static_cast<double>(h));
    return write(name, d, b);
}

/// A door's frame round an opening `w` × `h` (bottom centre at the origin), facing −z.
Obj doorFrame(const std::string& name, float w, float h) {
    Builder b;
    const float f = 0.1f;
    box(b, vec3(-w / 2 - f, 0, -0.16f), vec3(-w / 2, h, 0.16f));
    box(b, vec3(w / 2, 0, -0.16f), vec3(w / 2 + f, h, 0.16f));
    box(b, vec3(-w / 2 - f, h, -0.16f), vec3(w / 2 + f, h + f, 0.16f));
    box(b, vec3(-w / 2 - f, -0.02f, -0.3f), vec3(w / 2 + f, 0.03f, 0.16f));  // threshold step
    char d[128];
    std::snprintf(d, sizeof d, "a door frame and step round a %.2f × %.2f m opening; origin at its foot, facing -z", static_cast<double>(w),
                  static_cast<double>(h));
    return write(name, d, b);
}

// --- Street furniture ----------------------------------------------------------------------------------

Obj lampPost() {
    Builder b;
    // Plinth, fluted shaft, collars, the lantern's frame and cap, a finial; the glass is lamp_glass.
    lathe(b, {vec2(0.19f, 0), vec2(0.19f, 0.08f), vec2(0.15f, 0.12f), vec2(0.13f, 0.45f), vec2(0.09f, 0.55f)}, 8);
    lathe(b, {vec2(0.075f, 0.55f), vec2(0.055f, 3.25f)}, 8, false);
    for (float y : {0.9f, 3.2f}) lathe(b, {vec2(0.08f, y - 0.04f), vec2(0.09f, y), vec2(0.08f, y + 0.04f)}, 8);
    lathe(b, {vec2(0.06f, 3.28f), vec2(0.2f, 3.33f), vec2(0.2f, 3.37f)}, 8);                       // lantern base
    for (int k = 0; k < 4; ++k) {
        const float a = kPi / 4 + static_cast<float>(k) * kPi / 2;
        limb(b, vec3(std::sin(a) * 0.17f, 3.37f, std::cos(a) * 0.17f), vec3(std::sin(a) * 0.21f, 3.82f, std::cos(a) * 0.21f), 0.015f, 0.015f, 4);
    }
    lathe(b, {vec2(0.27f, 3.82f), vec2(0.27f, 3.86f), vec2(0.06f, 4.02f), vec2(0.03f, 4.1f), vec2(0.0f, 4.16f)}, 8, true, kPi / 4);
    return write("lamp_post", "a cast-iron street lamp 4.2 m high: plinth, shaft and lantern frame; origin at its foot", b);
}

Obj lampGlass() {
    Builder b;
    // The lantern's four panes, a frustum round the light; origin at the light (3.65 m up the post).
    lathe(b, {vec2(0.17f, -0.28f), vec2(0.205f, 0.16f)}, 4, true, kPi / 4);
    return write("lamp_glass", "the glowing panes of a street lamp's lantern; origin at the light, 3.65 m up the post", b);
}

Obj halo() {
    Builder b;
    // A camera-facing square (the renderer turns billboards): 1 m across, in x and y.
    b.face(vec3(-0.5f, -0.5f, 0), vec3(-0.5f, 0.5f, 0), vec3(0.5f, 0.5f, 0), vec3(0.5f, -0.5f, 0), vec3(0, 0, -1), vec3(1, 0, 0), vec3(0, -1, 0));
    // Its texture spans it once.
    for (vec2& t : b.t) t = t + vec2(0.5f, 0.5f);
    return write("halo", "a 1 m square facing -z with its picture once across, for billboard glows", b);
}

Obj bench() {
    Builder b;
    // Made for a bench object of scale (L, 0.5, 0.6) whose centre is 0.25 m up: x is a fraction of the
    // length; y and z are metres in the box's −0.25…0.25 and −0.3…0.3. The back is at −z.
    const float yb = -0.25f;
    for (int k = 0; k < 3; ++k) box(b, vec3(-0.5f, yb + 0.42f, -0.2f + 0.15f * k), vec3(0.5f, yb + 0.46f, -0.08f + 0.15f * k));
    for (int k = 0; k < 2; ++k) box(b, vec3(-0.5f, yb + 0.58f + 0.16f * k, -0.3f), vec3(0.5f, yb + 0.7f + 0.16f * k, -0.26f));
    for (float x : {-0.42f, 0.0f, 0.42f}) {
        const float t = 0.012f;
        box(b, vec3(x - t, yb, -0.22f), vec3(x + t, yb + 0.42f, -0.18f));  // legs
        box(b, vec3(x - t, yb, 0.16f), vec3(x + t, yb + 0.42f, 0.2f));
        box(b, vec3(x - t, yb + 0.38f, -0.24f), vec3(x + t, yb + 0.42f, 0.22f));  // seat bearer
        box(b, vec3(x - t, yb + 0.42f, -0.3f), vec3(x + t, yb + 0.9f, -0.25f));  // back post
    }
    return write("bench", "a slatted bench with iron legs and a back at -z, made for a box of scale (length, 0.5, 0.6)", b,
                 vec3(1, 0.5f, 0.6f));
}

Obj well() {
    Builder b;
    // A round stone well: a ring wall 1.6 m across and 0.8 m high round a dark shaft; origin at its foot.
    std::vector<vec2> profile = {vec2(0.6f, 0.78f), vec2(0.6f, 0.0f), vec2(0.82f, 0.0f), vec2(0.8f, 0.72f), vec2(0.84f, 0.76f),
                                 vec2(0.84f, 0.84f), vec2(0.58f, 0.84f), vec2(0.58f, 0.78f)};
    lathe(b, profile, 16, false);
    // Two posts and a beam for the bucket.
    for (float x : {-0.72f, 0.72f}) box(b, vec3(x - 0.05f, 0.8f, -0.05f), vec3(x + 0.05f, 2.0f, 0.05f));
    box(b, vec3(-0.9f, 1.95f, -0.06f), vec3(0.9f, 2.05f, 0.06f));
    return write("well", "a stone well: ring wall 1.7 m across, posts and beam; origin at its foot, open in the middle", b);
}

// --- Trees -----------------------------------------------------------------------------------------------

Obj treeTrunk() {
    Builder b;
    // In metres from the tree's foot: a trunk with a flared root and three boughs into the crown.
    lathe(b, {vec2(0.34f, -0.2f), vec2(0.3f, 0.05f), vec2(0.2f, 0.35f), vec2(0.17f, 1.5f), vec2(0.14f, 3.0f), vec2(0.1f, 4.4f),
              vec2(0.04f, 4.8f)},
          9);
    limb(b, vec3(0, 2.7f, 0), vec3(0.9f, 3.7f, 0.3f), 0.09f, 0.03f, 6);
    limb(b, vec3(0, 3.0f, 0), vec3(-0.7f, 4.0f, 0.5f), 0.08f, 0.03f, 6);
    limb(b, vec3(0, 3.3f, 0), vec3(0.1f, 4.2f, -0.8f), 0.07f, 0.03f, 6);
    // Made for the trunk's box of scale (0.4, 3, 0.4) whose centre is 1.5 m up.
    for (vec3& q : b.p) q.y -= 1.5f;
    return write("tree_trunk", "a trunk with root flare and three boughs, made for a box of scale (0.4, 3, 0.4) centred 1.5 m up", b,
                 vec3(0.4f, 3, 0.4f));
}

Obj treeCrown() {
    Builder b;
    // Lumps of leaves round the boughs' ends; origin at the tree's foot.
    blob(b, vec3(0, 4.0f, 0), vec3(1.45f, 1.15f, 1.45f), 0.12f, 1, 2);
    const vec3 lumps[] = {{0.9f, 3.7f, 0.4f}, {-0.8f, 4.0f, 0.5f}, {0.1f, 4.3f, -0.9f}, {0.4f, 4.9f, 0.2f}, {-0.6f, 3.4f, -0.5f}, {0.7f, 3.3f, -0.6f}};
    for (int k = 0; k < 6; ++k)
        blob(b, lumps[k], vec3(0.8f + 0.08f * static_cast<float>(k % 3), 0.7f, 0.8f), 0.18f, 10 + static_cast<uint32_t>(k), 1);
    return write("tree_crown", "a crown of six leafy lumps round a big one, 2.4-5.6 m up; origin at the tree's foot", b);
}

// --- The train ------------------------------------------------------------------------------------------

/// A rail car's body in metres round its centre: `length` along x, rounded roof, recessed window band,
/// doors, underframe and bogie frames.
void carBody(Builder& b, float length, float windowsFrom, float windowsTo) {
    const float hx = length * 0.5f;
    // The cross-section: sides up to 0.7 m over the centre, then the roof's curve to 1.38 m.
    std::vector<vec2> section = {vec2(-1.36f, -1.2f), vec2(1.36f, -1.2f), vec2(1.38f, 0.7f)};
    for (int k = 1; k <= 6; ++k) {
        const float a = static_cast<float>(k) / 6.0f * kPi / 2;
        section.push_back(vec2(1.38f * std::cos(a) * 0.98f + 0.02f, 0.7f + 0.68f * std::sin(a)));
    }
    for (int k = 5; k >= 1; --k) {
        const float a = static_cast<float>(k) / 6.0f * kPi / 2;
        section.push_back(vec2(-(1.38f * std::cos(a) * 0.98f + 0.02f), 0.7f + 0.68f * std::sin(a)));
    }
    section.push_back(vec2(-1.38f, 0.7f));
    // Extruded along x: build in (z, y) and turn it so the extrusion runs along x.
    mat4 turn(1);
    turn[0] = glm::vec4(0, 0, 1, 0);   // section x → world z
    turn[1] = glm::vec4(0, 1, 0, 0);
    turn[2] = glm::vec4(-1, 0, 0, 0);  // extrusion z → world −x
    placed(b, turn, [&] { extrude(b, section, -hx, hx); });
    // Window band frames (dark insets on both sides), doors, a roof vent.
    for (float side : {-1.0f, 1.0f}) {
        box(b, vec3(windowsFrom, 0.05f, side > 0 ? 1.36f : -1.42f), vec3(windowsTo, 0.08f, side > 0 ? 1.42f : -1.36f));
        box(b, vec3(windowsFrom, 0.82f, side > 0 ? 1.36f : -1.42f), vec3(windowsTo, 0.86f, side > 0 ? 1.42f : -1.36f));
        for (float x : {-hx + 0.4f, hx - 1.3f}) box(b, vec3(x, -1.1f, side > 0 ? 1.36f : -1.41f), vec3(x + 0.9f, 0.9f, side > 0 ? 1.41f : -1.36f));
    }
    box(b, vec3(-hx + 0.3f, -1.45f, -1.1f), vec3(hx - 0.3f, -1.2f, 1.1f));  // underframe
    for (float x : {-hx + 1.2f, hx - 1.2f}) {
        box(b, vec3(x - 1.1f, -1.55f, -1.0f), vec3(x + 1.1f, -1.3f, 1.0f));  // bogie frame
        box(b, vec3(x - 0.15f, -1.45f, -1.3f), vec3(x + 0.15f, -1.25f, 1.3f));
    }
    for (float x : {-hx, hx}) box(b, vec3(x - 0.15f, -0.9f, -0.9f), vec3(x + 0.15f, 0.9f, 0.9f));  // gangway ends
    box(b, vec3(-hx * 0.4f, 1.36f, -0.3f), vec3(hx * 0.4f, 1.46f, 0.3f));  // roof vent
}

Obj trainCar() {
    Builder b;
    carBody(b, 6.5f, -3.0f, 2.2f);
    return write("train_car", "a rail car's body, made for a box of scale (6.6, 2.8, 2.8): rounded roof, window band, doors, bogies", b,
                 vec3(6.6f, 2.8f, 2.8f));
}

Obj trainLoco() {
    Builder b;
    const float hx = 3.5f;
    // A long bonnet over the engine, louvres along it, the exhaust and a headlamp housing at the cab end.
    box(b, vec3(-hx, -1.2f, -1.2f), vec3(hx, 0.75f, 1.2f));
    for (int k = 0; k < 9; ++k) {
        const float x = -hx + 0.5f + 0.62f * static_cast<float>(k);
        for (float side : {-1.0f, 1.0f})
            box(b, vec3(x, -0.3f, side > 0 ? 1.2f : -1.26f), vec3(x + 0.4f, 0.55f, side > 0 ? 1.26f : -1.2f));
    }
    limb(b, vec3(-1.5f, 0.75f, 0), vec3(-1.5f, 1.35f, 0), 0.16f, 0.13f, 8);  // exhaust stack
    box(b, vec3(-hx - 0.1f, -1.45f, -1.38f), vec3(hx + 0.1f, -1.2f, 1.38f));  // running board
    for (float x : {-hx + 1.3f, hx - 1.3f}) box(b, vec3(x - 1.1f, -1.55f, -1.0f), vec3(x + 1.1f, -1.3f, 1.0f));
    for (float side : {-1.0f, 1.0f}) box(b, vec3(-hx, -1.25f, side * 1.38f - 0.03f), vec3(hx, -1.15f, side * 1.38f + 0.03f));  // hand rail
    return write("train_loco", "the locomotive's bonnet with louvres, exhaust and running board, made for a box of scale (7, 2.8, 2.8)", b,
                 vec3(7, 2.8f, 2.8f));
}

Obj trainWheel() {
    Builder b;
    // A spoked rail wheel 0.9 m across with its flange, axis along z; origin at its hub.
    mat4 axisZ = glm::rotate(mat4(1), kPi / 2, vec3(1, 0, 0));
    placed(b, axisZ, [&] {
        lathe(b, {vec2(0.0f, -0.07f), vec2(0.5f, -0.07f), vec2(0.5f, -0.04f), vec2(0.45f, -0.03f), vec2(0.45f, 0.06f), vec2(0.38f, 0.06f),
                  vec2(0.38f, -0.02f), vec2(0.12f, -0.02f), vec2(0.12f, 0.09f), vec2(0.0f, 0.09f)},
              16, false);
    });
    for (int k = 0; k < 6; ++k) {
        const float a = static_cast<float>(k) * kPi / 3;
        limb(b, vec3(std::sin(a) * 0.1f, std::cos(a) * 0.1f, 0.02f), vec3(std::sin(a) * 0.4f, std::cos(a) * 0.4f, 0.02f), 0.03f, 0.025f, 4);
    }
    return write("train_wheel", "a spoked rail wheel 1 m across its flange, axis along z; origin at its hub", b);
}

// --- The bicycle ----------------------------------------------------------------------------------------

Obj bikeWheel() {
    Builder b;
    // Tyre, rim, 16 spokes and hub, 0.7 m across, axis along x; origin at the hub.
    mat4 axisX = glm::rotate(mat4(1), -kPi / 2, vec3(0, 0, 1));
    placed(b, axisX, [&] {
        lathe(b, {vec2(0.3f, -0.02f), vec2(0.33f, -0.025f), vec2(0.35f, 0.0f), vec2(0.33f, 0.025f), vec2(0.3f, 0.02f), vec2(0.3f, -0.02f)}, 24, false);
        lathe(b, {vec2(0.03f, -0.05f), vec2(0.03f, 0.05f)}, 8);
    });
    for (int k = 0; k < 16; ++k) {
        const float a = static_cast<float>(k) * kPi / 8;
        const float side = k % 2 ? 0.035f : -0.035f;
        limb(b, vec3(side, std::sin(a) * 0.03f, std::cos(a) * 0.03f), vec3(0, std::sin(a) * 0.3f, std::cos(a) * 0.3f), 0.004f, 0.004f, 3, false);
    }
    return write("bike_wheel", "a bicycle wheel 0.7 m across (tyre, rim, spokes, hub), axis along x; origin at its hub", b);
}

Obj bikeFrame() {
    Builder b;
    // In the bicycle body's frame: wheels' hubs at z = ±0.7, 0.2 m below the origin; forward is +z.
    const vec3 rear(0, -0.2f, -0.7f), front(0, -0.2f, 0.7f);
    const vec3 crank(0, -0.15f, -0.05f), seatTop(0, 0.33f, -0.3f), head0(0, 0.2f, 0.48f), head1(0, 0.38f, 0.52f);
    const float r = 0.022f;
    limb(b, crank, seatTop, r, r);       // seat tube
    limb(b, crank, head0, r * 1.2f, r);  // down tube
    limb(b, seatTop + vec3(0, -0.04f, 0), head1, r, r);  // top tube
    limb(b, head0, head1, r * 1.3f, r * 1.3f);          // head tube
    for (float x : {-0.05f, 0.05f}) {
        limb(b, crank, rear + vec3(x, 0, 0), 0.012f, 0.012f, 5);                    // chain stays
        limb(b, seatTop + vec3(0, -0.05f, 0), rear + vec3(x, 0, 0), 0.011f, 0.011f, 5);  // seat stays
        limb(b, head0, front + vec3(x, 0, 0), 0.014f, 0.012f, 5);                   // fork
    }
    lathe(b, {vec2(0.09f, -0.16f), vec2(0.09f, -0.14f)}, 12);  // chain ring (a disc, turned below)
    limb(b, crank + vec3(0.06f, 0, 0), crank + vec3(0.06f, -0.16f, 0.05f), 0.01f, 0.01f, 4);  // crank arms
    limb(b, crank + vec3(-0.06f, 0, 0), crank + vec3(-0.06f, 0.16f, -0.05f), 0.01f, 0.01f, 4);
    limb(b, seatTop, seatTop + vec3(0, 0.05f, 0), 0.014f, 0.014f, 5);  // seat post
    // Mudguards over the wheels.
    for (const vec3& hub : {rear, front})
        for (int k = 0; k < 5; ++k) {
            const float a0 = -0.9f + 0.45f * static_cast<float>(k), a1 = a0 + 0.45f;
            limb(b, hub + vec3(0, std::cos(a0) * 0.38f, std::sin(a0) * 0.38f), hub + vec3(0, std::cos(a1) * 0.38f, std::sin(a1) * 0.38f), 0.02f,
                 0.02f, 4, false);
        }
    return write("bike_frame", "a bicycle's frame, fork, cranks and mudguards in the bicycle body's frame (forward +z, hubs at z ±0.7, y -0.2)",
                 b);
}

Obj bikeBars() {
    Builder b;
    // Handlebars swept back with grips, and the stem; origin at the steering axis.
    limb(b, vec3(0, -0.1f, -0.02f), vec3(0, 0.02f, 0), 0.016f, 0.016f, 5);
    limb(b, vec3(-0.2f, 0.02f, -0.06f), vec3(0.2f, 0.02f, -0.06f), 0.012f, 0.012f, 5);
    limb(b, vec3(0, 0.02f, 0), vec3(0, 0.02f, -0.06f), 0.012f, 0.012f, 5);
    for (float x : {-0.2f, 0.2f}) limb(b, vec3(x, 0.02f, -0.06f), vec3(x * 1.45f, 0.03f, -0.12f), 0.02f, 0.02f, 6);
    return write("bike_bars", "a bicycle's handlebars with grips and stem; origin at the steering axis", b);
}

Obj bikeSaddle() {
    Builder b;
    blob(b, vec3(0, 0.02f, 0), vec3(0.09f, 0.035f, 0.14f), 0.05f, 31, 1, [](vec3 q) {
        // Narrow at the nose (+z).
        const float t = std::clamp((q.z + 0.14f) / 0.28f, 0.0f, 1.0f);
        return vec3(q.x * (1.0f - 0.6f * t), q.y, q.z);
    });
    return write("bike_saddle", "a bicycle saddle, nose forward (+z); origin under its middle", b);
}

// --- The enemies -----------------------------------------------------------------------------------------

/// A body in a long coat: legs, flared coat, broad shoulders, neck and head; feet at the origin,
/// facing +z, standing straight (hunchOver bends it). `height` scales it; `gaunt` thins it.
void figure(Builder& b, float height, float gaunt, float coatLength, uint32_t seed) {
    const float k = height / 1.85f;
    for (float x : {-0.12f, 0.12f}) {
        limb(b, vec3(x * gaunt, 0.0f, 0.04f), vec3(x * gaunt, 0.85f * k, 0), 0.07f * gaunt, 0.09f * gaunt, 6);   // legs
        box(b, vec3(x * gaunt - 0.06f, 0, -0.05f), vec3(x * gaunt + 0.06f, 0.07f, 0.16f));                   // shoes
    }
    // The coat: from the shoulders flaring down to its hem.
    const float hem = (1.0f - coatLength) * 0.95f * k;
    std::vector<vec2> coat = {vec2(0.34f * gaunt, hem)};
    for (vec2 q : {vec2(0.3f * gaunt, 0.75f * k), vec2(0.26f * gaunt, 1.05f * k), vec2(0.27f * gaunt, 1.3f * k), vec2(0.22f * gaunt, 1.45f * k),
                   vec2(0.08f, 1.5f * k)})
        if (q.y > hem + 0.05f) coat.push_back(q);
    lathe(b, coat, 10);
    // Shoulders, broad and square, so the outline reads at a distance.
    box(b, vec3(-0.27f * gaunt, 1.36f * k, -0.12f), vec3(0.27f * gaunt, 1.5f * k, 0.12f));
    limb(b, vec3(0, 1.48f * k, 0), vec3(0, 1.6f * k, 0.02f), 0.06f, 0.055f, 6);  // neck
    blob(b, vec3(0, 1.72f * k, 0.03f), vec3(0.11f, 0.13f * k, 0.12f), 0.03f, seed, 1);
}

/// Bends everything above `hipY` forward (+z) by up to `angle` radians at the top of `height`.
void hunchOver(Builder& b, float hipY, float height, float angle) {
    for (size_t i = 0; i < b.p.size(); ++i) {
        vec3& q = b.p[i];
        const float y = q.y - hipY;
        if (y <= 0) continue;
        const float a = angle * y / (height - hipY);
        const float c = std::cos(a), s = std::sin(a);
        q = vec3(q.x, hipY + y * c - q.z * s, y * s + q.z * c);
        vec3& nrm = b.n[i];
        nrm = vec3(nrm.x, nrm.y * c - nrm.z * s, nrm.y * s + nrm.z * c);
    }
}

Obj police() {
    Builder b;
    figure(b, 1.85f, 1.0f, 0.55f, 41);
    // A peaked cap with its visor forward, and a belt.
    lathe(b, {vec2(0.0f, 1.8f), vec2(0.125f, 1.8f), vec2(0.135f, 1.86f), vec2(0.15f, 1.9f), vec2(0.0f, 1.91f)}, 10);
    box(b, vec3(-0.1f, 1.79f, 0.06f), vec3(0.1f, 1.81f, 0.2f));
    lathe(b, {vec2(0.31f, 0.98f), vec2(0.31f, 1.04f)}, 10);
    hunchOver(b, 0.9f, 1.9f, 0.06f);
    return write("police", "a police officer in a long coat and peaked cap, 1.9 m; feet at the origin, facing +z", b);
}

Obj policeArms() {
    Builder b;
    // Hanging from the shoulders, hands at the thighs; origin at the arms' pivot (shoulder height,
    // 0.2 m in front of the body's axis), so a turn of −80° about x reaches them forward.
    for (float x : {-0.31f, 0.31f}) {
        limb(b, vec3(x, 0.0f, -0.2f), vec3(x * 1.05f, -0.32f, -0.18f), 0.065f, 0.055f, 6);
        limb(b, vec3(x * 1.05f, -0.32f, -0.18f), vec3(x * 1.02f, -0.6f, -0.12f), 0.055f, 0.045f, 6);
        blob(b, vec3(x * 1.02f, -0.66f, -0.11f), vec3(0.045f, 0.06f, 0.05f), 0.05f, x > 0 ? 51u : 52u, 1);
    }
    return write("police_arms", "an officer's two arms hanging from the shoulders; origin at the arms' pivot, 0.2 m forward of the body", b);
}

Obj bellMonster() {
    Builder b;
    // Tall, gaunt and hunched under a ragged hood, arms hanging past its knees; 2.5 m standing straight,
    // bent forward from the hips.
    figure(b, 2.5f, 0.7f, 0.9f, 61);
    blob(b, vec3(0, 2.36f, 0.0f), vec3(0.2f, 0.25f, 0.22f), 0.2f, 62, 1);   // the hood
    blob(b, vec3(0, 2.0f, 0.0f), vec3(0.42f, 0.24f, 0.32f), 0.3f, 63, 1);   // a shroud on the shoulders
    for (float x : {-0.26f, 0.26f}) {
        limb(b, vec3(x, 1.98f, 0.02f), vec3(x * 1.25f, 1.2f, 0.06f), 0.06f, 0.045f, 5);
        limb(b, vec3(x * 1.25f, 1.2f, 0.06f), vec3(x * 1.15f, 0.55f, 0.12f), 0.045f, 0.03f, 5);
        for (int f = 0; f < 3; ++f)  // long fingers
            limb(b, vec3(x * 1.15f, 0.55f, 0.12f), vec3(x * 1.15f + (static_cast<float>(f) - 1) * 0.04f, 0.33f, 0.14f), 0.012f, 0.006f, 3);
    }
    hunchOver(b, 1.2f, 2.6f, 0.55f);
    return write("bell_monster", "the bell monster: 2.5 m, gaunt and hunched, hood and hanging arms; feet at the origin, facing +z", b);
}

Obj bell() {
    Builder b;
    // A hand bell: flared skirt, waist, crown and handle, 0.35 m; origin at its middle.
    lathe(b, {vec2(0.15f, -0.13f), vec2(0.14f, -0.1f), vec2(0.1f, -0.02f), vec2(0.08f, 0.06f), vec2(0.07f, 0.1f), vec2(0.0f, 0.12f)}, 12);
    limb(b, vec3(0, 0.12f, 0), vec3(0, 0.24f, 0), 0.018f, 0.018f, 6);
    return write("bell", "a hand bell 0.35 m high with its handle; origin at its middle", b);
}

Obj stagedFigure() {
    Builder b;
    // Pale, thin, too tall, its head tilted on a long neck, arms straight at its sides.
    figure(b, 1.9f, 0.75f, 0.05f, 71);
    for (float x : {-0.22f, 0.22f}) limb(b, vec3(x, 1.42f, 0), vec3(x * 1.1f, 0.62f, 0.02f), 0.045f, 0.035f, 5);
    // Tilt the head: points above the neck turn about z.
    for (size_t i = 0; i < b.p.size(); ++i)
        if (b.p[i].y > 1.62f) {
            const float a = 0.35f, y = b.p[i].y - 1.62f;
            b.p[i] = vec3(b.p[i].x * std::cos(a) - y * std::sin(a), 1.62f + b.p[i].x * std::sin(a) + y * std::cos(a), b.p[i].z);
            const vec3 nrm = b.n[i];
            b.n[i] = vec3(nrm.x * std::cos(a) - nrm.y * std::sin(a), nrm.x * std::sin(a) + nrm.y * std::cos(a), nrm.z);
        }
    return write("staged_figure", "the staged figure: 1.9 m, thin and pale, head tilted; feet at the origin, facing +z", b);
}

Obj crouchingFigure() {
    Builder b;
    // Squatting low, knees up, head bowed: 1.2 m.
    blob(b, vec3(0, 0.55f, 0), vec3(0.3f, 0.42f, 0.28f), 0.12f, 81, 1);
    blob(b, vec3(0, 1.0f, 0.12f), vec3(0.12f, 0.14f, 0.13f), 0.05f, 82, 1);
    for (float x : {-0.16f, 0.16f}) {
        limb(b, vec3(x, 0.05f, 0.1f), vec3(x, 0.5f, 0.25f), 0.07f, 0.08f, 6);
        limb(b, vec3(x * 1.6f, 0.85f, 0.05f), vec3(x * 1.2f, 0.35f, 0.3f), 0.05f, 0.04f, 5);
    }
    return write("crouching_figure", "a figure squatting, head bowed, 1.2 m; feet at the origin, facing +z", b);
}

}  // namespace

std::vector<std::string> names() {
    return {"roof", "gable", "roof_old", "gable_old", "window_110x80", "window_140x80", "window_120x90", "door_frame",
            "door_frame_old", "lamp_post", "lamp_glass", "halo", "bench", "well", "tree_trunk", "tree_crown", "train_car",
            "train_loco", "train_wheel", "bike_wheel", "bike_frame", "bike_bars", "bike_saddle", "police", "police_arms",
            "bell_monster", "bell", "staged_figure", "crouching_figure"};
}

bool make(const std::string& name, Obj& out) {
    static const std::map<std::string, std::function<Obj()>> makers = {
        // The town's houses: 8 × 8 m, walls 3 m; the old house 12 × 10 m, walls 4 m.
        {"roof", [] { return roof("roof", 8, 8, 3.0f, 2.0f, 0.45f); }},
        {"gable", [] { return gable("gable", 8, 8, 3.0f, 2.0f, 0.2f); }},
        {"roof_old", [] { return roof("roof_old", 12, 10, 4.0f, 2.8f, 0.4f); }},
        {"gable_old", [] { return gable("gable_old", 12, 10, 4.0f, 2.8f, 0.3f); }},
        {"window_110x80", [] { return windowFrame("window_110x80", 1.1f, 0.8f); }},
        {"window_140x80", [] { return windowFrame("window_140x80", 1.4f, 0.8f); }},
        {"window_120x90", [] { return windowFrame("window_120x90", 1.2f, 0.9f); }},
        {"door_frame", [] { return doorFrame("door_frame", 1.6f, 2.2f); }},
        {"door_frame_old", [] { return doorFrame("door_frame_old", 2.4f, 2.6f); }},
        {"lamp_post", lampPost},
        {"lamp_glass", lampGlass},
        {"halo", halo},
        {"bench", bench},
        {"well", well},
        {"tree_trunk", treeTrunk},
        {"tree_crown", treeCrown},
        {"train_car", trainCar},
        {"train_loco", trainLoco},
        {"train_wheel", trainWheel},
        {"bike_wheel", bikeWheel},
        {"bike_frame", bikeFrame},
        {"bike_bars", bikeBars},
        {"bike_saddle", bikeSaddle},
        {"police", police},
        {"police_arms", policeArms},
        {"bell_monster", bellMonster},
        {"bell", bell},
        {"staged_figure", stagedFigure},
        {"crouching_figure", crouchingFigure},
    };
    auto it = makers.find(name);
    if (it == makers.end()) return false;
    out = it->second();
    return true;
}

}  // namespace lt::meshgen
