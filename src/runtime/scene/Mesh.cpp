/*
 * Builds triangle meshes on the CPU, either by generating one of six primitive shapes or by
 * parsing an OBJ file. AssetTraits<Mesh>::load picks the route: a name from level data is tried as
 * a primitive first and only then as a model path under the assets folder. The shape generators
 * append through Builder, which turns each quad to face along its normals, while loadObj fills the
 * arrays itself and merges equal corners. Both routes end in computeBounds. Primitives live in a
 * cache guarded by a mutex and are shared between callers; a model is read again on each loadObj
 * call.
 */
#include "runtime/scene/Mesh.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <tuple>

namespace lt {

namespace {

constexpr float kPi = 3.14159265358979f;

/// Builds a mesh vertex by vertex; triangles are given counter-clockwise seen from outside.
struct Builder {
    // Only a reference: the generators keep the mesh in a shared_ptr that outlives the Builder.
    Mesh& m;
    // Appends to all three arrays together, so the returned index is good for position, normal and
    // uv alike.
    uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back(uv);
        return static_cast<uint32_t>(m.positions.size() - 1);
    }
    /// A triangle; one with two corners in the same place (at a pole) is left out.
    void tri(uint32_t a, uint32_t b, uint32_t c) {
        const auto& p = m.positions;
        // Compares places, not indices: the vertices in a pole row have different indices and uvs
        // but share one position.
        auto same = [](Vec3 u, Vec3 v) { return glm::length(u - v) < 1e-6f; };
        if (same(p[a], p[b]) || same(p[b], p[c]) || same(p[a], p[c])) return;
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    /// A quad a-b-c-d around its edge, wound so that it faces the way its vertex normals point.
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        const auto& p = m.positions;
        // Sums the cross products of both halves. Where the quad touches a pole one half has no
        // area and adds next to nothing, so the other half still decides the facing.
        const Vec3 n = glm::cross(p[b] - p[a], p[c] - p[a]) + glm::cross(p[c] - p[a], p[d] - p[a]);
        if (glm::dot(n, m.normals[a] + m.normals[c]) >= 0) {
            tri(a, b, c);
            tri(a, c, d);
        } else {
            // Swapping the last two corners of each triangle reverses its winding and keeps the
            // same diagonal a-c.
            tri(a, d, c);
            tri(a, c, b);
        }
    }
};

/// A flat rectangle facing `normal`, spanned by `u` (left to right in the image as seen from the
/// front: with x right, y up and z forward, a viewer's right is normal × up) and `v` (top to bottom),
/// split into cells×cells quads.
void addFace(Builder& b, Vec3 centre, Vec3 u, Vec3 v, Vec3 normal, int cells) {
    // Indices are offset by what the mesh already holds, so faces can be added one after another;
    // the cube's second face starts at vertex 4.
    const uint32_t first = static_cast<uint32_t>(b.m.positions.size());
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            // s and t serve both as uv and, less 0.5, as the offset from the centre, so u and v
            // are full edge lengths. cells must be at least 1, or this divides by zero.
            const float s = float(i) / float(cells), t = float(j) / float(cells);
            b.vertex(centre + u * (s - 0.5f) + v * (t - 0.5f), normal, {s, t});
        }
    const uint32_t row = static_cast<uint32_t>(cells + 1);
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            // The cell's top-left vertex; the one below it is a whole row further on. With 10
            // cells a row has 11 vertices, so cell i=2, j=1 uses 13, 14, 25 and 24, counted from
            // first.
            const uint32_t a = first + uint32_t(j) * row + uint32_t(i);
            b.quad(a, a + 1, a + row + 1, a + row);
        }
}

std::shared_ptr<Mesh> makeCube() {
    auto m = std::make_shared<Mesh>();
    Builder b{*m};
    const Vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    // Each face gets four vertices of its own, 24 in all, because a corner shared by three faces
    // would need three different normals.
    addFace(b, X * 0.5f, Z, -Y, X, 1);
    addFace(b, -X * 0.5f, -Z, -Y, -X, 1);
    addFace(b, Y * 0.5f, X, -Z, Y, 1);
    addFace(b, -Y * 0.5f, -X, -Z, -Y, 1);
    addFace(b, Z * 0.5f, -X, -Y, Z, 1);
    addFace(b, -Z * 0.5f, X, -Y, -Z, 1);
    return m;
}

