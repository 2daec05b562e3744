#include "game/events/TutorialTrigger.h"

#include "runtime/physics/Collider.h"

namespace lt::game {

// Zones that share a panel are one lesson given in several places (the drawers of three houses, every
// hint zone): the first of them to show it disarms the others too, so the lesson comes once.
void TutorialTrigger::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player") || isUIOn) return;
    if (TutorialUI) TutorialUI->setActive(true);
    isUIOn = true;
    if (!TutorialUI) return;
    for (TutorialTrigger* zone : scene().findObjectsOfType<TutorialTrigger>())
        if (zone->TutorialUI.get() == TutorialUI.get()) zone->isUIOn = true;
}

void TutorialTrigger::TurnOff() {
    if (TutorialUI) TutorialUI->setActive(false);
}

void TutorialTrigger::describe(Describe<TutorialTrigger>& d) {
    d.doc("a tutorial zone: shows its panel on the player's first entry (into it or any zone with the same panel)");
    d.field("TutorialUI", &TutorialTrigger::TutorialUI, "the tutorial panel (null)");
    d.field("isUIOn", &TutorialTrigger::isUIOn, "the panel has been shown once (false)");
    d.op("TurnOff", &TutorialTrigger::TurnOff);
}

}  // namespace lt::game
