#include "game/register.h"

namespace lt::game {

void registerGameTypes() {
    // Runtime services' component types.
    // Game subsystems.
}

}  // namespace lt::game
