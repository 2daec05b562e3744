#pragma once
// A headless engine with only the navigation service, baking from triangles the test builds, so
// the navmesh, the crowd and the tile cache are the real ones on a few boxes.
#include <memory>

#include "runtime/core/Engine.h"
#include "runtime/nav/NavMeshAgent.h"
#include "runtime/nav/NavMeshObstacle.h"
#include "runtime/nav/NavService.h"

namespace lt::test {

/// Appends a closed axis-aligned box.
inline void addBox(TriangleMesh& m, Vec3 lo, Vec3 hi) {
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (int i = 0; i < 8; ++i) m.vertices.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    const uint32_t faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                   {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : faces)
        for (uint32_t v : f) m.indices.push_back(base + v);
}

/// A floor slab whose top is at y = `top`, spanning x0..x1, z0..z1.
inline void addFloor(TriangleMesh& m, float x0, float x1, float z0, float z1, float top = 0) {
    addBox(m, {x0, top - 0.5f, z0}, {x1, top, z1});
}

struct NavWorld {
    TriangleMesh geometry;
    Engine engine;
    NavService* nav = nullptr;

    NavWorld() {
        nav = &engine.addService(std::make_unique<NavService>(
            engine, [this](Scene&, TriangleMesh& out, const std::function<bool(const GameObject&)>&) { out = geometry; }));
    }
    bool bake() { return nav->bake(); }
    Scene& scene() { return engine.scene(); }
    void step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) engine.frame(dt);
    }
    NavMeshAgent& agent(Vec3 at, float baseOffset = 0) {
        GameObject& o = scene().createObject("agent");
        o.transform().setPosition(at + Vec3(0, baseOffset, 0));
        auto& a = o.addComponent<NavMeshAgent>();
        a.baseOffset = baseOffset;
        return a;
    }
    NavMeshObstacle& door(Vec3 at, Vec3 size, float yaw = 0) {
        GameObject& o = scene().createObject("door");
        o.transform().setPositionAndRotation(at, eulerToQuat({0, yaw, 0}));
        auto& d = o.addComponent<NavMeshObstacle>();
        d.size = size;
        return d;
    }
    bool onMesh(Vec3 p, float within = 0.3f) {
        Vec3 hit;
        return nav->nearestPoint(p, within, hit);
    }
};

}  // namespace lt::test
