#include "game/player/CheckButtonPress.h"

namespace lt::game {

void CheckButtonPress::describe(Describe<CheckButtonPress>& d) {
    d.doc("latches of the interact and inventory buttons");
    d.op("Interact", &CheckButtonPress::Interact);
    d.op("InventoryBtn", &CheckButtonPress::InventoryBtn);
}

}  // namespace lt::game
