/*
 * Shows and hides the pause panel and loads the menu scene, driven by operations and by a key
 * polled each frame. The key ends in the same Settings and Back methods, so both routes leave the
 * panel in the same state.
 */
#include "game/player/UIElements.h"

#include "game/menu/Settings.h"
#include "runtime/core/Engine.h"
#include "runtime/input/Input.h"
#include "runtime/scene/SceneManager.h"

namespace lt::game {

void UIElements::start() { m_page = scene().findObjectOfType<game::Settings>(); }

void UIElements::update() {
    const Input* input = service<Input>();
    if (!input || !(input->getKeyDown("Escape") || input->getKeyDown("AC Back"))) return;
    game::Settings* page = m_page.get();
    // The page is tested first because it can be up over the pause panel: with both up, one press
    // calls only the page's Close, and a later press reaches Back.
    if (page && page->panel && page->panel->activeInHierarchy()) page->Close();
    else if (settings && settings->activeSelf()) Back();
    else Settings();
}

void UIElements::Settings() {
    if (settings) settings->setActive(true);
}

void UIElements::Back() {
    if (settings) settings->setActive(false);
    if (game::Settings* page = m_page.get()) page->Close();
}

void UIElements::MainMenu() {
    if (auto* scenes = service<SceneManager>()) scenes->loadScene("MainMenu");
}

void UIElements::describe(Describe<UIElements>& d) {
    d.doc("the in-level settings panel (the pause panel, also on Escape) and the main-menu button");
    d.field("settings", &UIElements::settings, "the settings panel");
    d.op("Settings", &UIElements::Settings);
    d.op("Back", &UIElements::Back);
    d.op("MainMenu", &UIElements::MainMenu);
}

}  // namespace lt::game
