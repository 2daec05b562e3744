#pragma once
// The use button: held flag, logged once per press.
#include "runtime/scene/Describe.h"

namespace lt::game {

class UIShootHandler : public Component {
public:
    bool isPressed = false;

    void OnPointerDown();
    void OnPointerUp() { isPressed = false; }

    static void describe(Describe<UIShootHandler>& d);
};

}  // namespace lt::game
