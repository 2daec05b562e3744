#include "game/menu/MainMenu.h"

#include "game/menu/LinkButton.h"
#include "game/state/ProgressKeys.h"
#include "runtime/app/App.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/scene/Project.h"
#include "runtime/store/Store.h"

namespace lt::game {

void MainMenu::Play() {
    progressStore(*this).setInt(keys::kScene, currentBuildIndex() + 1);
    startRoutine(LoadingScreen());
}

void MainMenu::Continue() { startRoutine(LoadingScreen3()); }

void MainMenu::MainMenuB() { startRoutine(LoadingScreen2()); }

void MainMenu::Restart() { scenes().loadScene(currentBuildIndex()); }

Routine MainMenu::LoadingScreen() { return loadBehindScreen(currentBuildIndex() + 1, false); }

Routine MainMenu::LoadingScreen2() { return loadBehindScreen(currentBuildIndex() - 1, false); }

Routine MainMenu::LoadingScreen3() {
    int scene = progressStore(*this).getInt(keys::kScene, 1);
    // A recorded number that names no level (a store from an older build with more levels, or a
    // hand-edited one) would leave the player on the loading screen: start at the first level.
    if (scene < 1 || scene >= sceneCount()) {
        Log::warning("the saved \"Scene\" = " + std::to_string(scene) + " names no level (1 to " + std::to_string(sceneCount() - 1) +
                     "): Continue starts at scene 1");
        scene = 1;
    }
    return loadBehindScreen(scene, false);
}

void MainMenu::openLink(const char* setting) {
    // Only the build's own addresses are ever opened, and only real ones (LinkButton hides the
    // button of a link the build has none for); the App refuses anything but http and https.
    const std::string address = Project::setting(setting);
    if (!LinkButton::isRealAddress(address)) {
        Log::info(std::string("the build has no address for ") + setting + ": nothing to open");
        return;
    }
    if (App* app = service<App>()) app->openURL(address);
}

void MainMenu::OtherGames() { openLink("/links/moreGames"); }

void MainMenu::GameMadeBy() { openLink("/links/channel"); }

void MainMenu::PrivacyPolicy() { openLink("/links/privacyPolicy"); }

void MainMenu::Exit() {
    if (App* app = service<App>()) app->quit();
}

void MainMenu::CloseInstructions() {
    if (GameObject* panel = Instructions.get()) panel->setActive(false);
}

void MainMenu::describe(Describe<MainMenu>& d) {
    d.doc("Menu and level buttons: scene loading behind the loading screen, outbound links, Exit.");
    describeLoader(d);
    d.field("Instructions", &MainMenu::Instructions, "instructions panel hidden by CloseInstructions (null)");
    d.op("Play", &MainMenu::Play);
    d.op("Continue", &MainMenu::Continue);
    d.op("MainMenuB", &MainMenu::MainMenuB);
    d.op("Restart", &MainMenu::Restart);
    d.op("OtherGames", &MainMenu::OtherGames);
    d.op("GameMadeBy", &MainMenu::GameMadeBy);
    d.op("PrivacyPolicy", &MainMenu::PrivacyPolicy);
    d.op("Exit", &MainMenu::Exit);
    d.op("CloseInstructions", &MainMenu::CloseInstructions);
}

}  // namespace lt::game
