#pragma once
// The debug view: services that can show themselves as lines (colliders, trigger volumes, the
// navmesh) implement DebugDrawSource; when the view is switched on, the renderer collects their lines
// every frame and draws them over the scene. Headless runs can collect them too (tests, tools).
#include <vector>

#include "runtime/core/Math.h"

namespace lt {

struct DebugLine {
    Vec3 from{0};
    Vec3 to{0};
    Color color{1, 1, 1, 1};
};

class DebugDrawSource {
public:
    virtual ~DebugDrawSource() = default;
    /// Appends this frame's lines in world space.
    virtual void debugLines(std::vector<DebugLine>& out) const = 0;
};

}  // namespace lt
