#include "game/events/TutorialTrigger.h"

#include "runtime/physics/Collider.h"

namespace lt::game {

void TutorialTrigger::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player") || isUIOn) return;
    if (TutorialUI) TutorialUI->setActive(true);
    isUIOn = true;
}

void TutorialTrigger::TurnOff() {
    if (TutorialUI) TutorialUI->setActive(false);
}

void TutorialTrigger::describe(Describe<TutorialTrigger>& d) {
    d.doc("a tutorial zone: shows its panel on the player's first entry");
    d.field("TutorialUI", &TutorialTrigger::TutorialUI, "the tutorial panel (null)");
    d.field("isUIOn", &TutorialTrigger::isUIOn, "the panel has been shown once (false)");
    d.op("TurnOff", &TutorialTrigger::TurnOff);
}

}  // namespace lt::game
