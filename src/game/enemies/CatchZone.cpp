#include "game/enemies/CatchZone.h"

#include "runtime/core/Log.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/Collider.h"

namespace lt::game {

void CatchZone::onTriggerEnter(Collider& other) {
    if (caught || !other.gameObject().compareTag("Player")) return;
    caught = true;
    if (auto* controller = other.gameObject().getComponent<CharacterController>()) controller->setEnabled(false);
    if (enemyBody) enemyBody->setActive(false);
    if (caughtObject) caughtObject->setActive(true);
    Log::info("Player caught by \"" + (enemyBody ? enemyBody->name() : gameObject().name()) + "\"");
    callAll(onCaught);
}

void CatchZone::describe(Describe<CatchZone>& d) {
    d.doc("an enemy's catch zone: the player entering it stops, the enemy's body hides and the catch object shows; once");
    d.field("caughtObject", &CatchZone::caughtObject, "shown at the catch: the sting and the caught screen (null)");
    d.field("enemyBody", &CatchZone::enemyBody, "the roaming enemy, hidden at the catch (null)");
    d.field("onCaught", &CatchZone::onCaught, "operations called at the catch, such as the patroller's CaughtPlayer");
    d.state("caught", &CatchZone::caught, "the player has been caught here");
}

}  // namespace lt::game
