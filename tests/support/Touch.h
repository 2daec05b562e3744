#pragma once
// Fingers, keys and controls for tests.
//   Fingers f(w.engine());                 any engine with the input and UI services (World, UiWorld)
//   const int id = f.press(*w.obj("collect"));  w.step();  …  f.release(id);  w.step();
// UiWorld is a small engine with the real input, UI, scene manager and store (SQLite in a temporary
// folder) and the overlay queue: everything the on-screen controls need, nothing that draws or plays.
// Header-only so that it builds on its own.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/input/Input.h"
#include "runtime/render/Overlay.h"
#include "runtime/scene/LevelIds.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/scene/TypeRegistry.h"
#include "runtime/store/Store.h"
#include "runtime/ui/Controls.h"
#include "runtime/ui/UiSystem.h"
#include "runtime/ui/register.h"

namespace lt::test {

/// Presses controls and moves fingers and keys; everything is queued for the next frame.
class Fingers {
public:
    explicit Fingers(Engine& engine) : m_input(*engine.service<Input>()), m_ui(*engine.service<UiSystem>()) {}

    /// A finger down on the control of `object` (captured by it); throws when it cannot be pressed.
    int press(GameObject& object) {
        std::string error;
        const int id = m_ui.press(object, error);
        if (id < 0) throw std::runtime_error("cannot press: " + error);
        return id;
    }
    void release(int finger) { m_input.queueFingerUp(finger); }
    /// Press now, lift in the next frame (the click happens then).
    void tap(GameObject& object) { release(press(object)); }
    void down(int finger, Vec2 pixels) { m_input.queueFingerDown(finger, pixels); }
    void move(int finger, Vec2 pixels) { m_input.queueFingerMove(finger, pixels); }
    void up(int finger) { m_input.queueFingerUp(finger); }
    void key(std::string_view name, bool down) {
        if (!m_input.queueKey(name, down)) throw std::runtime_error("unknown key " + std::string(name));
    }
    /// Holds the scene's joystick at `deflection` until releaseJoystick.
    void joystick(Vec2 deflection) {
        std::string error;
        if (!m_ui.holdJoystick(deflection, false, error)) throw std::runtime_error(error);
    }
    void releaseJoystick() {
        std::string error;
        m_ui.holdJoystick(Vec2{0}, true, error);
    }
    /// The centre of a UI object in window pixels; throws when it is not on screen.
    Vec2 centre(const GameObject& object) {
        UiRect r;
        if (!m_ui.screenRect(object, r)) throw std::runtime_error("not on screen: " + object.name());
        return r.center();
    }

private:
    Input& m_input;
    UiSystem& m_ui;
};

/// A target for bindings: counts its calls and keeps the last argument.
struct Probe : Component {
    int hits = 0;
    int downs = 0;
    int ups = 0;
    std::vector<float> values;
    void Hit() { Log::info("probe hit " + std::to_string(++hits)); }
    void Down() { ++downs; }
    void Up() { ++ups; }
    void Take(float v) { values.push_back(v); }
    void TakeInt(int v) { values.push_back(static_cast<float>(v)); }
    static void describe(Describe<Probe>& d) {
        d.field("hits", &Probe::hits).field("downs", &Probe::downs).field("ups", &Probe::ups);
        d.op("Hit", &Probe::Hit).op("Down", &Probe::Down).op("Up", &Probe::Up);
        d.op("Take", &Probe::Take).op("TakeInt", &Probe::TakeInt);
    }
};

class UiWorld {
public:
    static constexpr float kDt = 1.0f / 60.0f;

    explicit UiWorld(int width = 1280, int height = 720) {
        Log::setStderr(false);
        registerUiTypes();
        TypeRegistry::global().add<Probe>("Probe");
        std::string tmpl = (std::filesystem::temp_directory_path() / "lasttrain-ui-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
        m_dataDir = tmpl;
        m_scenes = &engine.addService(std::make_unique<SceneManager>(engine, LT_ASSETS_DIR, std::vector<std::string>{}));
        input = &engine.addService(std::make_unique<Input>());
        input->setScreenSize(width, height);
        ui = &engine.addService(std::make_unique<UiSystem>(engine, *input));
        overlay = &engine.addService(std::make_unique<Overlay>());
        std::string err;
        store = &engine.addService(Store::open(m_dataDir, err));
    }
    ~UiWorld() {
        std::error_code ec;
        engine.shutdown();
        std::filesystem::remove_all(m_dataDir, ec);
    }

    /// Loads a level from JSON text; throws with the errors when it does not load.
    void load(std::string_view level) {
        std::vector<LevelError> errors;
        if (!m_scenes->loadJson(nlohmann::json::parse(level), "Test", &errors)) {
            std::string text;
            for (const auto& e : errors) text += e.pointer + ": " + e.message + "\n";
            throw std::runtime_error("test level does not load:\n" + text);
        }
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.frame(kDt);
    }
    GameObject* obj(std::string_view id) { return findLevelObject(engine.scene(), id); }
    template <class T>
    T* get(std::string_view id) {
        GameObject* o = obj(id);
        return o ? o->getComponent<T>() : nullptr;
    }

    /// The centre of a UI object in window pixels (throws when it is not on screen).
    Vec2 centre(std::string_view id) {
        UiRect r;
        GameObject* o = obj(id);
        if (!o || !ui->screenRect(*o, r)) throw std::runtime_error("not on screen: " + std::string(id));
        return r.center();
    }
    UiRect rect(std::string_view id) {
        UiRect r;
        GameObject* o = obj(id);
        if (!o || !ui->screenRect(*o, r)) throw std::runtime_error("not on screen: " + std::string(id));
        return r;
    }

    // Fingers: queued now, applied at the start of the next frame.
    void down(int finger, Vec2 p) { input->queueFingerDown(finger, p); }
    void move(int finger, Vec2 p) { input->queueFingerMove(finger, p); }
    void up(int finger) { input->queueFingerUp(finger); }

    Engine engine;
    Input* input = nullptr;
    UiSystem* ui = nullptr;
    Overlay* overlay = nullptr;
    Store* store = nullptr;

private:
    SceneManager* m_scenes = nullptr;
    std::string m_dataDir;
};

}  // namespace lt::test
