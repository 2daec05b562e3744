#pragma once
// Small geometry shared by the enemies' sight tests.
#include <algorithm>
#include <cmath>

#include "runtime/core/Math.h"

namespace lt::game::sight {

/// The unit vector from `from` to `to`; zero when the two are less than 0.00001 apart.
inline Vec3 directionTo(Vec3 from, Vec3 to) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    return len < 1e-5f ? Vec3(0) : d / len;
}

/// The angle in degrees between two vectors; 0 when either has zero length.
inline float angleBetween(Vec3 a, Vec3 b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la == 0 || lb == 0) return 0;
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f)));
}

}  // namespace lt::game::sight
