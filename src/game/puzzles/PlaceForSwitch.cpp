/*
 * Feeds the plug's own details into the press step inherited from PowerTarget, which does the
 * fitting or the warning.
 */
#include "game/puzzles/PlaceForSwitch.h"

#include "game/puzzles/SwitchOnTrigger.h"
#include "game/state/InteractionManager.h"

namespace lt::game {

void PlaceForSwitch::update() {
    // With no interactionManager the item counts as not carried, so a press only announces
    // objective 3 again.
    press(interactionManager && interactionManager->plug, plugGameobj.get(), 3, &SwitchOnTrigger::j);
}

void PlaceForSwitch::describe(Describe<PlaceForSwitch>& d) {
    d.doc("the power installation's socket: takes the plug (objective 3)");
    d.field("warning", &PlaceForSwitch::warning, "shown when the player has no plug");
    d.field("plugGameobj", &PlaceForSwitch::plugGameobj, "the plug shown fitted, inactive until fitted");
    d.field("destroyGameObj", &PlaceForSwitch::destroyGameObj, "the carried plug, destroyed when fitted");
}

}  // namespace lt::game
