/*
 * Overwrites the walking speed of a tagged object on entry, so among several zones the last one
 * entered decides.
 */
#include "game/player/playerSpeedCtr.h"

#include "game/player/PlayerMovementMobile.h"
#include "runtime/physics/Collider.h"

namespace lt::game {

void playerSpeedCtr::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    // A tagged object without PlayerMovementMobile is left as it is.
    if (auto* movement = other.gameObject().getComponent<PlayerMovementMobile>()) movement->speed = playerSpeed;
}

void playerSpeedCtr::describe(Describe<playerSpeedCtr>& d) {
    d.doc("a zone that sets the walking speed of the player entering it");
    d.field("playerSpeed", &playerSpeedCtr::playerSpeed, "walking speed set on entry (0)");
}

}  // namespace lt::game
