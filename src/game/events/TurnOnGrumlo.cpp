/*
 * Swaps two level objects when a collider tagged Player enters, activating one and deactivating
 * the other; each reference is checked on its own, so a zone may set just one of them.
 */
#include "game/events/TurnOnGrumlo.h"

#include "runtime/physics/Collider.h"

namespace lt::game {

void TurnOnGrumlo::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (turnOnEnemy) turnOnEnemy->setActive(true);
    if (turnOffObject) turnOffObject->setActive(false);
}

void TurnOnGrumlo::describe(Describe<TurnOnGrumlo>& d) {
    d.doc("a zone that shows an enemy character and hides another object when the player enters");
    d.field("turnOnEnemy", &TurnOnGrumlo::turnOnEnemy, "the enemy character shown on entry (null)");
    d.field("turnOffObject", &TurnOnGrumlo::turnOffObject, "the object hidden on entry (null)");
}

}  // namespace lt::game
