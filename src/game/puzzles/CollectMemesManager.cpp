#include "game/puzzles/CollectMemesManager.h"

namespace lt::game {

void CollectMemesManager::describe(Describe<CollectMemesManager>& d) {
    d.doc("the cake counter and per-cake slots");
    d.field("memeNumber", &CollectMemesManager::memeNumber, "cakes collected (0)");
    d.field("YorbNoS", &CollectMemesManager::YorbNoS, "per-cake slots, at least 11 entries");
}

}  // namespace lt::game
