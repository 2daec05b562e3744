/*
 * Gives a component without state or steps its description text.
 */
#include "game/state/AutoSaveOne.h"

namespace lt::game {

void AutoSaveOne::describe(Describe<AutoSaveOne>& d) { d.doc("does nothing"); }

}  // namespace lt::game
