/*
 * Registers mesh renderers with the Graphics service from onEnable to onDisable, chooses the
 * material they draw with and works out their bounds in the world. material() makes a private copy
 * and remembers which shared material it came from; drawMaterial compares the two to decide which
 * applies. worldBounds refreshes its mutable cache from a const method.
 */
#include "runtime/render/MeshRenderer.h"

#include <cmath>

#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/render/Graphics.h"

namespace lt {

void MeshRenderer::describe(Describe<MeshRenderer>& d) {
    d.doc("draws a mesh with a material at this object's pose");
    d.field("mesh", &MeshRenderer::mesh, "a primitive (\"cube\", \"sphere\", \"capsule\", \"cylinder\", \"plane\", \"quad\") or \"models/x.obj\"");
    d.field("material", &MeshRenderer::sharedMaterial,
            "{\"_Color\", \"_MainTex\", \"_BumpMap\", \"_Tiling\", \"_Mapping\", \"_Roughness\", \"_EmissionColor\", …} or "
            "\"materials/x.json\" (white)");
    d.field("castShadows", &MeshRenderer::castShadows, "blocks the light of shadow-casting lights (true)");
}

void MeshRenderer::onEnable() {
    if (auto* g = service<Graphics>()) g->add(*this);
}

void MeshRenderer::onDisable() {
    if (auto* g = service<Graphics>()) g->remove(*this);
}

Material& MeshRenderer::material() {
    // Assigning another sharedMaterial makes the next call copy afresh, dropping changes made to
    // the old copy.
    if (!m_own || m_ownFrom != sharedMaterial) {
        m_own = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
        m_ownFrom = sharedMaterial;
    }
    return *m_own;
}

const Material* MeshRenderer::drawMaterial() const {
    // A shared material assigned after the copy was made wins over the copy.
    if (m_own && m_ownFrom == sharedMaterial) return m_own.get();
    return sharedMaterial.get();
}

void MeshRenderer::worldBounds(Vec3& min, Vec3& max) const {
    const Transform& t = transform();
    if (m_boundsVersion != t.version() || m_boundsMesh != mesh.get()) {
        m_boundsVersion = t.version();
        m_boundsMesh = mesh.get();
        const Vec3 lo = mesh ? mesh->boundsMin : Vec3(0), hi = mesh ? mesh->boundsMax : Vec3(0);
        // The box's centre moves with the object; its half-extents grow by the absolute rotation-scale.
        const Mat4& m = t.localToWorldMatrix();
        const Vec3 centre = Vec3(m * Vec4((lo + hi) * 0.5f, 1));
        const Vec3 half = (hi - lo) * 0.5f;
        Vec3 ext(0);
        // A cube with half-extents 0.5 turned 45° about y gets 0.707 × 0.5 + 0.707 × 0.5 = 0.707
        // along x and z. Without the absolute values opposite signs would cancel and the box would
        // be too small.
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row) ext[row] += std::abs(m[col][row]) * half[col];
        m_min = centre - ext;
        m_max = centre + ext;
    }
    min = m_min;
    max = m_max;
}

}  // namespace lt
