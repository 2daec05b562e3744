// lasttrain-meshgen: writes the game's generated visual meshes to assets/meshes/<name>.obj.
//   lasttrain-meshgen [--out DIR]           write every mesh (default: the built-in assets folder)
//   lasttrain-meshgen --check [--out DIR]   exit 1 if a file there differs from what the generator builds
//   lasttrain-meshgen --list                name, triangles and description of every mesh
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "MeshGen.h"

namespace fs = std::filesystem;
using namespace lt;

int main(int argc, char** argv) {
    fs::path assets = LT_ASSETS_DIR;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--list") {
            for (const std::string& n : meshgen::names()) {
                meshgen::Obj o;
                meshgen::make(n, o);
                std::printf("%-17s %5d triangles  %s\n", n.c_str(), o.triangles, o.description.c_str());
            }
            return 0;
        }
        if (a == "--check") check = true;
        else if (a == "--out" && i + 1 < argc) assets = argv[++i];
        else {
            std::fprintf(stderr, "usage: lasttrain-meshgen [--list | --check] [--out DIR]\n");
            return 2;
        }
    }
    const fs::path dir = assets / "meshes";
    std::error_code ec;
    if (!check) fs::create_directories(dir, ec);
    int failures = 0;
    for (const std::string& n : meshgen::names()) {
        meshgen::Obj o;
        meshgen::make(n, o);
        const fs::path file = dir / (n + ".obj");
        if (check) {
            std::ifstream in(file, std::ios::binary);
            const std::string have((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (have != o.text) {
                std::fprintf(stderr, "%s is stale: run lasttrain-meshgen\n", file.string().c_str());
                ++failures;
            }
            continue;
        }
        std::ofstream(file, std::ios::binary) << o.text;
    }
    if (!check) std::printf("wrote %zu meshes to %s\n", meshgen::names().size(), dir.string().c_str());
    return failures ? 1 : 0;
}
