#pragma once
// Marks where the television stands in a level; it has no behaviour.
#include "runtime/scene/Describe.h"

namespace lt::game {

class tvStart : public Component {
public:
    static void describe(Describe<tvStart>& d) { d.doc("marks the television; no behaviour"); }
};

}  // namespace lt::game
