/*
 * Activates one object for the first collider tagged Player, then gives up the zone's own object.
 */
#include "game/events/TurnOnTutorial.h"

#include "runtime/physics/Collider.h"

namespace lt::game {

void TurnOnTutorial::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (TurnOnTut) TurnOnTut->setActive(true);
    // Reached even with TurnOnTut unset, so a player's entry uses the zone up either way.
    scene().destroy(gameObject());
}

void TurnOnTutorial::describe(Describe<TurnOnTutorial>& d) {
    d.doc("a one-shot zone: the player entering switches an object on and the zone destroys itself");
    d.field("TurnOnTut", &TurnOnTutorial::TurnOnTut, "what the zone switches on (null)");
}

}  // namespace lt::game
