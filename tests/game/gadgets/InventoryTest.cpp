// The gadget inventory through the real UI: slots filled by collecting the gadget in view, selection
// by the slot buttons, the in-use flags from the use button, and the panel's animation.
#include "game/gadgets/Inventory.h"
#include "game/player/UIShootHandler.h"
#include "GadgetBench.h"
#include "runtime/input/Input.h"

using namespace lt;
using namespace lt::game;
using namespace lt::test;

namespace {

// These tests build an inventory canvas as level data, then work it with simulated fingers on its
// buttons or with direct calls on the Inventory. Collecting acts on whatever the player's view ray
// hits, so a single box ahead of the player is retagged to stand for each gadget in turn. Two
// numberings must be kept apart: slots are unlocked in the order small light, big light, door,
// height, while the slot buttons and in-use flags count the big light as 0 and the small light as
// 1. Selecting sets the gadget number and the use button's picture, and holding the use button
// raises the flag of that number.
Json call(const std::string& id, const std::string& type, const std::string& op, Json arg = nullptr) {
    Json b = {{"target", "#" + id}, {"component", type}, {"call", op}};
    // A null argument is left out of the binding altogether. The number 0 is not null, so the
    // first slot's button still passes its 0.
    if (!arg.is_null()) b["arg"] = arg;
    return b;
}

Json rect() { return component("RectTransform", {{"sizeDelta", {100, 100}}}); }

/// The canvas: slot buttons "slot0".."slot3" (each selecting the gadget of its own number), their
/// placeholders "ph0".."ph3", the held use button "use" with its picture, and the panel "panel".
Json inventoryCanvas() {
    Json children = Json::array();
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        // The slots stand at x = -600, -400, -200 and 0. With buttons 100 wide that leaves gaps,
        // so a tap hits one slot only.
        children.push_back(object("slot" + n, {rect(), component("Image"), component("Button", {{"onClick", {call("inv", "Inventory", "GadgetButton", i)}}})},
                                  {{"position", at(-600.0f + 200.0f * i, 0, 0)}}));
        children.push_back(object("ph" + n));
    }
    // Press and release are bound separately instead of as a click, which lets a test hold the
    // button and look at the flags in between.
    children.push_back(object("use", {rect(), component("Image"),
                                      component("Button", {{"onPointerDown", {call("use", "UIShootHandler", "OnPointerDown")}},
                                                           {"onPointerUp", {call("use", "UIShootHandler", "OnPointerUp")}}}),
                                      component("UIShootHandler")},
                              {{"position", at(400, 0, 0)}}));
    children.push_back(object("panel", {component("Animator", {{"parameters", {"isInventoryOpen"}}})}));
    // The two lists pair up by index: filling slot n also hides placeholder n.
    Json inv = component("Inventory", {{"gadgets", {"#slot0", "#slot1", "#slot2", "#slot3"}},
                                       {"gadgetsObj", {"#ph0", "#ph1", "#ph2", "#ph3"}},
                                       {"sGadgetBtn", ref("use", "Image")},
                                       {"InventoryOpen", ref("panel", "Animator")}});
    return object("inv", {component("Canvas"), inv}, {{"children", children}});
}

struct InventoryPanel : GadgetBench {
    Inventory* inv = nullptr;
    void SetUp() override {
        load({inventoryCanvas(), seenBox("gadget", "SmallLight", at(0, 1, 3))});
        inv = w.get<Inventory>("inv");
        // The sprites have no picture data. Their paths serve as labels by which the tests tell
        // which one was put on a button.
        inv->bigLight = std::make_shared<Sprite>(Sprite{nullptr, "big"});
        inv->smallLight = std::make_shared<Sprite>(Sprite{nullptr, "small"});
        inv->anywhereDoor = std::make_shared<Sprite>(Sprite{nullptr, "door"});
        inv->heightScalar = std::make_shared<Sprite>(Sprite{nullptr, "height"});
    }
    // The returned finger number must be handed to up() to end the press. A negative number means
    // the press failed, and the error text says why.
    int down(const char* id) {
        std::string error;
        const int finger = w.engine().service<Input>()->controlDriver()->press(*w.obj(id), error);
        EXPECT_GE(finger, 0) << error;
        w.step();
        return finger;
    }
    // The release is only queued, so it takes the following step to act.
    void up(int finger) {
        w.engine().service<Input>()->queueFingerUp(finger);
        w.step();
    }
    // Press and release fall in different frames, since each helper runs its own step.
    void tap(const char* id) { up(down(id)); }
    // The order here follows the gadget numbers 0 to 3, not the order of the slots.
    std::array<bool, 4> flags() const { return {inv->isBigLight, inv->isSmallLight, inv->isAnyWhereDoor, inv->isSizeScale}; }
};

using Flags = std::array<bool, 4>;

}  // namespace

TEST_F(InventoryPanel, StartsWithNothingSelectedAndEverySlotLocked) {
    // 5 lies outside the gadget numbers 0 to 3, so it stands for no selection.
    EXPECT_EQ(inv->gadgetNo, 5);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(w.get<Button>("slot" + std::to_string(i))->interactable) << i;
    // The level data does not set this field, so the link to the use button's handler has to be
    // made at run time.
    EXPECT_EQ(w.get<UIShootHandler>("use"), inv->Uishoot.get());
    EXPECT_EQ(seen(), w.obj("gadget"));
}

