#pragma once
// A door area: a gate, door or wall that opens or goes away during play. Its object (with its
// children) is left out of the static navmesh bake; while the object is active and the component
// enabled it cuts a box out of the navmesh, and when it is hidden (opened, broken) the patch is
// walkable again. Changes reach the mesh in the navigation service's next advance hook.
#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/scene/Describe.h"

namespace lt {

class NavMeshObstacle : public Component {
public:
    Vec3 center{0};      ///< box centre in the object's local space (0, 0, 0)
    Vec3 size{1};        ///< box size in the object's local space, scaled with it, m (1, 1, 1)
    /// true: a door area as above. false: an ordinary static obstacle, baked into the mesh like any
    /// other collider and never changed in play. Read when the component is switched on. (true)
    bool carve = true;

    static void describe(Describe<NavMeshObstacle>& d);

    void onEnable() override;
    void onDisable() override;

private:
    friend class NavService;
    unsigned m_obstacle = 0;  // the tile cache's obstacle while the patch is cut out
    uint32_t m_version = 0;   // the transform version the cut was made at
    Vec3 m_cutCenter{0};      // and the box it was made with
    Vec3 m_cutSize{0};
};

}  // namespace lt
