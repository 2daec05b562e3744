/*
 * Gives a single hint when the collect button is pressed while the ray rests on this object and
 * smallLight is not set. start() looks up the four partners, and update() checks them every frame
 * until the message has been given.
 */
#include "game/state/WarningTextForBox.h"

#include "game/interaction/CollectButton.h"
#include "game/interaction/RaycastObject.h"
#include "game/state/InteractionManager.h"
#include "game/state/ObjectiveManager.h"

namespace lt::game {

void WarningTextForBox::start() {
    objectiveManager = scene().findObjectOfType<ObjectiveManager>();
    collectButton = scene().findObjectOfType<CollectButton>();
    ray = scene().findObjectOfType<RaycastObject>();
    interactionManager = scene().findObjectOfType<InteractionManager>();
}

void WarningTextForBox::update() {
    if (isObjectiveAdded || !collectButton || !collectButton->isCollectBtnPressed) return;
    if (!ray || ray->current() != &gameObject()) return;
    // A missing InteractionManager counts as smallLight being set: no message, and the flag stays
    // false for a later press.
    if (!interactionManager || interactionManager->smallLight) return;
    if (objectiveManager) objectiveManager->ObjectiveText("Find small light to make object small", 1);
    isObjectiveAdded = true;
}

void WarningTextForBox::describe(Describe<WarningTextForBox>& d) {
    d.doc("a once-per-level message when the collect button is pressed at this object without the shrink light");
    d.field("isObjectiveAdded", &WarningTextForBox::isObjectiveAdded, "the message has been given (false)");
}

}  // namespace lt::game
