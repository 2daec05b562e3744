#pragma once
// The bot's body: what a player sees and hears (the view from the player's eyes, objects in the
// level where they are, the screen's controls, texts and colours, the sounds played), and its
// fingers (the joystick's thumb, the look finger on the right half, taps and holds on buttons).
// Fingers go in as touches at screen positions, exactly as a person's would: nothing is pressed by
// object, nothing in the game is written.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/core/Handle.h"
#include "runtime/core/Layers.h"
#include "runtime/core/Math.h"
#include "runtime/input/Input.h"

namespace lt {
class Engine;
class GameObject;
class Control;
}  // namespace lt

namespace lt::bot {

/// An angle in degrees brought into -180 to 180: the shorter way to turn.
inline float wrap(float degrees) {
    while (degrees > 180) degrees -= 360;
    while (degrees < -180) degrees += 360;
    return degrees;
}

class Body {
public:
    explicit Body(Engine& engine);

    /// Where the player's body and eyes are: level object ids (the plan names them).
    void setPlayer(const std::string& bodyId, const std::string& eyesId);
    /// What the view ray stops at, and how far it reaches.
    void setView(LayerMask layers, float reach) {
        m_viewLayers = layers;
        m_reach = reach;
    }

    /// Called first thing every frame, before the input queue is applied: reads the screen as the
    /// last frame left it and sends the fingers' touches of the frame before.
    void beginFrame(Input& input, float dt);

    // --- Senses ---------------------------------------------------------------------------------
    GameObject* object(const std::string& id) const;
    /// Shown (active in the hierarchy).
    bool visible(const std::string& id) const;
    bool hasPlayer() const;
    Vec3 position() const;  ///< the body's centre
    Vec3 feet() const;      ///< on the ground under the body
    Vec3 eye() const;
    Vec3 forward() const;   ///< where the eyes look
    float yaw() const;      ///< degrees, 0 along +z, positive to the right
    float pitch() const;    ///< degrees, positive looking down
    /// The object the player looks at within reach (the object of its rigid body), or none.
    GameObject* lookingAt() const;
    /// Whether the view rests on `target` (the object the ray's collider belongs to, or its body's).
    bool looksAt(const GameObject& target) const;
    /// Whether a straight line from the eyes to `point` passes nothing solid (on the view layers).
    bool canSee(Vec3 point, const GameObject* target = nullptr) const;
    /// Whether nothing solid (on the view layers) stands between two points.
    bool clearLine(Vec3 from, Vec3 to) const;
    /// The control of a UI object when it is on screen and a finger at its centre would reach it.
    Control* shownControl(const std::string& id, Vec2* centre = nullptr) const;
    bool onScreen(const std::string& id) const;
    /// The text an object shows, or "" when it has none.
    std::string textOf(const std::string& id) const;
    /// Whether the object is carried: it sits in front of the eyes, low and to the right, where a
    /// held item is seen.
    bool holding(const GameObject& o) const;
    /// How big something looks: the largest extent of its mesh's bounds (m), or 0 when it has none.
    float sizeOf(const GameObject& o) const;
    /// The colour something wears: a mesh's material, a picture or a text (in that order).
    std::optional<Color> colourOf(const GameObject& o) const;
    /// Times the clip has started since the bot began (only recorded in silent runs).
    int heard(const std::string& clip) const;
    bool canHear() const;
    std::string sceneName() const;
    /// A full-screen ad covers the screen.
    bool adShowing() const;
    /// Level-style path of an object ("police1/witchAi"), for messages.
    static std::string pathOf(const GameObject& o);

    // --- Fingers (queued for this frame) --------------------------------------------------------
    /// Holds the joystick at `deflection` (each -1..1); zero lifts the thumb.
    void stick(Vec2 deflection);
    /// Turns the view by these degrees over the coming frames (a drag on the right half).
    void turnToward(float yawDegrees, float pitchDegrees);
    /// Lifts the look finger.
    void stopLooking();
    /// Taps a control (down now, up next frame); false when it is not on screen or covered.
    bool tap(const std::string& id);
    /// Puts a finger down on a control and keeps it there until release(); false as for tap.
    bool press(const std::string& id);
    void release();
    bool pressing() const { return m_pressFinger >= 0; }
    /// Keeps a finger on a control (down = true) or lifts it: several at once (the riding pad's
    /// pedal and a steering button). False when it should go down and the control is not shown.
    bool hold(const std::string& id, bool down);
    /// Lifts every finger that hold() put down.
    void releaseHolds();
    /// Taps the full-screen ad's close control; false when there is none yet.
    bool closeAd();
    /// Lifts every finger.
    void liftAll();

private:
    struct LookFinger {
        int id = -1;
        Vec2 at{0};
        bool liftWanted = false;
    };
    Vec2 lookSpot() const;
    int nextFinger();
    /// Whether a control has stood still on screen for the last few frames (a finger does not tap a
    /// panel still sliding in).
    bool steady(const std::string& id, Vec2 at);

    Engine& m_engine;
    Input* m_input = nullptr;
    std::string m_bodyId = "player", m_eyesId = "cam";
    LayerMask m_viewLayers = LayerMask::all();
    float m_reach = 4;
    size_t m_playsAtStart = 0;

    int m_nextFinger = 710;
    int m_lookTurn = 702;
    // The thumb on the joystick.
    int m_stickFinger = -1;
    // The look finger and how far the view turns per pixel of drag (learnt as it drags).
    LookFinger m_look;
    float m_gainX = 0.08f, m_gainY = 0.08f;
    float m_lastYaw = 0, m_lastPitch = 0;
    Vec2 m_lastDrag{0};
    bool m_draggedLastFrame = false;
    int m_lookIdle = 0;
    // Taps and holds.
    std::vector<int> m_lifts;  // fingers to lift at the next frame
    struct Seen {
        Vec2 at{0};
        long frame = 0;
        int still = 0;
    };
    std::unordered_map<std::string, Seen> m_controlsSeen;
    long m_frame = 0;
    int m_pressFinger = -1;
    std::vector<std::pair<std::string, int>> m_holds;  // controls held by hold(), with their fingers
};

}  // namespace lt::bot
