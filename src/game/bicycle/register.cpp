#include "game/register.h"

namespace lt::game {

void registerBicycleTypes() {}

}  // namespace lt::game
