#include "game/register.h"

namespace lt::game {

void registerGameTypes() {
    // Runtime services' component types.
    // Game subsystems.
    registerStateTypes();
    registerInteractionTypes();
    registerPlayerTypes();
    registerPuzzleTypes();
    registerAdsTypes();
    registerMenuTypes();
    registerEnemyTypes();
    registerEventTypes();
    registerGadgetTypes();
    registerBicycleTypes();
}

}  // namespace lt::game
