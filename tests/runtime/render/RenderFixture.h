#pragma once
// A small engine for renderer tests: the graphics state and overlay queue every engine has, the real
// level loader for inline JSON levels, and — when a GL context can be had with no display (SDL's
// offscreen driver, Mesa's software renderer) — the real renderer drawing into a small frame.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/render/Graphics.h"
#include "runtime/render/Overlay.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/register.h"
#include "runtime/scene/LevelIds.h"
#include "runtime/scene/LevelLoader.h"
#include "runtime/scene/Project.h"

namespace lt::test {

/// Keeps Mesa's software driver loaded for the whole test run (see MesaDriver.cpp).
void pinMesaDriver();

class RenderWorld {
public:
    /// `gl`: also open the renderer at `width` × `height` (check hasRenderer()).
    explicit RenderWorld(bool gl = false, int width = 320, int height = 180, bool gles = true) {
        Log::setStderr(false);
        render::registerRenderTypes();
        std::vector<std::string> errors;
        if (!Project::load(LT_ASSETS_DIR, m_project, errors)) throw std::runtime_error("assets/project.json does not load");
        overlay = &engine.addService(std::make_unique<Overlay>());
        graphics = &engine.addService(std::make_unique<Graphics>(m_project.quality));
        if (!gl) return;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        pinMesaDriver();
        WindowSetup w;
        w.width = width;
        w.height = height;
        w.vsync = false;
        w.preferGles = gles;
        auto r = Renderer::create(engine, w, glError);
        if (r) renderer = &engine.addService(std::move(r));
    }
    bool hasRenderer() const { return renderer != nullptr; }

    /// Loads a level from JSON text with assets under `assetsDir` (the shipped ones by default).
    bool load(const std::string& json, std::string* errorText = nullptr, const std::string& assetsDir = LT_ASSETS_DIR) {
        const Json doc = Json::parse(json);
        const PrepareResult r = prepareLevel({assetsDir, "test.json", "Test", &doc});
        if (!r.ok()) {
            if (errorText) *errorText = r.errorText();
            return false;
        }
        return buildLevel(*r.level, engine);
    }
    /// Removes every object (a test that loads several levels into one world starts each afresh).
    void clear() {
        for (GameObject* o : engine.scene().roots()) engine.scene().destroy(*o);
        engine.frame(1.0f / 60.0f);
    }
    GameObject* obj(std::string_view id) { return findLevelObject(engine.scene(), id); }
    template <class T>
    T* get(std::string_view id) {
        GameObject* o = obj(id);
        return o ? o->getComponent<T>() : nullptr;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.frame(1.0f / 60.0f);
    }
    /// Draws one frame and returns its pixels.
    const FrameCapture& draw() {
        renderer->captureNextFrame();
        step();
        return renderer->lastCapture();
    }

    Engine engine;
    Graphics* graphics = nullptr;
    Overlay* overlay = nullptr;
    Renderer* renderer = nullptr;
    std::string glError;

private:
    Project m_project;
};

/// Skips the test when no GL context is possible here.
#define LT_REQUIRE_GL(world)                                                              \
    if (!(world).hasRenderer()) GTEST_SKIP() << "no offscreen GL context: " << (world).glError

}  // namespace lt::test
