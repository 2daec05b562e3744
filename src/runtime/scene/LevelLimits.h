#pragma once
// What a level file may hold. Each limit is far above anything a real level needs (the town nests its
// JSON 16 deep, its objects 6 deep, its templates 3 deep, and places nothing beyond 1,400 units or
// scaled beyond 200); past them a file is refused with a message, before it costs the loader or the
// game more than it can afford. docs/level-format.md lists them for level authors.
#include <cstddef>

namespace lt::limits {

/// Bytes of one level or template file (the town is 170 KB).
inline constexpr size_t kFileBytes = size_t{16} << 20;
/// Arrays and objects inside one another in one JSON file.
inline constexpr size_t kJsonDepth = 256;
/// Objects inside one another, template roots included.
inline constexpr int kObjectDepth = 64;
/// Templates inside template instances.
inline constexpr int kTemplateDepth = 16;
/// Objects in one level once its templates are expanded.
inline constexpr size_t kObjects = 100000;
/// A position, on each axis, in metres (canvas units for UI objects): local and in the world.
inline constexpr double kPosition = 10000;
/// A scale, on each axis: local and in the world (the product of the scales above an object).
inline constexpr double kScale = 1000;
/// Any number read into a number field (float, vector, colour, rotation), and every rotation angle.
inline constexpr double kFieldNumber = 1e6;
/// Errors listed per file; the rest are counted.
inline constexpr size_t kErrors = 1000;

}  // namespace lt::limits
