#pragma once
// Latches of the interact and inventory buttons; whoever acts on a latch clears it.
#include "runtime/scene/Describe.h"

namespace lt::game {

class CheckButtonPress : public Component {
public:
    bool isInteract = false;   ///< set by Interact, cleared by the drawer that acts on it
    bool isInventory = false;  ///< set by InventoryBtn, never cleared

    void Interact() { isInteract = true; }
    void InventoryBtn() { isInventory = true; }

    static void describe(Describe<CheckButtonPress>& d);
};

}  // namespace lt::game
