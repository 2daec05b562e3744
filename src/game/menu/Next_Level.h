#pragma once
// A level's exit zone: the player walking into its trigger records the next level under "Scene" and
// loads it behind the loading screen.
#include "game/menu/SceneLoader.h"

namespace lt::game {

class Next_Level : public SceneLoader {
public:
    void onTriggerEnter(Collider& other) override;
    /// Bound to nothing the player can reach; does nothing.
    void Play() {}

    /// Loads the next build number, writing "Scene" once the load has started. From the last level
    /// of the build list it returns to the main menu and leaves "Scene" as it was.
    Routine LoadingScreen();

    static void describe(Describe<Next_Level>& d);
};

}  // namespace lt::game
