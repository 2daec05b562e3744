#pragma once
// A marker that levels may carry on a draggable body: no fields, no behaviour.
#include "runtime/scene/Describe.h"

namespace lt::game {

class BodyDrag : public Component {
public:
    static void describe(Describe<BodyDrag>& d) { d.doc("a marker of a draggable body; no behaviour"); }
};

}  // namespace lt::game
