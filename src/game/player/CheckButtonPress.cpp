#include "game/player/CheckButtonPress.h"

#include "runtime/core/Time.h"

namespace lt::game {

void CheckButtonPress::Interact() {
    isInteract = true;
    m_interactFrame = time().frameCount;
}

// A drawer in view acts on the latch in the frame of the press or the next (update order is not
// fixed); later it has gone.
void CheckButtonPress::update() {
    if (isInteract && time().frameCount > m_interactFrame + 1) isInteract = false;
}

void CheckButtonPress::describe(Describe<CheckButtonPress>& d) {
    d.doc("latches of the interact and inventory buttons; an interact press that no drawer takes at once is forgotten");
    d.op("Interact", &CheckButtonPress::Interact);
    d.op("InventoryBtn", &CheckButtonPress::InventoryBtn);
}

}  // namespace lt::game
