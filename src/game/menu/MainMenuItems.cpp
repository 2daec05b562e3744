/*
 * Switches the main menu's pages by turning their objects on and off, and runs the logo splash
 * once at start. Every page change goes through show(), and the page methods name each object they
 * change, so no current page is stored anywhere. The difficulty buttons change no page; they only
 * write the mode to the progress store.
 */
#include "game/menu/MainMenuItems.h"

#include "game/state/ProgressKeys.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/store/Store.h"

namespace lt::game {

namespace {
// An unset or vanished object is skipped, so a menu may lack some of the pages.
void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}
}  // namespace

void MainMenuItems::start() { startRoutine(PallithLogo()); }

Routine MainMenuItems::PallithLogo() {
    show(logo, true);
    if (AudioSource* music = bg.get()) music->setEnabled(false);
    // The routine is suspended here without blocking the menu; the steps below run when the time
    // is up.
    co_await seconds(kLogoSeconds);
    show(logo, false);
    if (AudioSource* music = bg.get()) music->setEnabled(true);
}

void MainMenuItems::Cont() {
    show(MainMenu, false);
    show(Controls, true);
}

// Resets the pages whichever one was open, so one operation serves as the way back from all of
// them, the settings panel included.
void MainMenuItems::Back() {
    show(Controls, false);
    for (const auto& panel : tut) show(panel, false);
    show(MainMenu, true);
    show(settings, false);
    show(Modes, false);
}

void MainMenuItems::showPanel(int shown) {
    // Leaves at most one help panel up: PickUp passes 1, so tut[1] goes on and 0, 2 and 3 go off.
    for (size_t i = 0; i < tut.size(); ++i) show(tut[i], static_cast<int>(i) == shown);
}

// The main page stays active under the settings panel, unlike in PlayMode and Cont, which hide it.
void MainMenuItems::Settings2() { show(settings, true); }

void MainMenuItems::PlayMode() {
    show(Modes, true);
    show(MainMenu, false);
}

void MainMenuItems::setMode(const char* mode) { progressStore(*this).setString(keys::kMode, mode); }

void MainMenuItems::describe(Describe<MainMenuItems>& d) {
    d.doc("Main menu pages, help panels, difficulty buttons and the logo splash.");
    d.field("Controls", &MainMenuItems::Controls, "the controls page (null)");
    d.field("MainMenu", &MainMenuItems::MainMenu, "the main page (null)");
    d.field("Modes", &MainMenuItems::Modes, "the difficulty page (null)");
    d.field("tut", &MainMenuItems::tut, "help panels: moving, picking up, objectives, interacting");
    d.field("settings", &MainMenuItems::settings, "the settings panel (null)");
    d.field("logo", &MainMenuItems::logo, "the logo splash, shown for 5 s at start (null)");
    d.field("bg", &MainMenuItems::bg, "background music, off while the logo shows (null)");
    d.op("Cont", &MainMenuItems::Cont);
    d.op("Back", &MainMenuItems::Back);
    d.op("Move", &MainMenuItems::Move);
    d.op("PickUp", &MainMenuItems::PickUp);
    d.op("Objective", &MainMenuItems::Objective);
    d.op("Interact", &MainMenuItems::Interact);
    d.op("Settings2", &MainMenuItems::Settings2);
    d.op("PlayMode", &MainMenuItems::PlayMode);
    d.op("Easy", &MainMenuItems::Easy);
    d.op("Medium", &MainMenuItems::Medium);
    d.op("Hard", &MainMenuItems::Hard);
}

}  // namespace lt::game
