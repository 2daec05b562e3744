/*
 * Plugs a by-tag player lookup into SpherePatrol and puts its own doc line before the common
 * description.
 */
#include "game/enemies/AiNew.h"

namespace lt::game {

GameObject* AiNew::findPlayer() const { return scene().findWithTag("Player"); }

void AiNew::describe(Describe<AiNew>& d) {
    d.doc("patroller: random points, chases inside its sight sphere, stops and faces inside its attack sphere");
    describeCommon(d);
}

}  // namespace lt::game
