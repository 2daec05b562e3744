#pragma once
// Latches of the interact and inventory buttons; whoever acts on a latch clears it. The interact latch
// is for the drawer in view: a press that no drawer takes in its own frame or the next is forgotten,
// so that it does not open a drawer looked at later by itself.
#include <cstdint>

#include "runtime/scene/Describe.h"

namespace lt::game {

class CheckButtonPress : public Component {
public:
    bool isInteract = false;   ///< set by Interact, cleared by the drawer that acts on it or a frame later
    bool isInventory = false;  ///< set by InventoryBtn, never cleared

    void Interact();
    void InventoryBtn() { isInventory = true; }
    void update() override;

    static void describe(Describe<CheckButtonPress>& d);

private:
    int64_t m_interactFrame = 0;  // the frame of the latest Interact
};

}  // namespace lt::game
