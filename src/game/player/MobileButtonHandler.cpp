/*
 * Describes direction as a field and the two pointer operations by name; buttonPressed, which they
 * set and zero, isn't listed.
 */
#include "game/player/MobileButtonHandler.h"

namespace lt::game {

void MobileButtonHandler::describe(Describe<MobileButtonHandler>& d) {
    d.doc("a held value: direction while held, 0 otherwise");
    d.field("direction", &MobileButtonHandler::direction, "value while held (0)");
    d.op("OnPointerDown", &MobileButtonHandler::OnPointerDown);
    d.op("OnPointerUp", &MobileButtonHandler::OnPointerUp);
}

}  // namespace lt::game
