#include "game/puzzles/CompoundGate.h"

namespace lt::game {

void CompoundGate::describe(Describe<CompoundGate>& d) {
    d.doc("a compound gate and its key lock");
    d.field("needKey", &CompoundGate::needKey, "the gate needs the key first (false)");
}

}  // namespace lt::game
