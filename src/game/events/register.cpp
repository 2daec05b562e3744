#include "game/register.h"

namespace lt::game {

void registerEventTypes() {}

}  // namespace lt::game
