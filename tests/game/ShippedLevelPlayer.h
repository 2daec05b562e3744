#pragma once
// Plays a shipped level the way a player does: stands at a spot, looks at an object, taps and holds
// the on-screen buttons (pressed through the UI's control driver, as a finger would).
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "game/player/FirstPersonMobileController.h"
#include "runtime/core/Log.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Controls.h"
#include "runtime/ui/UiSystem.h"
#include "support/World.h"

namespace lt::test {

/// Warning and error lines written while it lives.
class Problems {
public:
    Problems()
        : m_sink(Log::addSink([this](Log::Level level, std::string_view line) {
              if (level == Log::Level::Info) return;
              std::lock_guard lock(m_mutex);
              m_lines.emplace_back(line);
          })) {}
    ~Problems() { Log::removeSink(m_sink); }
    std::vector<std::string> lines() const {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    int m_sink;
};

class ShippedLevelPlayer {
public:
    explicit ShippedLevelPlayer(World& w) : m_w(w) {}

    /// Stands at `feet` (x, z) with the body's centre at `height` (1 m: on the ground; -2 m: in the
    /// town's cellar) and looks at the object `id`.
    void standAndLookAt(Vec2 feet, const char* id, float height = 1.0f) {
        GameObject& player = *m_w.obj("player");
        player.transform().setPosition({feet.x, height, feet.y});
        m_w.step(2);
        const Vec3 eye = m_w.obj("cam")->transform().position();
        const Vec3 to = m_w.obj(id)->transform().position() - eye;
        const float yaw = glm::degrees(std::atan2(to.x, to.z));
        const float pitch = -glm::degrees(std::atan2(to.y, std::hypot(to.x, to.z)));
        player.transform().setLocalEulerAngles({0, yaw, 0});
        m_w.obj("cam")->transform().setLocalEulerAngles({pitch, 0, 0});
        m_w.get<game::FirstPersonMobileController>("player")->cameraPitch = pitch;
        m_w.step(2);
    }
    /// Walks with the on-screen joystick held at `deflection` for `seconds`, then lets it go.
    void walk(Vec2 deflection, float seconds) {
        std::string error;
        ControlDriver& driver = *m_w.engine().service<Input>()->controlDriver();
        ASSERT_TRUE(driver.holdJoystick(deflection, false, error)) << error;
        m_w.stepSeconds(seconds);
        ASSERT_TRUE(driver.holdJoystick({0, 0}, true, error)) << error;
        m_w.step(2);
    }
    /// A tap on an on-screen button: down, one frame, up (its click fires on the lift).
    void tap(const char* button) { release(press(button)); }
    /// Holds an on-screen button for `frames` frames.
    void hold(const char* button, int frames) {
        const int f = press(button);
        m_w.step(frames);
        release(f);
    }

private:
    int press(const char* button) {
        std::string error;
        const int f = m_w.engine().service<Input>()->controlDriver()->press(*m_w.obj(button), error);
        EXPECT_GE(f, 0) << button << ": " << error;
        m_w.step();
        return f;
    }
    void release(int finger) {
        m_w.engine().service<Input>()->queueFingerUp(finger);
        m_w.step();
    }
    World& m_w;
};

/// At a 16:9 screen, a tall phone (19.5:9), a small one and a 4:3 tablet, every control shown is wholly
/// on the screen and overlaps no other (a panel parked off the screen to slide in is passed over, and
/// so is a control under a page or panel on top of it, which takes its fingers).
/// Leaves the screen at 1280 x 720.
inline void expectControlsOnScreenAndApart(World& w, const std::string& state, size_t atLeast = 1) {
    struct Screen {
        int width, height;
    };
    const Screen screens[] = {{1280, 720}, {2340, 1080}, {960, 540}, {2048, 1536}};
    Input& input = *w.engine().service<Input>();
    UiSystem& ui = *w.engine().service<UiSystem>();
    for (const Screen& s : screens) {
        SCOPED_TRACE(state + " " + std::to_string(s.width) + "x" + std::to_string(s.height));
        input.setScreenSize(s.width, s.height);
        w.step(2);
        std::vector<std::pair<std::string, UiRect>> shown;
        for (Control* c : w.scene().findObjectsOfType<Control>()) {
            UiRect r;
            if (!c->isActiveAndEnabled() || !ui.screenRect(c->gameObject(), r)) continue;
            const Transform* parent = c->gameObject().transform().parent();
            const std::string name = c->gameObject().name() + (parent ? " (" + parent->gameObject().name() + ")" : "");
            if (r.max.x <= 0 || r.max.y <= 0 || r.min.x >= float(s.width) || r.min.y >= float(s.height)) continue;
            const Vec2 centre = glm::clamp(r.center(), Vec2(0), Vec2(float(s.width), float(s.height)) - Vec2(1));
            if (ui.controlAt(centre) != c) continue;
            EXPECT_TRUE(r.min.x >= -0.5f && r.min.y >= -0.5f && r.max.x <= s.width + 0.5f && r.max.y <= s.height + 0.5f)
                << name << " leaves the screen";
            for (const auto& [other, o] : shown)
                EXPECT_FALSE(r.min.x < o.max.x - 0.5f && o.min.x < r.max.x - 0.5f && r.min.y < o.max.y - 0.5f && o.min.y < r.max.y - 0.5f)
                    << name << " overlaps " << other;
            shown.emplace_back(name, r);
        }
        EXPECT_GE(shown.size(), atLeast);
    }
    input.setScreenSize(1280, 720);
    w.step(2);
}

}  // namespace lt::test
