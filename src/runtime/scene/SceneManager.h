#pragma once
// The build list and scene switching. loadScene switches at the end of the frame; loadSceneAsync
// prepares the next level on a loader thread and lets it in once allowed. A number or name outside
// the build list is refused with a log line and the current scene stays.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/Service.h"
#include "runtime/scene/LevelLoader.h"

namespace lt {

class Engine;

/// A level being loaded in the background. While allowSceneActivation is false the load stops at
/// progress 0.9 exactly and the new scene is not shown; once it is true the load finishes at the end
/// of a frame, the new scene replaces the current one and isDone() turns true.
class AsyncOperation {
public:
    float progress() const { return m_progress; }
    bool isDone() const { return m_done; }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    float m_progress = 0;
    bool m_done = false;
    bool m_failed = false;
};

class SceneManager : public Service {
public:
    /// `assetsDir` holds levels/<name>.json for every name of the build list.
    SceneManager(Engine& engine, std::string assetsDir, std::vector<std::string> buildList);
    ~SceneManager() override;

    // --- What the game calls -----------------------------------------------------------------------
    /// Switches at the end of the frame. False (with a log line) when the scene is not in the list.
    bool loadScene(int buildIndex);
    bool loadScene(const std::string& name);
    /// Starts preparing the scene in the background; null (with a log line) when not in the list.
    std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
    /// Build number of the active scene (-1 for a level that is not in the build list) and its name.
    int activeBuildIndex() const { return m_activeIndex; }
    const std::string& activeName() const { return m_activeName; }
    int sceneCount() const { return static_cast<int>(m_buildList.size()); }
    /// The progress (0 to 1) of the newest background load still running, for a loading screen's
    /// bar; -1 when none is running.
    float loadingProgress() const;
    int buildIndexOf(const std::string& name) const;
    const std::vector<std::string>& buildList() const { return m_buildList; }

    // --- What the app and tests call ---------------------------------------------------------------
    /// Loads a level file at once (start-up, --level, tests): the current level is replaced only when
    /// the new one has no errors. `name` may be a build-list name or any level in assets/levels/.
    bool loadNow(const std::string& name, std::vector<LevelError>* errors = nullptr);
    /// Loads a level from JSON in memory (tests).
    bool loadJson(const Json& level, const std::string& name, std::vector<LevelError>* errors = nullptr);
    /// In deterministic runs (headless, tests) a background load is waited for at the start of the
    /// next frame, so the frame it is let in does not depend on the speed of the machine.
    void setDeterministic(bool on) { m_deterministic = on; }
    /// Keeps the meshes and sounds of every level prepared here for the next (tools that load many
    /// levels in one process); null, the default, keeps nothing beyond the level.
    void setSharedAssets(std::shared_ptr<SharedAssets> cache) { m_sharedAssets = std::move(cache); }
    std::string levelPath(const std::string& name) const;
    const std::string& assetsDir() const { return m_assetsDir; }

    // Service hooks.
    void frameBegin(float dt) override;
    void endOfFrame() override;

private:
    struct Pending;
    bool resolve(int buildIndex, const std::string& name, std::string& outName, int& outIndex) const;
    bool activate(const PreparedLevel& level, int buildIndex);
    std::shared_ptr<AsyncOperation> startAsync(const std::string& name, int index);

    Engine& m_engine;
    std::string m_assetsDir;
    std::vector<std::string> m_buildList;
    int m_activeIndex = -1;
    std::string m_activeName;
    bool m_deterministic = false;
    std::shared_ptr<SharedAssets> m_sharedAssets;

    // A switch requested with loadScene, applied at the end of the frame.
    bool m_switchPending = false;
    std::string m_switchName;
    int m_switchIndex = -1;

    struct Job {
        std::shared_ptr<AsyncOperation> op;
        std::string name;
        int index = -1;
        std::thread worker;
        std::atomic<float> progress{0};
        std::atomic<bool> finished{false};
        PrepareResult result;
    };
    std::vector<std::unique_ptr<Job>> m_jobs;
};

}  // namespace lt
