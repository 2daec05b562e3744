#pragma once
// MeshRenderer: draws a mesh (a primitive or an OBJ model) with a material at its object's pose.
#include <memory>

#include "runtime/core/Component.h"
#include "runtime/render/Material.h"
#include "runtime/scene/Describe.h"
#include "runtime/scene/Mesh.h"

namespace lt {

class MeshRenderer : public Component {
public:
    std::shared_ptr<Mesh> mesh;                ///< "cube", "sphere", … or "models/x.obj"; null draws nothing
    std::shared_ptr<Material> sharedMaterial;  ///< level data "material"; may be shared by many renderers
    bool castShadows = true;                   ///< blocks the light of lights that cast shadows (true)

    static void describe(Describe<MeshRenderer>& d);
    void onEnable() override;
    void onDisable() override;

    /// This renderer's own material: on first use a copy of the shared one (or a white one), so that
    /// changing it (a ball's colour) changes no other object.
    Material& material();
    /// The material the renderer draws with (its own copy once made, else the shared one); may be null.
    const Material* drawMaterial() const;

    /// World-space bounds of the mesh, cached until the object moves or the mesh changes.
    void worldBounds(Vec3& min, Vec3& max) const;

private:
    friend class Graphics;
    std::shared_ptr<Material> m_own;
    std::shared_ptr<Material> m_ownFrom;  // the shared material m_own was copied from
    size_t m_slot = 0;                    // index in Graphics::renderers() while registered
    mutable uint32_t m_boundsVersion = 0;
    mutable const Mesh* m_boundsMesh = nullptr;
    mutable Vec3 m_min{0}, m_max{0};
};

}  // namespace lt
