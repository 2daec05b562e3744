#include "game/state/ProgressKeys.h"

#include "runtime/core/Engine.h"
#include "runtime/store/Store.h"

namespace lt::game::keys {

std::string cakeKey(int k) { return "D" + std::to_string(k); }

bool isNoSaveMode(const std::string& mode) { return mode == "Medium" || mode == "Hard"; }

}  // namespace lt::game::keys

namespace lt::game {

Store& progressStore(const Component& c) { return *c.service<Store>(); }

void writeMilestone(Store& store, const char* milestoneKey, int cakeCount) {
    store.setInt(milestoneKey, 1);
    store.setInt(keys::kSavePlayerPos, 1);
    store.setInt(keys::kSavePlayerScale, 1);
    store.setInt(keys::kYorbNoM, cakeCount);
    store.setInt(keys::kSaveYorbcake, 1);
}

}  // namespace lt::game
