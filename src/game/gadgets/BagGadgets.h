#pragma once
// The gadgets of the Bag at work. The gadget chosen in the gadget inventory acts through the use
// button once it has been collected: the shrink light and the grow light while the button is held
// (beam from the player's view, the scaling sound, the "Scalable" object in view shrinking or growing
// back, with the settings of the collected light), the portal door on a press (the level's placer puts
// its doors down), the height scaler on a press (the player grows tall, or back to their own size, with
// their feet kept on the ground and only where there is room overhead).
#include "runtime/scene/Describe.h"

namespace lt::game {

class AllAudioManager;
class AnyWhereDoor;
class Inventory;
class RaycastObject;
class UIShootHandler;

class BagGadgets : public Component {
public:
    // Level data.
    Ref<GameObject> beam;         ///< shown from the player's view while a light is in use (none: no beam)
    Ref<GameObject> player;       ///< the player, whom the height scaler makes tall
    Ref<AnyWhereDoor> portalDoor; ///< the placer of the portal doors
    float tallScale = 2.2f;       ///< the player's scale while the height scaler is on
    float heightTime = 0.08f;     ///< share of the way to the height scaler's goal covered per frame, 0..1
    float growTime = 0.1f;        ///< the grow light's share per frame, when the collected one has none

    // Looked up at start.
    Ref<Inventory> inventory;
    Ref<UIShootHandler> useButton;
    Ref<RaycastObject> ray;
    Ref<AllAudioManager> allAudioManager;
    bool isTall = false;          ///< the height scaler's goal is tallScale (else the player's own size)

    void start() override;
    void update() override;

    static void describe(Describe<BagGadgets>& d);

private:
    void lights(int gadget, bool held);
    void heightStep();
    bool roomOverhead(float scale) const;
    bool m_wasHeld = false;
    bool m_lightOn = false;
    bool m_sizing = false;  // the height scaler is on its way to its goal
};

}  // namespace lt::game
