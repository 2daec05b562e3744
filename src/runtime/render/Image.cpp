/*
 * Turns asset paths into files and files into pixels, and writes pixels back out as PNG. loadImage
 * first sends its path through resolveAssetPath, then decodes to four bytes per pixel and copies
 * the result into a Texture. Failures come back as a null or false result with a message in
 * `error`.
 */
#include "runtime/render/Image.h"

#include <cstring>
#include <filesystem>

#include <stb_image.h>
#include <stb_image_write.h>

namespace fs = std::filesystem;

namespace lt {

bool resolveAssetPath(const std::string& assetsDir, const std::string& rel, fs::path& full, std::string& error) {
    const fs::path p(rel);
    // The root name is tested separately because a Windows path such as "C:x.png" has one without
    // being absolute.
    if (rel.empty() || p.is_absolute() || p.has_root_name()) {
        error = "\"" + rel + "\" must be a path under assets/ such as \"textures/brick.png\"";
        return false;
    }
    // Compares whole path parts, so "a..b.png" passes, while "x/../y.png" is refused even though
    // it would stay inside.
    for (const auto& part : p)
        if (part == "..") {
            error = "\"" + rel + "\" must not leave assets/ (\"..\" is not allowed)";
            return false;
        }
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(assetsDir, ec);
    // weakly_canonical accepts a path whose last parts do not exist, so a missing file gets as far
    // as its own message below.
    full = fs::weakly_canonical(fs::path(assetsDir) / p, ec);
    if (ec || full.string().rfind(root.string(), 0) != 0) {
        error = "\"" + rel + "\" leads outside assets/";
        return false;
    }
    if (!fs::is_regular_file(full, ec)) {
        error = "no file \"" + rel + "\" under " + assetsDir;
        return false;
    }
    return true;
}

std::shared_ptr<Texture> loadImage(const std::string& assetsDir, const std::string& relativePath, std::string& error) {
    fs::path full;
    if (!resolveAssetPath(assetsDir, relativePath, full, error)) return nullptr;
    int w = 0, h = 0, n = 0;
    // The final 4 asks for RGBA whatever the file holds; n receives the file's own channel count
    // and is not used.
    unsigned char* data = stbi_load(full.string().c_str(), &w, &h, &n, 4);
    if (!data) {
        error = "\"" + relativePath + "\" is not a readable image (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->path = relativePath;
    t->pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return t;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
    // Sizes are tested for being positive before the casts to size_t. The buffer has to match
    // exactly: a 2x2 picture needs 16 bytes, with no padding between rows, as the stride of width
    // * 4 below assumes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no picture to write (" + std::to_string(width) + "x" + std::to_string(height) + ")";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "could not write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace lt
