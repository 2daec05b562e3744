#pragma once
// A gate of the compound. Its lock: while `needKey` is set the gate waits for the key; restoring the
// box milestone lifts the lock of two gates.
#include "runtime/scene/Describe.h"

namespace lt::game {

class CompoundGate : public Component {
public:
    bool needKey = false;  ///< the gate needs the key first

    static void describe(Describe<CompoundGate>& d);
};

}  // namespace lt::game
