// The generated surfaces and meshes: the shipped files are the generators' output, textures tile
// without a seam, normal maps hold unit normals, and every mesh loads and faces outward.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "MeshGen.h"
#include "TextureGen.h"
#include "runtime/render/Image.h"
#include "runtime/scene/Mesh.h"

namespace fs = std::filesystem;

namespace lt::test {
namespace {

/// Mean colour difference between two columns of a picture.
double columnDifference(const texgen::Picture& p, int a, int b) {
    // Red, green and blue are compared and alpha is left out. Pixels lie row by row, four bytes to
    // a pixel, so column a of row y starts at byte (y * width + a) * 4.
    double sum = 0;
    for (int y = 0; y < p.height; ++y)
        for (int c = 0; c < 3; ++c)
            sum += std::abs(int(p.rgba[(size_t(y) * size_t(p.width) + size_t(a)) * 4 + size_t(c)]) -
                            int(p.rgba[(size_t(y) * size_t(p.width) + size_t(b)) * 4 + size_t(c)]));
    // The mean is per row and channel, in steps of 0 to 255: columns that differ by 6 in red alone
    // give 2.
    return sum / (p.height * 3);
}

TEST(GeneratedTextures, ShippedFilesAreTheGeneratorsPictures) {
    for (const std::string& name : texgen::names()) {
        texgen::Surface s;
        ASSERT_TRUE(texgen::make(name, s)) << name;
        // The suffix picks the file and the pointer the picture it must match, so colour and
        // normal map share one set of checks.
        for (const auto& [suffix, pic] : {std::pair{"", &s.albedo}, std::pair{"_n", &s.normal}}) {
            const std::string rel = texgen::fileOf(name, suffix);
            std::string err;
            auto shipped = loadImage(LT_ASSETS_DIR, rel, err);
            // An empty picture means the generator draws no such map, so a file that still loads
            // under that name is a failure, and there is nothing further to compare.
            if (pic->rgba.empty()) {
                EXPECT_FALSE(shipped) << rel << " ships but the generator draws no such map";
                continue;
            }
            ASSERT_TRUE(shipped) << err;
            EXPECT_EQ(shipped->width, pic->width) << rel;
            EXPECT_TRUE(shipped->pixels == pic->rgba) << rel << " is stale: run lasttrain-texgen";
        }
    }
}

TEST(GeneratedTextures, SurfacesTileWithoutASeamAndNormalsAreUnitLength) {
    for (const std::string& name : texgen::names()) {
        if (name == "signs" || name == "windows" || name == "glow" || name == "door" || name.find('/') != std::string::npos)
            continue;  // pictures, not repeats
        texgen::Surface s;
        texgen::make(name, s);
        const texgen::Picture& p = s.albedo;
        // Across the wrap the colour changes no more than it does between neighbours inside.
        const double seam = columnDifference(p, p.width - 1, 0);
        double inside = 0;
        for (int x = 1; x < p.width; ++x) inside += columnDifference(p, x - 1, x);
        // A picture of width w has w - 1 pairs of inner neighbours.
        inside /= p.width - 1;
        // The wrap may differ by 2.5 times the mean inner step plus 2: a mean of 4 allows a seam
        // below 12. The added 2 leaves a nearly flat surface some room.
        EXPECT_LT(seam, inside * 2.5 + 2) << name;
        for (size_t i = 0; i < s.normal.rgba.size(); i += 4) {
            // Maps a byte from 0..255 to -1..1, so 255 becomes 1 and 128 about 0.004. The 0.03
            // tolerance below absorbs that rounding.
            const double x = s.normal.rgba[i] / 127.5 - 1, y = s.normal.rgba[i + 1] / 127.5 - 1, z = s.normal.rgba[i + 2] / 127.5 - 1;
            ASSERT_NEAR(std::sqrt(x * x + y * y + z * z), 1.0, 0.03) << name << " texel " << i / 4;
            ASSERT_GT(z, 0.0) << name;
        }
    }
}

TEST(GeneratedMeshes, ShippedFilesLoadFaceOutwardAndAreTheGeneratorsOutput) {
    for (const std::string& name : meshgen::names()) {
        meshgen::Obj o;
        ASSERT_TRUE(meshgen::make(name, o)) << name;
        const fs::path file = fs::path(LT_ASSETS_DIR) / "meshes" / (name + ".obj");
        std::ifstream in(file, std::ios::binary);
        // Read as raw bytes, so a difference in line endings or spacing counts as stale too.
        const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(shipped == o.text) << file << " is stale: run lasttrain-meshgen";
        std::string err;
        auto m = Mesh::loadObj(file.string(), err);
        ASSERT_TRUE(m) << err;
        EXPECT_EQ(m->indices.size() / 3, static_cast<size_t>(o.triangles)) << name;
        // Each triangle winds the way its corners' normals point (the renderer culls the other side).
        int inward = 0;
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            const uint32_t a = m->indices[i], b = m->indices[i + 1], c = m->indices[i + 2];
            // The cross product of two edges points to the side from which the corners run
            // counter-clockwise: (0,0,0), (1,0,0), (0,1,0) gives +z.
            const Vec3 g = glm::cross(m->positions[b] - m->positions[a], m->positions[c] - m->positions[a]);
            // Just the sign matters, so the normals are summed without averaging. A triangle of no
            // area gives 0 and is not counted.
            inward += glm::dot(g, m->normals[a] + m->normals[b] + m->normals[c]) < 0;
        }
        EXPECT_EQ(inward, 0) << name;
        EXPECT_GT(m->boundsMax.y, m->boundsMin.y) << name;
    }
}

}  // namespace
}  // namespace lt::test