/// A surface of revolution about y: `profile(t)` gives (radius, height) for t from 0 (top) to 1
/// (bottom); normals come from `normalAt`.
template <class P, class N>
void addRevolution(Builder& b, int segments, int rings, P profile, N normalAt, float v0, float v1) {
    // Rows of segments+1 vertices are laid from top to bottom, then neighbouring rows are joined
    // by quads. As with addFace, indices start after whatever the mesh holds, which lets a capsule
    // be stacked from three calls.
    const uint32_t first = static_cast<uint32_t>(b.m.positions.size());
    for (int r = 0; r <= rings; ++r) {
        const float t = float(r) / float(rings);
        const Vec2 rh = profile(t);
        const float ny = normalAt(t);
        // The horizontal part of a unit normal whose vertical part is ny. The max keeps a rounding
        // error just below zero out of sqrt, which would give NaN.
        const float nr = std::sqrt(std::max(0.0f, 1 - ny * ny));
        // The loop includes s == segments, which repeats the first column's place with u = 1
        // instead of 0. Without that seam column the last quad would run the texture backwards
        // across its whole width.
        for (int s = 0; s <= segments; ++s) {
            // Round from +z towards −x: left to right in the image for a viewer outside.
            const float a = -2 * kPi * float(s) / float(segments);
            const Vec3 dir{std::sin(a), 0, std::cos(a)};
            b.vertex({dir.x * rh.x, rh.y, dir.z * rh.x}, glm::normalize(Vec3{dir.x * nr, ny, dir.z * nr} + Vec3(1e-9f)),
                     {float(s) / float(segments), v0 + (v1 - v0) * t});
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // c lies straight below a. The corners go down, across and up; Builder::quad settles
            // the final winding from the normals.
            const uint32_t a = first + uint32_t(r) * row + uint32_t(s), c = a + row;
            b.quad(a, c, c + 1, a + 1);
        }
}

std::shared_ptr<Mesh> makeSphere() {
    auto m = std::make_shared<Mesh>();
    Builder b{*m};
    // At t = 0.25 the radius and height are both about 0.354, on the 0.5 sphere. At t = 1 sin(kPi)
    // leaves a tiny remainder rather than zero, so the bottom pole's vertices differ slightly; the
    // tolerance in Builder::tri still drops the flat triangles there.
    addRevolution(
        b, 32, 16, [](float t) { return Vec2{0.5f * std::sin(kPi * t), 0.5f * std::cos(kPi * t)}; },
        [](float t) { return std::cos(kPi * t); }, 0, 1);
    return m;
}

std::shared_ptr<Mesh> makeCapsule() {
    auto m = std::make_shared<Mesh>();
    Builder b{*m};
    // Top cap, side, bottom cap: radius 0.5, total height 2.
    addRevolution(
        b, 32, 8, [](float t) { return Vec2{0.5f * std::sin(0.5f * kPi * t), 0.5f + 0.5f * std::cos(0.5f * kPi * t)}; },
        [](float t) { return std::cos(0.5f * kPi * t); }, 0, 0.25f);
    // The side runs from height 0.5 to -0.5, where the caps end and begin. The rows at the joins
    // are doubled, but their normals are horizontal on both sides, so no edge shows. v is split 0
    // to 0.25, 0.25 to 0.75 and 0.75 to 1 over the three parts.
    addRevolution(
        b, 32, 1, [](float t) { return Vec2{0.5f, 0.5f - t}; }, [](float) { return 0.0f; }, 0.25f, 0.75f);
    addRevolution(
        b, 32, 8, [](float t) { return Vec2{0.5f * std::cos(0.5f * kPi * t), -0.5f - 0.5f * std::sin(0.5f * kPi * t)}; },
        [](float t) { return -std::sin(0.5f * kPi * t); }, 0.75f, 1);
    return m;
}

std::shared_ptr<Mesh> makeCylinder() {
    auto m = std::make_shared<Mesh>();
    Builder b{*m};
    // The side alone, from height 1 to -1. The caps below add their own rim vertices, since their
    // normals point along y while these point outwards.
    addRevolution(
        b, 32, 1, [](float t) { return Vec2{0.5f, 1 - 2 * t}; }, [](float) { return 0.0f; }, 0, 1);
    // Caps as fans around a centre vertex.
    for (int side = 0; side < 2; ++side) {
        const float y = side == 0 ? 1.0f : -1.0f;
        const Vec3 n{0, y, 0};
        const uint32_t centre = b.vertex({0, y, 0}, n, {0.5f, 0.5f});
        const uint32_t first = static_cast<uint32_t>(m->positions.size());
        // 33 rim vertices, the last in the same place as the first, so the fan can use s + 1
        // without wrapping round.
        for (int s = 0; s <= 32; ++s) {
            const float a = 2 * kPi * float(s) / 32.0f;
            // The rim maps to a circle of radius 0.5 about the image's centre: at s = 8 the angle
            // is a quarter turn, the position (0.5, y, 0) and the uv (1, 0.5).
            b.vertex({0.5f * std::sin(a), y, 0.5f * std::cos(a)}, n, {0.5f + 0.5f * std::sin(a), 0.5f - 0.5f * std::cos(a)});
        }
        for (uint32_t s = 0; s < 32; ++s) {
            // The rim runs the same way round for both caps, so one of them would face inwards.
            // The cross product tells which: the top cap keeps the order, the bottom one swaps it.
            const Vec3 e = glm::cross(m->positions[first + s] - m->positions[centre],
                                      m->positions[first + s + 1] - m->positions[centre]);
            if (glm::dot(e, n) > 0)
                b.tri(centre, first + s, first + s + 1);
            else
                b.tri(centre, first + s + 1, first + s);
        }
    }
    return m;
}

std::shared_ptr<Mesh> makePlane() {
    auto m = std::make_shared<Mesh>();
    Builder b{*m};
    // Ten cells a side make 1 m squares: 121 vertices and 200 triangles. v points towards -z, so
    // the image's top edge lies at +z.
    addFace(b, Vec3(0), {10, 0, 0}, {0, 0, -10}, {0, 1, 0}, 10);
    return m;
}

std::shared_ptr<Mesh> makeQuad() {
    auto m = std::make_shared<Mesh>();
    Builder b{*m};
    addFace(b, Vec3(0), {1, 0, 0}, {0, -1, 0}, {0, 0, -1}, 1);
    return m;
}

// Turns an OBJ index into one counted from 0. With count 5, "1" gives 0, "5" and "-1" give 4, "-5"
// gives 0, while "0", "6", "-6" and "3x" are refused. out may have been written even when the
// result is false.
bool parseIndex(const std::string& s, int count, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || v == 0) return false;
    out = v > 0 ? int(v) - 1 : count + int(v);
    return out >= 0 && out < count;
}

}  // namespace

