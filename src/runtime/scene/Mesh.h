#pragma once
// Triangle meshes as level data uses them: the primitive shapes every level builds with and simple
// models from OBJ files. The renderer draws them and mesh colliders collide with them; this is the
// CPU side only (no GPU, safe on a loader thread).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Math.h"
#include "runtime/scene/Describe.h"

namespace lt {

struct Mesh {
    std::string name;               ///< "cube", … or the model's path under assets/
    std::vector<Vec3> positions;    ///< object space
    std::vector<Vec3> normals;      ///< one per position
    std::vector<Vec2> uvs;          ///< one per position, (0,0) = top-left of the image
    /// Three per triangle, counter-clockwise seen from outside: (b − a) × (c − a) points outward.
    std::vector<uint32_t> indices;
    Vec3 boundsMin{0};
    Vec3 boundsMax{0};

    /// The built-in shapes, sized like the usual engine primitives: "cube" (1 m, centred), "sphere"
    /// (diameter 1), "capsule" (height 2, radius 0.5, along y), "cylinder" (height 2, diameter 1),
    /// "plane" (10×10 m in x/z, facing up), "quad" (1×1 m in x/y, facing −z). Null for another name.
    /// The same object is returned every time (treat it as read-only).
    static std::shared_ptr<Mesh> primitive(std::string_view name);
    /// Loads a Wavefront OBJ file (triangles and polygons, v/vt/vn). Null with `error` on failure.
    static std::shared_ptr<Mesh> loadObj(const std::string& path, std::string& error);
    void computeBounds();
};

/// Level data names a mesh by primitive name or by a model path under assets/ ("models/bench.obj").
template <>
struct AssetTraits<Mesh> {
    static constexpr const char* kind = "mesh";
    static std::shared_ptr<Mesh> load(const Json& value, const std::string& assetsDir, std::string& error);
    static Json schema();
};

}  // namespace lt
