/*
 * Refreshes canSeePlayer from an endless routine instead of a per-frame update. Each check narrows
 * down from overlap sphere to cone angle to ray, so the ray is cast only for a target already in
 * reach and inside the cone.
 */
#include "game/enemies/FieldOfView.h"

#include "game/enemies/Sight.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Physics.h"

namespace lt::game {

void FieldOfView::start() { startRoutine(FOVRoutine()); }

Routine FieldOfView::FOVRoutine() {
    for (;;) {
        // Waiting comes first, so canSeePlayer keeps its initial value until 0.2 seconds after
        // start.
        co_await seconds(0.2f);
        FieldOfViewCheck();
    }
}

void FieldOfView::FieldOfViewCheck() {
    auto* physics = service<Physics>();
    // Without physics the previous answer stands.
    if (!physics) return;
    const Vec3 eye = transform().position();
    const std::vector<Collider*> inReach = physics->overlapSphere(eye, radius, targetMask);
    if (inReach.empty()) {
        canSeePlayer = false;
        return;
    }
    // Only the first collider reported is judged, even if another one would be in view.
    const Vec3 target = inReach.front()->gameObject().transform().position();
    const Vec3 direction = sight::directionTo(eye, target);
    // With angle at 90, a target 44 degrees off the forward axis passes and one at 46 does not.
    if (!(sight::angleBetween(transform().forward(), direction) < angle / 2)) {
        canSeePlayer = false;
        return;
    }
    RaycastHit hit;
    // The ray stops at the target, so nothing behind it can count as an obstruction.
    canSeePlayer = !physics->raycast(eye, direction, glm::distance(eye, target), obstructionMask, hit);
}

void FieldOfView::describe(Describe<FieldOfView>& d) {
    d.doc("the chaser's cone of vision, tested five times a second from this object along its forward axis");
    d.field("radius", &FieldOfView::radius, "reach of the cone, metres (0)");
    d.field("angle", &FieldOfView::angle, "full opening angle, degrees (0)");
    d.field("targetMask", &FieldOfView::targetMask, "layers the player is looked for on");
    d.field("obstructionMask", &FieldOfView::obstructionMask, "layers that block the view");
    d.field("canSeePlayer", &FieldOfView::canSeePlayer, "last answer (false)");
}

}  // namespace lt::game
