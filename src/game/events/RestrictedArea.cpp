/*
 * Switches one warning line as colliders tagged Player enter and leave, with both callbacks going
 * through show() so that the object's active state and its wording change together.
 */
#include "game/events/RestrictedArea.h"

#include "runtime/physics/Collider.h"
#include "runtime/ui/Graphic.h"

namespace lt::game {

void RestrictedArea::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("Player")) show(true);
}

void RestrictedArea::onTriggerExit(Collider& other) {
    if (other.gameObject().compareTag("Player")) show(false);
}

void RestrictedArea::show(bool inside) {
    if (!warning_Text) return;
    warning_Text->setActive(inside);
    // An object without a Text is still switched on and off; only the wording is skipped.
    if (auto* t = warning_Text->getComponent<Text>()) t->text = inside ? mString : "";
}

void RestrictedArea::describe(Describe<RestrictedArea>& d) {
    d.doc("a restricted area: shows its warning on the warning line while the player is inside");
    d.field("warning_Text", &RestrictedArea::warning_Text, "the warning line, an object with a Text (null)");
    d.field("mString", &RestrictedArea::mString, "the warning (\"\")");
}

}  // namespace lt::game
