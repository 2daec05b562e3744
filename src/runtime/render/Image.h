#pragma once
// PNG files for the renderer and the UI: loading images under assets/ into Textures (stb_image) and
// writing screenshots (stb_image_write).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/render/Texture.h"

namespace lt {

/// Resolves `relativePath` to a file inside `assetsDir`: refused (false, `error` set) when absolute,
/// when it climbs out with "..", when a link leads outside, or when no such file exists.
bool resolveAssetPath(const std::string& assetsDir, const std::string& relativePath, std::filesystem::path& full,
                      std::string& error);

/// Loads `relativePath` (a PNG, JPEG or TGA under `assetsDir`) as RGBA8. The path must stay inside
/// assets/ (no absolute paths, no ".."). Null with `error` set on failure. Safe on a loader thread.
std::shared_ptr<Texture> loadImage(const std::string& assetsDir, const std::string& relativePath, std::string& error);

/// Writes RGBA8 pixels (first row = top of the image) as a PNG. False with `error` on failure.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error);

}  // namespace lt
