#pragma once
// The gadget inventory on the screen canvas: four slots (grow light, shrink light, portal door, height
// scaler) that become usable when the player collects the gadget in view, a use button showing the
// selected gadget, and the panel's open/close animation. Its in-use flags are its own: the gadgets'
// effects in the world follow the item flags and the collect button instead.
#include <array>
#include <memory>
#include <vector>

#include "runtime/anim/Animator.h"
#include "runtime/ui/Controls.h"
#include "runtime/ui/Graphic.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class RaycastObject;
class UIShootHandler;

class Inventory : public Component {
public:
    static constexpr int kNoGadget = 5;

    std::vector<Ref<GameObject>> items;  ///< the gadgets collected so far, in order (a gadget collected twice twice)
    // Level data.
    std::shared_ptr<Sprite> bigLight, smallLight, anywhereDoor, heightScalar;  ///< the four gadgets' pictures
    std::array<Ref<Button>, 4> gadgets;         ///< the slot buttons (their Image shows the gadget)
    std::array<Ref<GameObject>, 4> gadgetsObj;  ///< placeholders shown in the slots before collection
    Ref<Image> sGadgetBtn;                      ///< the use button's picture
    Ref<Animator> InventoryOpen;                ///< the panel; parameter "isInventoryOpen"
    // In-use flags, by gadget number 0 to 3.
    bool isBigLight = false, isSmallLight = false, isAnyWhereDoor = false, isSizeScale = false;
    int gadgetNo = kNoGadget;  ///< the selected gadget 0 to 3, or 5 for none
    bool hideCollected = false;  ///< level data: a collected gadget leaves the world for the Bag (dropped first if carried)

    // Looked up at start.
    Ref<RaycastObject> ray;
    Ref<UIShootHandler> Uishoot;

    void start() override;
    void update() override { GadgetButtonPressed(); }

    /// Marks the selected gadget in use while the use button is held, and not in use otherwise.
    void GadgetButtonPressed();
    /// Selects gadget i (0 to 3) and shows its picture on the use button; other numbers do nothing.
    void GadgetButton(int i);
    // Collect the gadget in view into its slot, when the view ray's object carries the gadget's tag.
    void BigLight();
    void SmallLight();
    void AnywhereDoor();
    void HeightScalar();
    void OpenInv();
    void CloseInv();

    static void describe(Describe<Inventory>& d);

    /// Whether a gadget tagged `tag` has been collected.
    bool holds(const char* tag) const;

private:
    bool* inUseFlag(int gadget);
    const std::shared_ptr<Sprite>& spriteOf(int gadget) const;
    void collect(const char* tag, int slot, const std::shared_ptr<Sprite>& sprite);
};

}  // namespace lt::game
