/*
 * Copies the followed point's world position every frame and leaves the rotation alone; without a
 * cameraPosition the object stays put.
 */
#include "game/player/MoveCamera.h"

namespace lt::game {

void MoveCamera::update() {
    if (cameraPosition) transform().setPosition(cameraPosition->transform().position());
}

void MoveCamera::describe(Describe<MoveCamera>& d) {
    d.doc("keeps a camera holder on a point of the body");
    d.field("cameraPosition", &MoveCamera::cameraPosition, "the point to follow");
}

}  // namespace lt::game