TEST_F(InventoryPanel, CollectingFillsTheSlotOfTheTagInViewAndOnlyThat) {
    struct Case {
        const char* tag;
        void (*collect)(Inventory&);
        void (*other)(Inventory&);  // an operation of another tag: does nothing
        int slot;
        const char* sprite;
    };
    // The cases run in slot order, so each slot is still locked when its turn comes.
    const Case cases[] = {
        {"SmallLight", [](Inventory& i) { i.SmallLight(); }, [](Inventory& i) { i.BigLight(); }, 0, "small"},
        {"BigLight", [](Inventory& i) { i.BigLight(); }, [](Inventory& i) { i.SmallLight(); }, 1, "big"},
        {"AnywhereDoor", [](Inventory& i) { i.AnywhereDoor(); }, [](Inventory& i) { i.HeightScalar(); }, 2, "door"},
        {"HeightScalar", [](Inventory& i) { i.HeightScalar(); }, [](Inventory& i) { i.AnywhereDoor(); }, 3, "height"},
    };
    size_t collected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        w.obj("gadget")->setTag(c.tag);
        const std::string n = std::to_string(c.slot);
        // The wrong operation comes first, while the slot is untouched, so that any effect it had
        // would show.
        c.other(*inv);
        EXPECT_EQ(inv->items.size(), collected);
        EXPECT_FALSE(w.get<Button>("slot" + n)->interactable);
        EXPECT_TRUE(w.obj("ph" + n)->activeSelf());

        c.collect(*inv);
        // The count rises before the comparison, giving 1 to 4. The assertion also protects the
        // back() call below from an empty list.
        ASSERT_EQ(inv->items.size(), ++collected);
        EXPECT_EQ(inv->items.back().get(), w.obj("gadget"));
        EXPECT_TRUE(w.get<Button>("slot" + n)->interactable);
        ASSERT_TRUE(w.get<Image>("slot" + n)->sprite);
        EXPECT_EQ(w.get<Image>("slot" + n)->sprite->path, c.sprite);
        EXPECT_FALSE(w.obj("ph" + n)->activeSelf());
    }
    // Collecting does not take the gadget away or select it; collecting again lists it again.
    EXPECT_TRUE(w.obj("gadget")->activeSelf());
    EXPECT_EQ(inv->gadgetNo, 5);
    // The box still carries the last case's tag, so this adds the same object a second time, as
    // entry 5.
    inv->HeightScalar();
    EXPECT_EQ(inv->items.size(), 5u);
}

TEST_F(InventoryPanel, CollectingWithNothingInViewDoesNothing) {
    // Half a turn puts the box behind the player, and the step lets the view ray notice. The tag
    // would still match, so only the missing view can stop the collecting.
    w.obj("player")->transform().setLocalEulerAngles({0, 180, 0});
    w.step();
    ASSERT_EQ(seen(), nullptr);
    inv->SmallLight();
    EXPECT_TRUE(inv->items.empty());
    EXPECT_TRUE(w.obj("ph0")->activeSelf());
}

TEST_F(InventoryPanel, TheUseButtonMarksOnlyTheGadgetSelectedInThatFrame) {
    // Held before anything is selected: no flag changes.
    int f = down("use");
    EXPECT_EQ(flags(), (Flags{false, false, false, false}));
    up(f);

    inv->SmallLight();  // the shrink light in view unlocks slot 0…
    w.obj("gadget")->setTag("BigLight");
    inv->BigLight();    // …and the grow light slot 1
    // The third gadget is collected only to unlock slot 2, which is tapped further down.
    w.obj("gadget")->setTag("AnywhereDoor");
    inv->AnywhereDoor();

    // The slot buttons pass their gadget number: the shrink light is gadget 1 on slot 1's button.
    tap("slot1");
    EXPECT_EQ(inv->gadgetNo, 1);
    EXPECT_EQ(w.get<Image>("use")->sprite->path, "small");
    f = down("use");
    EXPECT_EQ(flags(), (Flags{false, true, false, false}));
    up(f);
    EXPECT_EQ(flags(), (Flags{false, false, false, false}));

    // Selecting another gadget while holding leaves the first one's flag set.
    tap("slot0");
    // One finger holds the use button for gadget 0 while another taps slot 2. The release then
    // applies to the number selected by that time, 2, so flag 0 is never cleared.
    f = down("use");
    tap("slot2");
    up(f);
    EXPECT_EQ(inv->gadgetNo, 2);
    EXPECT_EQ(flags(), (Flags{true, false, false, false}));
}

TEST_F(InventoryPanel, GadgetNumbersOutsideZeroToThreeChangeNothing) {
    // Selecting 3 first gives a known state that differs from the starting 5, so a 5 that got
    // through would be noticed. The direct call also works although slot 3 is still locked.
    inv->GadgetButton(3);
    for (int bad : {4, -1, 5}) {
        inv->GadgetButton(bad);
        EXPECT_EQ(inv->gadgetNo, 3) << bad;
        EXPECT_EQ(w.get<Image>("use")->sprite->path, "height") << bad;
    }
}

TEST_F(InventoryPanel, OpenAndCloseDriveThePanelsParameter) {
    auto* panel = w.get<Animator>("panel");
    inv->OpenInv();
    EXPECT_TRUE(panel->GetBool("isInventoryOpen"));
    // Closing after opening makes false a real change and not just the parameter's starting value.
    inv->CloseInv();
    EXPECT_FALSE(panel->GetBool("isInventoryOpen"));
}
