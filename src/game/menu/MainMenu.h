#pragma once
// The buttons that move between scenes behind the loading screen (Play, Continue, back one scene,
// restart), the outbound links, Exit and the instructions panel. Sits on a menu or level canvas;
// every operation is bound to a button in level data.
#include "game/menu/SceneLoader.h"

namespace lt::game {

class MainMenu : public SceneLoader {
public:
    Ref<GameObject> Instructions;  ///< the instructions panel that CloseInstructions hides (null)

    /// Records "Scene" = this scene's build number + 1 (a new game starts at the first level) and
    /// loads that scene behind the loading screen.
    void Play();
    /// Loads the recorded "Scene" (1 when none) behind the loading screen.
    void Continue();
    /// Loads the previous build number behind the loading screen.
    void MainMenuB();
    /// Loads this scene again at once, without loading screen; the store is not touched.
    void Restart();

    /// The store page with the maker's other games (setting "/links/moreGames").
    void OtherGames();
    /// The maker's video channel (setting "/links/channel").
    void GameMadeBy();
    /// The privacy policy page (setting "/links/privacyPolicy").
    void PrivacyPolicy();
    /// Quits the game.
    void Exit();
    void CloseInstructions();

    /// The loading routines: the next scene, the previous one, the recorded one.
    Routine LoadingScreen();
    Routine LoadingScreen2();
    Routine LoadingScreen3();

    static void describe(Describe<MainMenu>& d);

private:
    void openLink(const char* setting);
};

}  // namespace lt::game
