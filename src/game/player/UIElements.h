#pragma once
// The level canvas's settings panel and main-menu button.
#include "runtime/scene/Describe.h"

namespace lt::game {

class UIElements : public Component {
public:
    Ref<GameObject> settings;  ///< the in-level settings panel

    void Settings();
    void Back();
    /// Loads the scene "MainMenu" at once.
    void MainMenu();

    static void describe(Describe<UIElements>& d);
};

}  // namespace lt::game
