#pragma once
// A generated night-time town for culling, batching and cost checks: a grid of houses, lamps and
// props in five shapes and three looks (two textured), with street lamps and a torch.
#include <filesystem>
#include <string>

#include "runtime/render/Image.h"

namespace lt::test {

/// Writes the town's textures (textures/brick.png, textures/roof.png) under `assetsDir`.
inline void writeTownTextures(const std::string& assetsDir) {
    std::filesystem::create_directories(std::filesystem::path(assetsDir) / "textures");
    std::vector<uint8_t> px(16 * 16 * 4);
    for (int i = 0; i < 16 * 16; ++i) {
        const bool dark = ((i % 16) / 4 + (i / 16) / 2) % 2;
        px[i * 4 + 0] = dark ? 120 : 180;
        px[i * 4 + 1] = dark ? 50 : 90;
        px[i * 4 + 2] = 40;
        px[i * 4 + 3] = 255;
    }
    std::string err;
    writePng(assetsDir + "/textures/brick.png", 16, 16, px, err);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = 60;
    writePng(assetsDir + "/textures/roof.png", 16, 16, px, err);
}

/// A level of `count` mesh objects on a square grid 4 m apart around the origin, a camera at the
/// centre looking north (+z) and `lamps` point lights.
inline std::string townLevel(int count, int lamps = 6, bool fog = true) {
    const char* meshes[] = {"cube", "sphere", "cylinder", "capsule", "quad"};
    const char* looks[] = {R"({"_Color": [0.8, 0.8, 0.8]})", R"({"_MainTex": "textures/brick.png"})",
                           R"({"_MainTex": "textures/roof.png", "_Color": [0.9, 0.7, 0.7]})"};
    int side = 1;
    while (side * side < count) ++side;
    std::string s = R"({"settings": {"render": {"fog": )" + std::string(fog ? "true" : "false") +
                    R"(, "fogMode": "Exponential", "fogDensity": 0.02, "ambientLight": [0.1, 0.12, 0.2]}}, "objects": [)";
    s += R"({"id": "camera", "tag": "MainCamera", "position": [0, 1.7, 0], "components": [{"type": "Camera", "farClipPlane": 500}]},)";
    s += R"({"id": "moon", "rotation": [50, 30, 0], "components": [{"type": "Light", "lightType": "Directional", "intensity": 0.3}]},)";
    for (int i = 0; i < lamps; ++i)
        s += R"({"id": "lamp)" + std::to_string(i) + R"(", "position": [)" + std::to_string((i % 3) * 8 - 8) + ", 4, " +
             std::to_string(6 + (i / 3) * 10) + R"(], "components": [{"type": "Light", "range": 14, "color": [1, 0.8, 0.5]}]},)";
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(i % side - side / 2) * 4.0f, z = static_cast<float>(i / side - side / 2) * 4.0f;
        s += R"({"id": "o)" + std::to_string(i) + R"(", "position": [)" + std::to_string(x) + ", 0.5, " + std::to_string(z) +
             R"(], "components": [{"type": "MeshRenderer", "mesh": ")" + meshes[i % 5] + R"(", "material": )" +
             looks[(i / 5) % 3] + "}]}";
        s += i + 1 < count ? "," : "";
    }
    return s + "]}";
}

}  // namespace lt::test
