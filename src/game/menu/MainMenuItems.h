#pragma once
// The main menu's pages: the logo splash, the main page, the difficulty page, the controls page with
// its four help panels and the settings panel. Every operation but the start step is a button's.
#include <array>

#include "runtime/core/Component.h"
#include "runtime/core/Routine.h"
#include "runtime/scene/Describe.h"

namespace lt {
class AudioSource;
}

namespace lt::game {

class MainMenuItems : public Component {
public:
    Ref<GameObject> Controls;            ///< the controls page
    Ref<GameObject> MainMenu;            ///< the main page
    Ref<GameObject> Modes;               ///< the difficulty page
    std::array<Ref<GameObject>, 4> tut;  ///< help panels: 0 moving, 1 picking up, 2 objectives, 3 interacting
    Ref<GameObject> settings;            ///< the settings panel
    Ref<GameObject> logo;                ///< the logo splash
    Ref<AudioSource> bg;                 ///< the menu's background music

    /// Seconds the logo stays up with the music off.
    static constexpr float kLogoSeconds = 5;

    void start() override;

    void Cont();
    void Back();
    void Move() { showPanel(0); }
    void PickUp() { showPanel(1); }
    void Objective() { showPanel(2); }
    void Interact() { showPanel(3); }
    void Settings2();
    void PlayMode();
    /// The difficulty buttons write "Mode"; the levels read it.
    void Easy() { setMode("Easy"); }
    void Medium() { setMode("Medium"); }
    void Hard() { setMode("Hard"); }

    /// The logo splash: logo up and music off, then after five seconds the other way round.
    Routine PallithLogo();

    static void describe(Describe<MainMenuItems>& d);

private:
    void showPanel(int shown);
    void setMode(const char* mode);
};

}  // namespace lt::game
