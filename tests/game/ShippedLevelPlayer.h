#pragma once
// Plays a shipped level the way a player does: stands at a spot, looks at an object, taps and holds
// the on-screen buttons (pressed through the UI's control driver, as a finger would).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/player/FirstPersonMobileController.h"
#include "runtime/input/Input.h"
#include "support/World.h"

namespace lt::test {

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

}  // namespace lt::test
