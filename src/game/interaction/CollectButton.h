#pragma once
// The on-screen collect button: pressed from pointer-down to pointer-up, so every reader that polls
// it in its update step acts in each frame of a press. It becomes usable once the player has looked
// at something it works on: "Interactable", or the locker, a gadget or a thing the lights resize.
#include "runtime/scene/Describe.h"

namespace lt::game {

class RaycastObject;

class CollectButton : public Component {
public:
    bool isCollectBtnPressed = false;  ///< true between pointer-down and pointer-up
    Ref<RaycastObject> ray;            ///< the view ray on the object tagged "Player", looked up at start

    void start() override;
    void update() override;
    void OnPointerDown() { isCollectBtnPressed = true; }
    void OnPointerUp() { isCollectBtnPressed = false; }

    static void describe(Describe<CollectButton>& d);
};

}  // namespace lt::game
