#pragma once
// What the world devices share: "the collect button is held while the view ray rests on me", and the
// warning lines they show and clear (an object carrying a Text).
#include <string>

#include "game/interaction/CollectButton.h"
#include "game/interaction/RaycastObject.h"
#include "runtime/ui/Graphic.h"

namespace lt::game {

/// The view ray's current object is `self` and the collect button is held.
inline bool pressedOn(const Ref<RaycastObject>& ray, const Ref<CollectButton>& button, const GameObject& self) {
    return ray && ray->current() == &self && button && button->isCollectBtnPressed;
}

/// Sets the label of `line`'s Text (if it has one).
inline void setLineText(GameObject* line, const std::string& s) {
    if (!line) return;
    if (auto* t = line->getComponent<Text>()) t->text = s;
}

/// Activates `line` and shows `s` on it.
inline void showLine(GameObject* line, const std::string& s) {
    if (!line) return;
    line->setActive(true);
    setLineText(line, s);
}

/// Deactivates `line` and clears its label.
inline void hideLine(GameObject* line) {
    if (!line) return;
    line->setActive(false);
    setLineText(line, "");
}

}  // namespace lt::game
