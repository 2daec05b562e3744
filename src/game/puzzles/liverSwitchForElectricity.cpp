/*
 * Supplies the inherited press() with what is particular to the lever: whether it is carried, the
 * object that shows it fitted, objective slot 4 and the SwitchOnTrigger mark it belongs to.
 */
#include "game/puzzles/liverSwitchForElectricity.h"

#include "game/puzzles/SwitchOnTrigger.h"
#include "game/state/InteractionManager.h"

namespace lt::game {

void liverSwitchForElectricity::update() {
    // A missing InteractionManager counts as no lever carried.
    press(interactionManager && interactionManager->switchLiver, liverGame.get(), 4, &SwitchOnTrigger::i);
}

void liverSwitchForElectricity::describe(Describe<liverSwitchForElectricity>& d) {
    d.doc("the power installation's switch box: takes the switch lever (objective 4)");
    d.field("liverGame", &liverSwitchForElectricity::liverGame, "the lever shown fitted, inactive until fitted");
    d.field("destroyGameObj", &liverSwitchForElectricity::destroyGameObj, "the carried lever, destroyed when fitted");
    d.field("warning", &liverSwitchForElectricity::warning, "shown when the player has no lever");
    d.field("electricityOn", &liverSwitchForElectricity::electricityOn, "not used by the logic");
}

}  // namespace lt::game
