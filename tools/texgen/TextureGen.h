#pragma once
// The generated surface textures of the game: brick, plaster, wood, asphalt, kerb stones, grass,
// gravel, rusted metal, roof tiles, platform tiles, concrete, bark, leaves, lit windows, doors, the
// painted signs and the glow of lamps. Each is drawn from seeded, tileable noise (the left edge
// continues the right one, the top the bottom), with a normal map from its height field where the
// surface has relief. The same build always draws the same pixels: the shipped PNGs under
// assets/textures are checked against this code.
#include <cstdint>
#include <string>
#include <vector>

namespace lt::texgen {

/// RGBA8 pixels, first row at the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

/// One surface: its colour picture and, where it has relief, its normal map (RGB = XYZ × 0.5 + 0.5,
/// x to the picture's right, y up the picture, z out of it).
struct Surface {
    std::string name;         ///< textures/<name>.png and textures/<name>_n.png; a name with a folder ("ui/plate") is its own path
    std::string description;  ///< what it is, and how many metres one repeat spans
    Picture albedo;
    Picture normal;           ///< empty when the surface is flat
};

/// The names of every generated surface and screen picture, in a fixed order.
std::vector<std::string> names();
/// The file under assets/ of a surface's picture (`suffix` "_n" for its normal map).
std::string fileOf(const std::string& name, const std::string& suffix = "");

/// Draws the surface `name`; false for a name not in names(). The signs are lettered with the
/// generator's own brush strokes, so no font file is involved and the pixels never depend on one.
bool make(const std::string& name, Surface& out);

}  // namespace lt::texgen
