/*
 * Adds the state components to the global type registry and hooks ObjectiveManager's slot check
 * into the level checks. Nothing registers itself, so registerStateTypes() has to be called before
 * these types are looked up there.
 */
#include "game/register.h"
#include "game/state/AutoSaveOne.h"
#include "game/state/CheckPlayerTrigger.h"
#include "game/state/GameManager.h"
#include "game/state/InteractionManager.h"
#include "game/state/ObjectiveManager.h"
#include "game/state/ObjectiveTrigger.h"
#include "game/state/PlayerData.h"
#include "game/state/WarningTextForBox.h"
#include "game/state/puzzleText.h"
#include "runtime/scene/TypeRegistry.h"

namespace lt::game {

void registerStateTypes() {
    auto& r = TypeRegistry::global();
    // The registered names are plain strings, so renaming a class does not change the name it is
    // found under.
    r.add<GameManager>("GameManager");
    r.add<AutoSaveOne>("AutoSaveOne");
    r.add<InteractionManager>("InteractionManager");
    r.add<ObjectiveManager>("ObjectiveManager");
    r.add<ObjectiveTrigger>("ObjectiveTrigger");
    r.add<PlayerData>("PlayerData");
    r.add<CheckPlayerTrigger>("CheckPlayerTrigger");
    r.add<WarningTextForBox>("WarningTextForBox");
    r.add<puzzleText>("puzzleText");
    r.addLevelCheck("objective slots", &ObjectiveManager::checkSlots);
}

}  // namespace lt::game
