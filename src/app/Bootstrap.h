#pragma once
// Assembles an engine with every runtime service in frame order, for the executable and for tests.
#include <memory>
#include <string>

#include "runtime/core/Engine.h"
#include "runtime/scene/Project.h"

namespace lt::app {

struct EngineSetup {
    std::string assetsDir;        ///< root of assets/
    std::string dataDir;          ///< progress and log live here
    bool headless = true;         ///< no window, GPU or sound device
    bool deterministic = true;    ///< background loads are waited for at the next frame
    bool offline = false;         ///< the network is reported unreachable
    bool interactive = false;     ///< a player is at the window (not a run of N frames)
    int width = 1280;             ///< screen size in pixels (the window's, or the headless screen's)
    int height = 720;
};

/// Registers every component type of the runtime and the game (once per process).
void registerAllTypes();

/// Loads assets/project.json; false with the errors printed to the log.
bool loadProject(const std::string& assetsDir, Project& project);

/// An engine with all services; null (and `error` set) when a service could not start.
std::unique_ptr<Engine> makeEngine(const EngineSetup& setup, const Project& project, std::string& error);

/// The folder of the shipped assets the game was built with.
std::string builtinAssetsDir();

}  // namespace lt::app
