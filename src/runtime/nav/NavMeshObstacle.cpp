/*
 * Registers a door area with the NavService when it is enabled and takes it out again when it is
 * disabled.
 */
#include "runtime/nav/NavMeshObstacle.h"

#include "runtime/core/Engine.h"
#include "runtime/nav/NavService.h"

namespace lt {

void NavMeshObstacle::describe(Describe<NavMeshObstacle>& d) {
    d.doc("A door area: left out of the navmesh bake, it closes its box of the mesh while shown.");
    d.field("center", &NavMeshObstacle::center, "box centre in local space (0, 0, 0)");
    d.field("size", &NavMeshObstacle::size, "box size in local space, m (1, 1, 1)");
    d.field("carve", &NavMeshObstacle::carve,
            "true: opens and shuts in play; false: baked in as an ordinary static obstacle (true)");
}

void NavMeshObstacle::onEnable() {
    if (!carve) return;
    if (NavService* n = service<NavService>()) n->addObstacle(*this);
}

void NavMeshObstacle::onDisable() {
    // Not guarded by carve, which may have changed since onEnable; removal is therefore also asked
    // for obstacles that were never added.
    if (NavService* n = service<NavService>()) n->removeObstacle(*this);
}

}  // namespace lt
