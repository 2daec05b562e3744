/*
 * Keeps the pressed state between the pointer-down and pointer-up operations that describe
 * exposes; only the down half writes to the log.
 */
#include "game/player/UIShootHandler.h"

#include "runtime/core/Log.h"

namespace lt::game {

void UIShootHandler::OnPointerDown() {
    isPressed = true;
    Log::info("isPressed");
}

void UIShootHandler::describe(Describe<UIShootHandler>& d) {
    d.doc("the use button: held flag");
    d.op("OnPointerDown", &UIShootHandler::OnPointerDown);
    d.op("OnPointerUp", &UIShootHandler::OnPointerUp);
}

}  // namespace lt::game
