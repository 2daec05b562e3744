#pragma once
// The game in a browser page (Emscripten builds): the page's animation frames run the frame loop,
// the progress store's folder lives in the browser's IndexedDB, and the page and its tests can ask
// the game a few things. Native builds have none of this.
#include <functional>

namespace lt {
class Engine;
}

namespace lt::app {

struct PageLoop {
    std::function<bool()> step;        ///< one pass of the frame loop; false once the run is over
    std::function<void(bool)> pause;   ///< the page went to the background (true) or came back
    std::function<int()> finish;       ///< ends the run; its exit code
};

/// The folder of the progress store in the page's file system: IndexedDB keeps it (web/page.js
/// mounts and loads it before the game starts).
inline constexpr const char* kPageDataDir = "/progress";

/// Hands the frames to the browser and never returns (Emscripten builds only).
[[noreturn]] void runInPage(Engine& engine, PageLoop loop);

}  // namespace lt::app
