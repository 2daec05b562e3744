#include "game/register.h"

namespace lt::game {

void registerEnemyTypes() {}

}  // namespace lt::game
