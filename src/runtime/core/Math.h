#pragma once
// Vector and rotation types of the runtime, and the game's axis conventions:
// y up, x right, z forward; a positive turn about y turns right, a positive pitch tilts down.
// Euler angles are in degrees and are applied z first, then x, then y.

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace lt {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

/// An RGBA colour, each channel 0–1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

/// Rotation from Euler angles in degrees: z, then x, then y.
Quat eulerToQuat(Vec3 degrees);
/// Euler angles in degrees (x in −90…90, y and z in 0…360) that eulerToQuat turns back into q.
Vec3 quatToEuler(Quat q);

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

/// Moves `current` toward `target` by at most `maxDelta`.
float moveTowards(float current, float target, float maxDelta);
/// Linear interpolation with t clamped to 0–1.
float lerpClamped(float a, float b, float t);

}  // namespace lt
