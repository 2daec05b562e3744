#pragma once
// The level canvas's settings panel (the pause panel) and main-menu button. The Escape key (a phone's
// back button) pauses as the pause button does, whatever is up (a cut scene, a scare, the keypad),
// and a second press goes back: from the settings page to the pause panel, from there to the game.
#include "runtime/scene/Describe.h"

namespace lt::game {

class Settings;

class UIElements : public Component {
public:
    Ref<GameObject> settings;  ///< the in-level settings panel

    void start() override;
    void update() override;

    void Settings();
    /// Hides the pause panel, and the settings page over it if it is up.
    void Back();
    /// Loads the scene "MainMenu" at once.
    void MainMenu();

    static void describe(Describe<UIElements>& d);

private:
    Ref<game::Settings> m_page;  // the scene's Settings, whose page may be up over the pause panel
};

}  // namespace lt::game
