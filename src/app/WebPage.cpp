// The game in a browser page. Built only by Emscripten (src/app/CMakeLists.txt).
//
// The page (web/page.js) mounts the progress folder on IndexedDB and loads it before main runs;
// here every store commit is copied back to IndexedDB, the page's trip to the background pauses the
// game and commits, and the page learns of scene changes and of the end of the run. Functions with
// C names are for the page and its browser tests (Module.ccall).
#include "app/WebPage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string>

#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/core/Transform.h"
#include "runtime/scene/LevelIds.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/store/Store.h"
#include "runtime/ui/UiSystem.h"

namespace lt::app {

namespace {

struct Page {
    Engine* engine = nullptr;
    PageLoop loop;
    std::string scene;  // the scene the page was last told of
    std::string answer;  // the text lt_web_* functions hand back (valid until the next call)
};
Page g_page;

/// Copies the progress folder to IndexedDB (web/page.js runs one copy at a time and queues one more).
void syncStore() { EM_ASM(if (Module.ltSyncStore) Module.ltSyncStore();); }

/// Saves the store now and copies the folder out (the store's commit hook copies it after a commit
/// that wrote; the copy here also takes what a failed or empty commit left).
void saveNow() {
    if (auto* store = g_page.engine ? g_page.engine->service<Store>() : nullptr) store->flush();
    syncStore();
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    // A hidden page gets no animation frames, so the frame loop would hear of it only on coming back,
    // and the tab may be closed or the phone's browser stopped meanwhile: pause and save at once.
    if (g_page.loop.pause) g_page.loop.pause(e->hidden);
    if (e->hidden) saveNow();
    return EM_FALSE;
}

const char* onBeforeUnload(int, const void*, void*) {
    saveNow();
    return nullptr;  // no "leave this page?" question
}

void frame(void*) {
    Page& p = g_page;
    const bool more = p.loop.step();
    if (auto* scenes = p.engine->service<SceneManager>(); scenes && scenes->activeName() != p.scene) {
        p.scene = scenes->activeName();
        EM_ASM({ if (Module.ltSceneChanged) Module.ltSceneChanged(UTF8ToString($0)); }, p.scene.c_str());
    }
    if (more) return;
    emscripten_cancel_main_loop();
    const int code = p.loop.finish();
    syncStore();
    EM_ASM({ if (Module.ltEnded) Module.ltEnded($0); }, code);
}

}  // namespace

void runInPage(Engine& engine, PageLoop loop) {
    g_page.engine = &engine;
    g_page.loop = std::move(loop);
    if (auto* store = engine.service<Store>()) store->setCommitHook(syncStore);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    emscripten_set_beforeunload_callback(nullptr, onBeforeUnload);
    // 0: the browser's animation frame paces the loop; true: this call does not return.
    emscripten_set_main_loop_arg(frame, nullptr, 0, true);
    __builtin_unreachable();
}

}  // namespace lt::app

extern "C" {

/// The rect of the UI object with this level id in CSS pixels of the page's canvas (origin top
/// left), as JSON {"x":…,"y":…,"w":…,"h":…}; "null" when it is hidden or unknown. For tests that
/// tap controls with real touch events.
EMSCRIPTEN_KEEPALIVE const char* lt_web_rect(const char* id) {
    using namespace lt;
    app::Page& p = app::g_page;
    p.answer = "null";
    auto* ui = p.engine ? p.engine->service<UiSystem>() : nullptr;
    GameObject* o = ui ? findLevelObject(p.engine->scene(), id ? id : "") : nullptr;
    UiRect r;
    if (!o || !ui->screenRect(*o, r)) return p.answer.c_str();
    // Window pixels have y up and count device pixels; the page's CSS pixels have y down.
    const double ratio = EM_ASM_DOUBLE({ return Module.canvas ? Module.canvas.width / Module.canvas.clientWidth : 1; });
    const double height = EM_ASM_DOUBLE({ return Module.canvas ? Module.canvas.height : 0; });
    char buf[160];
    std::snprintf(buf, sizeof buf, "{\"x\":%.2f,\"y\":%.2f,\"w\":%.2f,\"h\":%.2f}", r.min.x / ratio,
                  (height - r.max.y) / ratio, r.size().x / ratio, r.size().y / ratio);
    p.answer = buf;
    return p.answer.c_str();
}

/// Where the level object with this id stands: its world position and Euler angles in degrees, as
/// JSON {"x":…,"y":…,"z":…,"pitch":…,"yaw":…}; "null" when there is none. For tests that move the
/// player with real touches.
EMSCRIPTEN_KEEPALIVE const char* lt_web_transform(const char* id) {
    using namespace lt;
    app::Page& p = app::g_page;
    p.answer = "null";
    GameObject* o = p.engine ? findLevelObject(p.engine->scene(), id ? id : "") : nullptr;
    if (!o) return p.answer.c_str();
    const Vec3 pos = o->transform().position();
    const Vec3 euler = o->transform().eulerAngles();
    char buf[200];
    std::snprintf(buf, sizeof buf, "{\"x\":%.4f,\"y\":%.4f,\"z\":%.4f,\"pitch\":%.3f,\"yaw\":%.3f}", pos.x, pos.y, pos.z,
                  euler.x, euler.y);
    p.answer = buf;
    return p.answer.c_str();
}

}  // extern "C"
