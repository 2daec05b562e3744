#include "game/interaction/CollectButton.h"

#include "game/interaction/RaycastObject.h"
#include "runtime/ui/Controls.h"

namespace lt::game {

void CollectButton::start() {
    if (GameObject* p = scene().findWithTag("Player")) ray = p->getComponent<RaycastObject>();
}

namespace {
// What the collect button works on. Most of it is tagged "Interactable"; the keypad locker, the
// gadgets and the things the lights resize are known by their own tags, and a player whose first
// press of the level is at one of them (the locker right after a continued save) found the button
// greyed and dead.
bool collectWorksOn(const GameObject& o) {
    for (const char* tag : {"Interactable", "Locker", "SmallLight", "BigLight", "AnywhereDoor", "HeightScalar", "Scalable"})
        if (o.compareTag(tag)) return true;
    return false;
}
}  // namespace

// Nothing switches the button off again: once usable it stays usable for the level.
void CollectButton::update() {
    GameObject* seen = ray ? ray->current() : nullptr;
    if (!seen || !collectWorksOn(*seen)) return;
    if (auto* button = getComponent<Button>()) button->interactable = true;
}

void CollectButton::describe(Describe<CollectButton>& d) {
    d.doc("the collect button: pressed flag from pointer-down to pointer-up");
    d.field("isCollectBtnPressed", &CollectButton::isCollectBtnPressed, "pressed (false)");
    d.op("OnPointerDown", &CollectButton::OnPointerDown);
    d.op("OnPointerUp", &CollectButton::OnPointerUp);
}

}  // namespace lt::game