void Mesh::computeBounds() {
    if (positions.empty()) {
        // front() must not be called on an empty vector, so a mesh without vertices gets a
        // zero-size box at the origin.
        boundsMin = boundsMax = Vec3(0);
        return;
    }
    // Starts from a real vertex, not from zero; otherwise the box of a mesh lying away from the
    // origin would stretch to include it.
    boundsMin = boundsMax = positions.front();
    for (const Vec3& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
}

std::shared_ptr<Mesh> Mesh::primitive(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> cache;
    // Held while the shape is generated too, so two threads asking for the same new name build it
    // once and get the same object.
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<Mesh> m;
    if (name == "cube") m = makeCube();
    else if (name == "sphere") m = makeSphere();
    else if (name == "capsule") m = makeCapsule();
    else if (name == "cylinder") m = makeCylinder();
    else if (name == "plane") m = makePlane();
    else if (name == "quad") m = makeQuad();
    else return nullptr;
    m->name = std::string(name);
    // Name and bounds are filled in before the mesh enters the cache, still under the lock, so no
    // other thread gets it half made.
    m->computeBounds();
    cache.emplace(std::string(name), m);
    return m;
}

// Reads the file line by line in one pass and stops at the first bad statement, with the path and
// line number in error. A partly filled mesh is dropped, never returned.
std::shared_ptr<Mesh> Mesh::loadObj(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return nullptr;
    }
    std::vector<Vec3> v, vn;
    std::vector<Vec2> vt;
    auto m = std::make_shared<Mesh>();
    // OBJ numbers position, uv and normal separately, but a mesh vertex has one index for all
    // three. Each distinct triple becomes one vertex: "1/1/1" used twice is shared, while "1/2/1"
    // makes a second vertex at the same position. -1 stands for a part left out.
    std::map<std::tuple<int, int, int>, uint32_t> corners;  // (v, vt, vn) → vertex
    bool needNormals = false;
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        error = path + ":" + std::to_string(lineNo) + ": " + what;
        return nullptr;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream ls(line);
        std::string key;
        if (!(ls >> key) || key[0] == '#') continue;
        if (key == "v" || key == "vn") {
            Vec3 p;
            // Whatever follows the third number on the line is ignored.
            if (!(ls >> p.x >> p.y >> p.z)) return fail("expected three numbers after \"" + key + "\"");
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return fail("\"" + key + "\" needs finite numbers");
            (key == "v" ? v : vn).push_back(p);
        } else if (key == "vt") {
            Vec2 t;
            if (!(ls >> t.x >> t.y)) return fail("expected two numbers after \"vt\"");
            if (!std::isfinite(t.x) || !std::isfinite(t.y)) return fail("\"vt\" needs finite numbers");
            vt.push_back({t.x, 1 - t.y});  // OBJ puts (0,0) at the bottom left of the image
        } else if (key == "f") {
            std::vector<uint32_t> face;
            std::string corner;
            while (ls >> corner) {
                // "7/2/3" splits into three parts, "7//3" leaves the middle one empty, and "7" or
                // "7/2" leave the later ones empty. A fourth part stays stuck to the third, "3/4",
                // which parseIndex then refuses.
                std::string parts[3];
                size_t slash1 = corner.find('/');
                parts[0] = corner.substr(0, slash1);
                if (slash1 != std::string::npos) {
                    size_t slash2 = corner.find('/', slash1 + 1);
                    parts[1] = corner.substr(slash1 + 1, slash2 == std::string::npos ? std::string::npos : slash2 - slash1 - 1);
                    if (slash2 != std::string::npos) parts[2] = corner.substr(slash2 + 1);
                }
                int iv = -1, it = -1, in_ = -1;
                // Indices count from 1 (or back from -1) among the statements read so far.
                auto bad = [&](const char* what, size_t have) {
                    return fail(std::string("bad ") + what + " index in \"" + corner + "\": valid are 1 to " + std::to_string(have) +
                                " (or -1 to -" + std::to_string(have) + ") at this line");
                };
                if (!parseIndex(parts[0], int(v.size()), iv)) return bad("vertex", v.size());
                if (!parts[1].empty() && !parseIndex(parts[1], int(vt.size()), it)) return bad("texture", vt.size());
                if (!parts[2].empty() && !parseIndex(parts[2], int(vn.size()), in_)) return bad("normal", vn.size());
                if (in_ < 0) needNormals = true;
                auto key3 = std::make_tuple(iv, it, in_);
                auto found = corners.find(key3);
                if (found == corners.end()) {
                    m->positions.push_back(v[size_t(iv)]);
                    m->uvs.push_back(it >= 0 ? vt[size_t(it)] : Vec2(0));
                    // A zero normal marks a corner that gave none; the pass after the loop looks
                    // for exactly this value.
                    m->normals.push_back(in_ >= 0 ? glm::normalize(vn[size_t(in_)]) : Vec3(0));
                    found = corners.emplace(key3, uint32_t(m->positions.size() - 1)).first;
                }
                face.push_back(found->second);
            }
            if (face.size() < 3) return fail("a face needs at least three corners");
            // Splits the polygon into a fan around its first corner, keeping the file's winding:
            // corners 0 to 3 give (0,1,2) and (0,2,3). This covers the polygon properly when it is
            // convex.
            for (size_t i = 1; i + 1 < face.size(); ++i) m->indices.insert(m->indices.end(), {face[0], face[i], face[i + 1]});
        } else if (key != "o" && key != "g" && key != "s" && key != "usemtl" && key != "mtllib" && key != "l" && key != "p") {
            // Names, groups, smoothing and material statements do not change the triangles; anything
            // else (curves, surfaces) this reader cannot draw.
            return fail("unknown statement \"" + key + "\"; valid: v, vt, vn, f (and o, g, s, usemtl, mtllib, l, p, ignored)");
        }
    }
    if (m->indices.empty()) {
        error = path + ": no faces";
        return nullptr;
    }
    if (needNormals) {
        // Smooth normals for corners that gave none: area-weighted sum of the faces around them.
        std::vector<Vec3> acc(m->positions.size(), Vec3(0));
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            const uint32_t a = m->indices[i], b = m->indices[i + 1], c = m->indices[i + 2];
            // The cross product is as long as twice the triangle's area, so adding it without
            // normalising gives large faces more weight.
            const Vec3 n = glm::cross(m->positions[b] - m->positions[a], m->positions[c] - m->positions[a]);
            acc[a] += n;
            acc[b] += n;
            acc[c] += n;
        }
        // Normals given in the file are kept. A vertex whose faces have no area or cancel out has
        // no direction to normalise and gets kUp. Sums are kept per vertex, so positions split by
        // different uvs are not smoothed across the split.
        for (size_t i = 0; i < acc.size(); ++i)
            if (m->normals[i] == Vec3(0)) m->normals[i] = glm::length(acc[i]) > 0 ? glm::normalize(acc[i]) : kUp;
    }
    m->name = path;
    m->computeBounds();
    return m;
}

