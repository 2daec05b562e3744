/*
 * Pressed stays true from OnPointerDown until OnPointerUp; nothing is called on a change, so
 * readers poll it.
 */
#pragma once
// A held flag.
#include "runtime/scene/Describe.h"

namespace lt::game {

class JoyButton : public Component {
public:
    bool Pressed = false;

    void OnPointerDown() { Pressed = true; }
    void OnPointerUp() { Pressed = false; }

    static void describe(Describe<JoyButton>& d);
};

}  // namespace lt::game
