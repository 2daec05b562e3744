#include "game/menu/SceneLoader.h"

#include "game/state/ProgressKeys.h"
#include "runtime/store/Store.h"

namespace lt::game {

int SceneLoader::currentBuildIndex() const { return scenes().activeBuildIndex(); }

int SceneLoader::sceneCount() const { return scenes().sceneCount(); }

void SceneLoader::showLoadingScreen(bool on) {
    if (GameObject* screen = loadingScreenObj.get()) screen->setActive(on);
}

Routine SceneLoader::loadBehindScreen(int target, bool recordScene) {
    // A second press (or a second walk into the exit zone) while a load runs would start a second
    // load that is never let in; the screen covers the controls meanwhile, so it is ignored.
    if (async && !async->isDone()) co_return;

    showLoadingScreen(true);
    async = scenes().loadSceneAsync(target);
    if (!async) {
        // Not in the build list (the runtime has logged it): give the player the controls back.
        showLoadingScreen(false);
        co_return;
    }
    if (recordScene) progressStore(*this).setInt(keys::kScene, target);
    async->allowSceneActivation = false;
    for (;;) {
        if (async->isDone()) {
            // A successful load replaces this scene before the routine sees the done flag, so being
            // here means the level could not be built (the runtime has logged why): the current
            // scene stays, and so must its controls.
            showLoadingScreen(false);
            co_return;
        }
        // Equality on purpose: a held-back load stops at exactly 0.9 once it is ready.
        if (async->progress() == 0.9f) async->allowSceneActivation = true;
        co_await nextFrame();
    }
}

}  // namespace lt::game
