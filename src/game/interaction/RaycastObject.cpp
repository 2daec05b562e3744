/*
 * Casts one ray per update from the camera and stores the object it hits, which other components
 * then read through current().
 */
#include "game/interaction/RaycastObject.h"

#include "runtime/core/Engine.h"
#include "runtime/physics/Physics.h"

namespace lt::game {

void RaycastObject::update() {
    // Cleared first, so a miss, a missing camera or missing physics leaves null instead of the
    // previous frame's object.
    m_current = nullptr;
    Physics* physics = service<Physics>();
    if (!PlayerCamera || !physics) return;
    const Transform& cam = PlayerCamera->transform();
    RaycastHit hit;
    if (physics->raycast(cam.position(), cam.forward(), rayRange, rayCastLayer, hit)) m_current = hit.object;
}

void RaycastObject::describe(Describe<RaycastObject>& d) {
    d.doc("the view ray: keeps the object the player's camera looks at");
    d.field("PlayerCamera", &RaycastObject::PlayerCamera, "the player's view camera");
    d.field("rayRange", &RaycastObject::rayRange, "ray length, metres (0)");
    d.field("rayCastLayer", &RaycastObject::rayCastLayer, "layers the ray can hit");
}

}  // namespace lt::game
