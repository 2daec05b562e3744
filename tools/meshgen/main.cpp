// lasttrain-meshgen: writes the game's generated visual meshes to assets/meshes/<name>.obj.
//   lasttrain-meshgen [--out DIR]           write every mesh (default: the built-in assets folder)
//   lasttrain-meshgen --check [--out DIR]   exit 1 if a file there differs from what the generator builds
//   lasttrain-meshgen --list                name, triangles and description of every mesh
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Generator.h"
#include "MeshGen.h"

namespace fs = std::filesystem;
using namespace lt;

int main(int argc, char** argv) {
    generator::Options options{.out = LT_ASSETS_DIR};
    if (!generator::readOptions(argc, argv, "lasttrain-meshgen", options)) return 2;
    if (options.list) {
        for (const std::string& n : meshgen::names()) {
            meshgen::Obj o;
            meshgen::make(n, o);
            std::printf("%-17s %5d triangles  %s\n", n.c_str(), o.triangles, o.description.c_str());
        }
        return 0;
    }
    const fs::path& assets = options.out;
    const bool check = options.check;
    const fs::path dir = assets / "meshes";
    std::error_code ec;
    if (!check) fs::create_directories(dir, ec);
    int failures = 0;
    for (const std::string& n : meshgen::names()) {
        meshgen::Obj o;
        meshgen::make(n, o);
        const fs::path file = dir / (n + ".obj");
        if (check) {
            if (generator::readFile(file) != o.text) {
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
