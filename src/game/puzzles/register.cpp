#include "game/puzzles/CollectMemesManager.h"
#include "game/puzzles/CompoundGate.h"
#include "game/register.h"
#include "runtime/scene/TypeRegistry.h"

namespace lt::game {

void registerPuzzleTypes() {
    auto& r = TypeRegistry::global();
    r.add<CollectMemesManager>("CollectMemesManager");
    r.add<CompoundGate>("CompoundGate");
}

}  // namespace lt::game
