#pragma once

namespace lt::game {

/// Registers the runtime's component types and every game subsystem's, in one place.
void registerGameTypes();

// Each subsystem folder lists its component types in its register.cpp.
void registerStateTypes();
void registerInteractionTypes();
void registerPlayerTypes();
void registerPuzzleTypes();
void registerAdsTypes();
void registerMenuTypes();
void registerEnemyTypes();
void registerEventTypes();
void registerGadgetTypes();
void registerBicycleTypes();

}  // namespace lt::game
