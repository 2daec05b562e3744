#include "game/gadgets/Inventory.h"

#include "game/interaction/ObjectHold.h"
#include "game/interaction/RaycastObject.h"
#include "game/player/UIShootHandler.h"

namespace lt::game {

void Inventory::start() {
    ray = scene().findObjectOfType<RaycastObject>();
    Uishoot = scene().findObjectOfType<UIShootHandler>();
    gadgetNo = kNoGadget;
    for (auto& b : gadgets)
        if (b) b->interactable = false;
}

bool* Inventory::inUseFlag(int gadget) {
    switch (gadget) {
        case 0: return &isBigLight;
        case 1: return &isSmallLight;
        case 2: return &isAnyWhereDoor;
        case 3: return &isSizeScale;
        default: return nullptr;
    }
}

const std::shared_ptr<Sprite>& Inventory::spriteOf(int gadget) const {
    switch (gadget) {
        case 0: return bigLight;
        case 1: return smallLight;
        case 2: return anywhereDoor;
        default: return heightScalar;
    }
}

// Only the selected gadget's flag is written, so one selected away from while the button is held
// keeps its flag until it is selected again with the button up.
void Inventory::GadgetButtonPressed() {
    bool* flag = inUseFlag(gadgetNo);
    if (!flag) return;
    *flag = Uishoot && Uishoot->isPressed;
}

void Inventory::GadgetButton(int i) {
    if (!inUseFlag(i)) return;
    gadgetNo = i;
    if (sGadgetBtn) sGadgetBtn->sprite = spriteOf(i);
}

void Inventory::collect(const char* tag, int slot, const std::shared_ptr<Sprite>& sprite) {
    GameObject* seen = ray ? ray->current() : nullptr;
    if (!seen || !seen->compareTag(tag)) return;
    items.emplace_back(seen);
    if (Button* b = gadgets[slot].get()) {
        b->interactable = true;
        if (auto* picture = b->getComponent<Image>()) picture->sprite = sprite;
    }
    if (GameObject* placeholder = gadgetsObj[slot].get()) placeholder->setActive(false);
    if (hideCollected) {
        // In the Bag now: a gadget carried in the hand is let go of first, so that no item flag stays
        // set for an object that has left the world.
        if (auto* hold = scene().findObjectOfType<ObjectHold>(); hold && hold->isObjPicked && hold->pickObj.get() == seen) hold->Drop();
        seen->setActive(false);
    }
}

bool Inventory::holds(const char* tag) const {
    for (const auto& item : items)
        if (item && item->compareTag(tag)) return true;
    return false;
}

// The grow and shrink lights fill each other's slot numbers: the grow light goes to slot 1, the
// shrink light to slot 0, while their gadget numbers are 0 and 1.
void Inventory::BigLight() { collect("BigLight", 1, bigLight); }
void Inventory::SmallLight() { collect("SmallLight", 0, smallLight); }
void Inventory::AnywhereDoor() { collect("AnywhereDoor", 2, anywhereDoor); }
void Inventory::HeightScalar() { collect("HeightScalar", 3, heightScalar); }

void Inventory::OpenInv() {
    if (InventoryOpen) InventoryOpen->SetBool("isInventoryOpen", true);
}

void Inventory::CloseInv() {
    if (InventoryOpen) InventoryOpen->SetBool("isInventoryOpen", false);
}

void Inventory::describe(Describe<Inventory>& d) {
    d.doc("the gadget inventory: slots filled by collecting the gadget in view, selection, in-use flags, open/close");
    d.field("bigLight", &Inventory::bigLight, "grow light picture (none)");
    d.field("smallLight", &Inventory::smallLight, "shrink light picture (none)");
    d.field("anywhereDoor", &Inventory::anywhereDoor, "portal door picture (none)");
    d.field("heightScalar", &Inventory::heightScalar, "height scaler picture (none)");
    d.field("gadgets", &Inventory::gadgets, "the four slot buttons; slot 0 shrink light, 1 grow light, 2 portal door, 3 height scaler");
    d.field("gadgetsObj", &Inventory::gadgetsObj, "the four slot placeholders, hidden on collection");
    d.field("sGadgetBtn", &Inventory::sGadgetBtn, "the use button's Image, showing the selected gadget");
    d.field("InventoryOpen", &Inventory::InventoryOpen, "the panel's Animator with the parameter \"isInventoryOpen\"");
    d.field("gadgetNo", &Inventory::gadgetNo, "selected gadget: 0 grow, 1 shrink, 2 portal door, 3 height scaler, 5 none (5)");
    d.field("hideCollected", &Inventory::hideCollected, "a collected gadget leaves the world for the Bag (false: it stays where it lay)");
    d.field("isBigLight", &Inventory::isBigLight, "grow light in use (false)");
    d.field("isSmallLight", &Inventory::isSmallLight, "shrink light in use (false)");
    d.field("isAnyWhereDoor", &Inventory::isAnyWhereDoor, "portal door in use (false)");
    d.field("isSizeScale", &Inventory::isSizeScale, "height scaler in use (false)");
    d.op("GadgetButtonPressed", &Inventory::GadgetButtonPressed);
    d.op("GadgetButton", &Inventory::GadgetButton);
    d.op("BigLight", &Inventory::BigLight).op("SmallLight", &Inventory::SmallLight);
    d.op("AnywhereDoor", &Inventory::AnywhereDoor).op("HeightScalar", &Inventory::HeightScalar);
    d.op("OpenInv", &Inventory::OpenInv).op("CloseInv", &Inventory::CloseInv);
}

}  // namespace lt::game
