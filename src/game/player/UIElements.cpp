#include "game/player/UIElements.h"

#include "runtime/core/Engine.h"
#include "runtime/scene/SceneManager.h"

namespace lt::game {

void UIElements::Settings() {
    if (settings) settings->setActive(true);
}

void UIElements::Back() {
    if (settings) settings->setActive(false);
}

void UIElements::MainMenu() {
    if (auto* scenes = service<SceneManager>()) scenes->loadScene("MainMenu");
}

void UIElements::describe(Describe<UIElements>& d) {
    d.doc("the in-level settings panel and the main-menu button");
    d.field("settings", &UIElements::settings, "the settings panel");
    d.op("Settings", &UIElements::Settings);
    d.op("Back", &UIElements::Back);
    d.op("MainMenu", &UIElements::MainMenu);
}

}  // namespace lt::game
