#pragma once

namespace lt::game {

/// Registers the runtime's component types and every game subsystem's, in one place.
void registerGameTypes();

}  // namespace lt::game
