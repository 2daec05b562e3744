#pragma once
// The JSON level format (see docs/level-format.md). Loading runs in two phases:
//   prepareLevel  reads the file, expands templates, checks every object, component, field, reference
//                 and asset, and loads the assets. It touches no scene, so it may run on a loader
//                 thread. Every problem is reported, all at once, as "file: /json/pointer: message".
//                 Files are outside input: sizes, nesting and numbers are held to runtime/scene/LevelLimits.h,
//                 and nothing in a file makes it crash.
//   buildLevel    creates the objects of a prepared level in a scene (main thread) and puts them in
//                 play. A level with errors is never built.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/Math.h"

namespace lt {

class Engine;
class Scene;
class GameObject;
using Json = nlohmann::json;

struct LevelError {
    std::string file;
    std::string pointer;  ///< JSON pointer into `file`
    std::string message;
    std::string str() const { return file + ": " + (pointer.empty() ? "/" : pointer) + ": " + message; }
};

struct PreparedLevel;  // opaque: the expanded, checked level and its loaded assets

/// Assets kept from one prepared level to the next, for a process that checks many levels (the
/// validator, the fuzz test). Only kinds that nothing changes once loaded are kept: meshes and audio
/// clips (the synthesised ones take the longest to make). The game leaves it out.
struct SharedAssets {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<void>> byKey;
};

struct LevelSource {
    std::string assetsDir;  ///< root of assets/ (templates and asset paths resolve inside it)
    std::string file;       ///< the level file; relative paths resolve against the working directory
    std::string name;       ///< scene name (the file's stem when empty)
    const Json* inlineJson = nullptr;  ///< parse this instead of reading `file` (tests); `file` still names it
    const std::string* inlineText = nullptr;  ///< or this file text (the fuzz test), held to the same limits
    std::shared_ptr<SharedAssets> sharedAssets;  ///< optional; see SharedAssets
};

struct PrepareResult {
    std::shared_ptr<PreparedLevel> level;  ///< null when there were errors
    std::vector<LevelError> errors;
    std::vector<LevelError> warnings;      ///< remarks of the level-data checks; they refuse nothing
    bool faulted = false;                  ///< the loader itself failed (caught and reported): a bug
    bool ok() const { return level != nullptr; }
    std::string errorText() const;    ///< one error per line
    std::string warningText() const;  ///< one warning per line
};

/// Phase one. `progress`, when given, is advanced from 0 to 1 while the level is prepared.
PrepareResult prepareLevel(const LevelSource& source, std::atomic<float>* progress = nullptr);

/// Phase two: creates the level's objects in the scene, applies its settings sections to the
/// engine's services, and puts the objects in play (awake/onEnable). Returns false and leaves the
/// scene as it was if anything fails.
bool buildLevel(const PreparedLevel& level, Engine& engine, std::vector<LevelError>* errors = nullptr);

/// The scene name of a prepared level.
const std::string& preparedName(const PreparedLevel& level);
size_t preparedObjectCount(const PreparedLevel& level);

}  // namespace lt
