#pragma once
// A held value: `direction` while held, 0 otherwise.
#include "runtime/scene/Describe.h"

namespace lt::game {

class MobileButtonHandler : public Component {
public:
    int direction = 0;      ///< level data: the value while held
    int buttonPressed = 0;

    void OnPointerDown() { buttonPressed = direction; }
    void OnPointerUp() { buttonPressed = 0; }

    static void describe(Describe<MobileButtonHandler>& d);
};

}  // namespace lt::game
