#include "game/menu/Next_Level.h"

#include "runtime/physics/Collider.h"

namespace lt::game {

void Next_Level::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("Player")) startRoutine(LoadingScreen());
}

Routine Next_Level::LoadingScreen() {
    const int next = currentBuildIndex() + 1;
    if (next >= 1 && next < sceneCount()) return loadBehindScreen(next, true);
    // No level follows: back to the menu, keeping Continue on a level that exists.
    return loadBehindScreen(0, false);
}

void Next_Level::describe(Describe<Next_Level>& d) {
    d.doc("Exit zone (on a trigger): the player entering it records and loads the next level.");
    describeLoader(d);
    d.op("Play", &Next_Level::Play);
}

}  // namespace lt::game
