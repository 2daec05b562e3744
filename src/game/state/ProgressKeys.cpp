/*
 * Reads and writes one level's progress in the shared store under keys that carry the level's
 * prefix. A LevelProgress takes its store and prefix once, at construction, from the active scene
 * or from a given level name, so an object built before a scene change keeps addressing the
 * earlier level. Its getters and setters all pass through key(), and the bundle, cake and reset
 * writers are built on those setters.
 */
#include "game/state/ProgressKeys.h"

#include "runtime/core/Engine.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/store/Store.h"

namespace lt::game::keys {

std::string cakeKey(int k) { return "D" + std::to_string(k); }

bool isNoSaveMode(const std::string& mode) { return mode == "Medium" || mode == "Hard"; }

std::string levelPrefix(const std::string& levelName) { return levelName == kPlainKeysLevel ? std::string() : levelName + "/"; }

}  // namespace lt::game::keys

namespace lt::game {

Store& progressStore(const Component& c) { return *c.service<Store>(); }

namespace {
constexpr int kCakes = 10;

// Without a SceneManager the name is empty, which is not the town's name, so the prefix becomes
// "/" and the plain keys stay untouched.
std::string activeLevel(const Component& c) {
    const auto* scenes = c.service<SceneManager>();
    return scenes ? scenes->activeName() : std::string();
}
}  // namespace

LevelProgress::LevelProgress(const Component& c) : LevelProgress(progressStore(c), activeLevel(c)) {}

LevelProgress::LevelProgress(Store& store, const std::string& levelName) : m_store(store), m_prefix(keys::levelPrefix(levelName)) {}

int LevelProgress::getInt(std::string_view name, int def) const { return m_store.getInt(key(name), def); }

void LevelProgress::setInt(std::string_view name, int value) { m_store.setInt(key(name), value); }

float LevelProgress::getFloat(std::string_view name, float def) const { return m_store.getFloat(key(name), def); }

void LevelProgress::setFloat(std::string_view name, float value) { m_store.setFloat(key(name), value); }

// Slots count from 1 and entry 0 is skipped: an array of four entries fills "D1" to "D3" and
// writes 0 to "D4" through "D10".
void LevelProgress::writeCakeSlots(const std::vector<int>& cakeSlots) {
    for (int k = 1; k <= kCakes; ++k) {
        const auto at = static_cast<size_t>(k);
        setInt(keys::cakeKey(k), at < cakeSlots.size() ? cakeSlots[at] : 0);
    }
}

void LevelProgress::writeMilestone(const char* milestoneKey, int cakeCount, const std::vector<int>& cakeSlots) {
    setInt(milestoneKey, 1);
    setInt(keys::kSavePlayerPos, 1);
    setInt(keys::kSavePlayerScale, 1);
    setInt(keys::kYorbNoM, cakeCount);
    writeCakeSlots(cakeSlots);
    setInt(keys::kSaveYorbcake, 1);
}

// The keys are overwritten, not deleted, so a getter given a nonzero default returns 0 afterwards.
// A new progress key has to be added to the list of its own type here, or it survives a reset.
void LevelProgress::reset() {
    using namespace keys;
    for (const char* k : {kBasementOpen, kCardPuzzleSolve, kExitDoorOpen, kPutTrainPart, kPutLiver, kSavePlayerPos, kSavePlayerScale,
                          kSaveYorbcake, kYorbNoM, kYorbNos})
        setInt(k, 0);
    for (int k = 1; k <= kCakes; ++k) setInt(cakeKey(k), 0);
    for (const char* k : {kPlayerX, kPlayerY, kPlayerZ, kPlayerSX, kPlayerSY, kPlayerSZ, kTtrackX, kTtrackY, kTtrackZ}) setFloat(k, 0);
}

}  // namespace lt::game
