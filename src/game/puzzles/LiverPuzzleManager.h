#pragma once
// A marker that levels may carry on the lever puzzle: no fields, no behaviour.
#include "runtime/scene/Describe.h"

namespace lt::game {

class LiverPuzzleManager : public Component {
public:
    static void describe(Describe<LiverPuzzleManager>& d) { d.doc("a marker of the lever puzzle; no behaviour"); }
};

}  // namespace lt::game
