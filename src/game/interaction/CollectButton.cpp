#include "game/interaction/CollectButton.h"

#include "game/interaction/RaycastObject.h"
#include "runtime/ui/Controls.h"

namespace lt::game {

void CollectButton::start() {
    if (GameObject* p = scene().findWithTag("Player")) ray = p->getComponent<RaycastObject>();
}

// Nothing switches the button off again: once usable it stays usable for the level.
void CollectButton::update() {
    GameObject* seen = ray ? ray->current() : nullptr;
    if (!seen || !seen->compareTag("Interactable")) return;
    if (auto* button = getComponent<Button>()) button->interactable = true;
}

void CollectButton::describe(Describe<CollectButton>& d) {
    d.doc("the collect button: pressed flag from pointer-down to pointer-up");
    d.field("isCollectBtnPressed", &CollectButton::isCollectBtnPressed, "pressed (false)");
    d.op("OnPointerDown", &CollectButton::OnPointerDown);
    d.op("OnPointerUp", &CollectButton::OnPointerUp);
}

}  // namespace lt::game
