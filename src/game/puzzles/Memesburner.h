#pragma once
// A component the cake collection's levels may carry: it has no fields and does nothing (its start
// and update steps are empty). Registered so that a level naming it loads.
#include "runtime/scene/Describe.h"

namespace lt::game {

class Memesburner : public Component {
public:
    static void describe(Describe<Memesburner>& d) { d.doc("no fields and no behaviour"); }
};

}  // namespace lt::game
