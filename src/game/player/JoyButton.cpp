/*
 * Describes the press and release operations by name; the flag itself isn't listed.
 */
#include "game/player/JoyButton.h"

namespace lt::game {

void JoyButton::describe(Describe<JoyButton>& d) {
    d.doc("a held flag");
    d.op("OnPointerDown", &JoyButton::OnPointerDown);
    d.op("OnPointerUp", &JoyButton::OnPointerUp);
}

}  // namespace lt::game