// On failure returns null with error filled, either here or by loadObj. An object with "primitive"
// can only name a built-in shape; a plain string may be a shape or a path.
std::shared_ptr<Mesh> AssetTraits<Mesh>::load(const Json& value, const std::string& assetsDir, std::string& error) {
    std::string name;
    if (value.is_string()) {
        name = value.get<std::string>();
    } else if (value.is_object() && value.contains("primitive") && value["primitive"].is_string()) {
        name = value["primitive"].get<std::string>();
        if (auto m = Mesh::primitive(name)) return m;
        error = "unknown primitive \"" + name + "\"; valid: cube, sphere, capsule, cylinder, plane, quad";
        return nullptr;
    } else {
        error = "expected a primitive name (cube, sphere, capsule, cylinder, plane, quad), {\"primitive\": name} "
                "or a model path under assets/ such as \"models/bench.obj\"";
        return nullptr;
    }
    if (auto m = Mesh::primitive(name)) return m;
    // A model path must stay inside the assets folder: level files are outside input.
    const std::filesystem::path rel(name);
    // Joining an absolute path to assetsDir would throw assetsDir away. has_root_name also catches
    // a Windows path such as "C:bench.obj", which has a drive but is not absolute. ".." is
    // compared with whole path parts, so a file called "a..b.obj" is still accepted.
    bool escapes = rel.is_absolute() || rel.has_root_name();
    for (const auto& part : rel)
        if (part == "..") escapes = true;
    if (escapes) {
        error = "model path \"" + name + "\" must be relative to assets/ and must not contain \"..\"";
        return nullptr;
    }
    // The comparison is case-sensitive: "bench.OBJ" is refused.
    if (rel.extension() != ".obj") {
        error = "\"" + name + "\" is neither a primitive (cube, sphere, capsule, cylinder, plane, quad) nor an .obj model";
        return nullptr;
    }
    auto m = Mesh::loadObj((std::filesystem::path(assetsDir) / rel).string(), error);
    // Replaces the full path set by loadObj with the name used in level data, so it does not
    // depend on where the assets folder is.
    if (m) m->name = name;
    return m;
}

// Accepts any string, since paths cannot be listed; load does the finer checks. The primitive
// names here must be kept in step with Mesh::primitive and the error texts in load.
Json AssetTraits<Mesh>::schema() {
    return {{"oneOf", Json::array({Json{{"type", "string"}},
                                   Json{{"type", "object"},
                                        {"required", {"primitive"}},
                                        {"properties", {{"primitive", {{"enum", {"cube", "sphere", "capsule", "cylinder", "plane", "quad"}}}}}}}})}};
}

}  // namespace lt
