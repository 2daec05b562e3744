#include "game/register.h"

namespace lt::game {

void registerGadgetTypes() {}

}  // namespace lt::game
