#pragma once
// Carries a reference to the warning line; no behaviour.
#include "runtime/scene/Describe.h"

namespace lt::game {

class puzzleText : public Component {
public:
    Ref<GameObject> warningText;

    static void describe(Describe<puzzleText>& d);
};

}  // namespace lt::game
