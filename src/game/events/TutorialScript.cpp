/*
 * Deactivates an assigned panel on request, doing nothing when none is set; describe() exposes the
 * panel and the operation by name.
 */
#include "game/events/TutorialScript.h"

namespace lt::game {

void TutorialScript::HideThisPanel() {
    if (hidePanel) hidePanel->setActive(false);
}

void TutorialScript::describe(Describe<TutorialScript>& d) {
    d.doc("a panel's close control");
    d.field("hidePanel", &TutorialScript::hidePanel, "the panel HideThisPanel hides (null)");
    d.op("HideThisPanel", &TutorialScript::HideThisPanel);
}

}  // namespace lt::game
