// lasttrain-texgen: writes the game's generated surface textures to assets/textures/<name>.png (and
// <name>_n.png, the normal map, where the surface has relief).
//   lasttrain-texgen [--out DIR]           write every texture (default: the built-in assets folder)
//   lasttrain-texgen --check [--out DIR]   exit 1 if a file there differs from what the generator draws
//   lasttrain-texgen --list                name, size and description of every texture
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Generator.h"
#include "TextureGen.h"
#include "runtime/render/Image.h"

namespace fs = std::filesystem;
using namespace lt;

namespace {

/// Whether the PNG at `file` holds exactly `want`.
bool same(const fs::path& file, const texgen::Picture& want, const fs::path& root) {
    std::string err;
    auto have = loadImage(root.string(), fs::relative(file, root).string(), err);
    return have && have->width == want.width && have->height == want.height && have->pixels == want.rgba;
}

}  // namespace

int main(int argc, char** argv) {
    generator::Options options{.out = LT_ASSETS_DIR};
    if (!generator::readOptions(argc, argv, "lasttrain-texgen", options)) return 2;
    if (options.list) {
        for (const std::string& n : texgen::names()) {
            texgen::Surface s;
            texgen::make(n, s);
            std::printf("%-10s %4d×%-4d %s  %s\n", n.c_str(), s.albedo.width, s.albedo.height, s.normal.rgba.empty() ? "      " : "+normal",
                        s.description.c_str());
        }
        return 0;
    }
    const fs::path& assets = options.out;
    const bool check = options.check;
    const fs::path dir = assets / "textures";
    std::error_code ec;
    if (!check) fs::create_directories(dir, ec);
    if (!check) fs::create_directories(assets / "ui", ec);
    int failures = 0;
    uintmax_t total = 0;
    for (const std::string& n : texgen::names()) {
        texgen::Surface s;
        texgen::make(n, s);
        for (const auto& [suffix, pic] : {std::pair{std::string(), &s.albedo}, std::pair{std::string("_n"), &s.normal}}) {
            if (pic->rgba.empty()) continue;
            const fs::path file = assets / texgen::fileOf(n, suffix);
            if (check) {
                if (!same(file, *pic, assets)) {
                    std::fprintf(stderr, "%s is stale: run lasttrain-texgen\n", file.string().c_str());
                    ++failures;
                }
                continue;
            }
            std::string err;
            if (!writePng(file.string(), pic->width, pic->height, pic->rgba, err)) {
                std::fprintf(stderr, "%s\n", err.c_str());
                ++failures;
                continue;
            }
            total += fs::file_size(file, ec);
        }
    }
    if (!check) std::printf("wrote %zu pictures under %s (%.1f MB)\n", texgen::names().size(), assets.string().c_str(), total / 1e6);
    return failures ? 1 : 0;
}
