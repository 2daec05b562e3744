#pragma once
// An empty component that levels may carry: its steps do nothing.
#include "runtime/scene/Describe.h"

namespace lt::game {

class AutoSaveOne : public Component {
public:
    static void describe(Describe<AutoSaveOne>& d);
};

}  // namespace lt::game
