#pragma once
// What MainMenu and Next_Level share: a loading screen and the background load it covers.
#include <memory>

#include "runtime/core/Component.h"
#include "runtime/core/Routine.h"
#include "runtime/scene/Describe.h"
#include "runtime/scene/SceneManager.h"

namespace lt::game {

class SceneLoader : public Component {
public:
    Ref<GameObject> loadingScreenObj;      ///< the loading screen overlay, shown when a load starts
    std::shared_ptr<AsyncOperation> async; ///< the load that is running, or none

protected:
    /// Build number of the active scene now (-1 for a level outside the build list).
    int currentBuildIndex() const;
    int sceneCount() const;
    SceneManager& scenes() const { return *service<SceneManager>(); }

    /// The loading routine: shows the loading screen, starts loading `target` in the background with
    /// activation held back, and lets the scene in on the first frame the load reports 0.9. With
    /// `recordScene` it writes "Scene" = `target` right after the load has started.
    Routine loadBehindScreen(int target, bool recordScene);

    template <class T>
    static void describeLoader(Describe<T>& d) {
        d.field("loadingScreenObj", &SceneLoader::loadingScreenObj, "loading screen overlay shown when a load starts (null)");
    }

private:
    void showLoadingScreen(bool on);
};

}  // namespace lt::game
