/*
 * Replaces the engine's scene with another level by three routes: at once (loadNow, loadJson), at
 * the end of the frame (loadScene), or prepared on a worker thread (loadSceneAsync). Each
 * background load is a Job: the worker fills its result, frameBegin copies its progress to the
 * AsyncOperation the caller holds, and endOfFrame joins the worker and builds the level. All
 * routes end in activate, which does the actual swap. frameBegin and endOfFrame therefore have to
 * be called every frame, on the thread that owns the scene.
 */
#include "runtime/scene/SceneManager.h"

#include <filesystem>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"

namespace lt {

namespace {
// A level that loads may still carry remarks of its checks; the log keeps them for its author.
void logWarnings(const PrepareResult& r) {
    for (const auto& w : r.warnings) Log::warning("warning: " + w.str());
}
}  // namespace

SceneManager::SceneManager(Engine& engine, std::string assetsDir, std::vector<std::string> buildList)
    : m_engine(engine), m_assetsDir(std::move(assetsDir)), m_buildList(std::move(buildList)) {}

// The workers write into their Job, so they must end before m_jobs is destroyed. Destroying a
// thread that is still joinable would also terminate the program.
SceneManager::~SceneManager() {
    for (auto& j : m_jobs)
        if (j->worker.joinable()) j->worker.join();
}

int SceneManager::buildIndexOf(const std::string& name) const {
    for (size_t i = 0; i < m_buildList.size(); ++i)
        if (m_buildList[i] == name) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::levelPath(const std::string& name) const {
    return (std::filesystem::path(m_assetsDir) / "levels" / (name + ".json")).string();
}

// Looks up by index when name is empty, otherwise by name, ignoring buildIndex. An empty scene
// name arrives here with -1 and so fails the range check. On failure the log shows the whole build
// list and the outputs stay unset.
bool SceneManager::resolve(int buildIndex, const std::string& name, std::string& outName, int& outIndex) const {
    auto listText = [&] {
        std::string s;
        for (size_t i = 0; i < m_buildList.size(); ++i) s += (i ? ", " : "") + std::to_string(i) + " " + m_buildList[i];
        return s;
    };
    if (name.empty()) {
        if (buildIndex < 0 || buildIndex >= static_cast<int>(m_buildList.size())) {
            Log::error("cannot load scene " + std::to_string(buildIndex) + ": not in the build list (" + listText() + ")");
            return false;
        }
        outIndex = buildIndex;
        outName = m_buildList[static_cast<size_t>(buildIndex)];
        return true;
    }
    const int index = buildIndexOf(name);
    if (index < 0) {
        Log::error("cannot load scene \"" + name + "\": not in the build list (" + listText() + ")");
        return false;
    }
    outIndex = index;
    outName = name;
    return true;
}

bool SceneManager::loadScene(int buildIndex) {
    std::string name;
    int index;
    if (!resolve(buildIndex, {}, name, index)) return false;
    // Only notes the request; endOfFrame carries it out, so the caller's scene lives on until
    // then. A second call in the same frame replaces the first.
    m_switchPending = true;
    m_switchName = name;
    m_switchIndex = index;
    return true;
}

bool SceneManager::loadScene(const std::string& sceneName) {
    std::string name;
    int index;
    if (!resolve(-1, sceneName, name, index)) return false;
    m_switchPending = true;
    m_switchName = name;
    m_switchIndex = index;
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::startAsync(const std::string& name, int index) {
    auto job = std::make_unique<Job>();
    job->op = std::make_shared<AsyncOperation>();
    job->name = name;
    job->index = index;
    // The Job is on the heap, so this pointer stays valid when m_jobs grows and moves its
    // unique_ptrs. src is copied into the thread, which keeps the worker away from the manager's
    // own members.
    Job* j = job.get();
    const LevelSource src{m_assetsDir, levelPath(name), name, nullptr, nullptr, m_sharedAssets};
    j->worker = std::thread([j, src] {
        j->result = prepareLevel(src, &j->progress);
        // Set last, because endOfFrame reads result as soon as it sees this.
        j->finished = true;
    });
    m_jobs.push_back(std::move(job));
    return j->op;
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(int buildIndex) {
    std::string name;
    int index;
    if (!resolve(buildIndex, {}, name, index)) return nullptr;
    return startAsync(name, index);
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& sceneName) {
    std::string name;
    int index;
    if (!resolve(-1, sceneName, name, index)) return nullptr;
    return startAsync(name, index);
}

float SceneManager::loadingProgress() const {
    // Searches from the newest job back, so the latest unfinished load is the one reported; -1
    // means none is running.
    for (auto it = m_jobs.rbegin(); it != m_jobs.rend(); ++it)
        if (!(*it)->op->m_done) return (*it)->op->m_progress;
    return -1;
}

void SceneManager::frameBegin(float) {
    for (auto& j : m_jobs) {
        // Waits for the worker, so that the frame in which a load becomes ready does not depend on
        // thread speed.
        if (m_deterministic && !j->finished && j->worker.joinable()) j->worker.join();
        if (j->finished) {
            if (j->worker.joinable()) j->worker.join();
            // A held-back load that is ready stops at exactly 0.9.
            if (!j->op->m_done) j->op->m_progress = 0.9f;
        } else {
            // A worker at 0.5 shows as 0.45. One that reports 1 but has not yet finished would
            // show 0.9, so it is capped at 0.89 and 0.9 is left to mean ready.
            j->op->m_progress = std::min(0.89f, 0.9f * j->progress.load());
        }
    }
}

bool SceneManager::activate(const PreparedLevel& level, int buildIndex) {
    Scene& scene = m_engine.scene();
    // The old level goes before the new one is built, so a failed build leaves no scene to return
    // to. Index, name and the loaded notification follow in either case.
    scene.unloadLevel();
    m_engine.notifySceneUnloaded();
    std::vector<LevelError> errors;
    const bool ok = buildLevel(level, m_engine, &errors);
    m_activeIndex = buildIndex;
    m_activeName = preparedName(level);
    m_engine.notifySceneLoaded();
    if (!ok) Log::error("level \"" + m_activeName + "\" could not be built; the scene is empty");
    return ok;
}

void SceneManager::endOfFrame() {
    // Background loads that are ready and allowed replace the scene, oldest first.
    for (size_t i = 0; i < m_jobs.size(); ++i) {
        // An index and a reference to the heap Job, not an iterator, stay valid if objects waking
        // up in activate start another load and m_jobs grows.
        Job& j = *m_jobs[i];
        if (!j.finished || j.op->m_done || !j.op->allowSceneActivation) continue;
        if (j.worker.joinable()) j.worker.join();
        if (!j.result.ok()) {
            for (const auto& e : j.result.errors) Log::error(e.str());
            Log::error("scene \"" + j.name + "\" has errors and was not loaded");
            // A failed load is done as well, so whoever waits for it stops waiting; the current
            // scene stays.
            j.op->m_failed = true;
            j.op->m_done = true;
            continue;
        }
        logWarnings(j.result);
        // When several loads are ready in one frame, each is built in turn and the last one
        // remains.
        activate(*j.result.level, j.index);
        j.op->m_progress = 1;
        j.op->m_done = true;
    }
    // These jobs were joined above, so their threads can be destroyed. The operation itself lives
    // on through the caller's shared_ptr.
    std::erase_if(m_jobs, [](const std::unique_ptr<Job>& j) { return j->op->m_done; });

    if (m_switchPending) {
        // Cleared before loading, so a loadScene made while the new level wakes up is kept for the
        // next end of frame.
        m_switchPending = false;
        loadNow(m_switchName);
    }
}

// Prepares the level on the calling thread and blocks until it is done. If preparing fails, the
// current scene is untouched, because activate has not run yet.
bool SceneManager::loadNow(const std::string& name, std::vector<LevelError>* errorsOut) {
    // The name becomes part of a file path, so "Level_2" passes while "a/b" does not. The cast
    // matters: isalnum is undefined for negative char values.
    bool safe = !name.empty() && name.find("..") == std::string::npos;
    for (char c : name) safe = safe && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-');
    if (!safe) {
        Log::error("bad level name \"" + name + "\": use letters, digits, '_' and '-'");
        if (errorsOut) errorsOut->push_back({name, "", "bad level name"});
        return false;
    }
    PrepareResult r = prepareLevel({m_assetsDir, levelPath(name), name, nullptr, nullptr, m_sharedAssets});
    logWarnings(r);
    if (!r.ok()) {
        for (const auto& e : r.errors) Log::error(e.str());
        Log::error("level \"" + name + "\" has " + std::to_string(r.errors.size()) + " error(s) and was not loaded");
        // Moved only after logging, since the move leaves r.errors without its entries. This
        // replaces the caller's list, whereas a bad name is appended to it.
        if (errorsOut) *errorsOut = std::move(r.errors);
        return false;
    }
    // A level outside the build list loads as well and gets the index -1.
    return activate(*r.level, buildIndexOf(name));
}

bool SceneManager::loadJson(const Json& level, const std::string& name, std::vector<LevelError>* errorsOut) {
    // The content comes from level, so the file name only labels the error messages and name does
    // not go through loadNow's check.
    PrepareResult r = prepareLevel({m_assetsDir, name + ".json", name, &level, nullptr, m_sharedAssets});
    logWarnings(r);
    if (!r.ok()) {
        for (const auto& e : r.errors) Log::error(e.str());
        if (errorsOut) *errorsOut = std::move(r.errors);
        return false;
    }
    return activate(*r.level, buildIndexOf(name));
}

}  // namespace lt
