#pragma once
// A level's play-through plan for the bot: `assets/levels/NAME.goals.json` beside the level, an
// ordered list of goals (go to, look at, press, carry, type a code read off a clue, ride, wait until)
// and what the bot should know of the level (what chases, what a caught screen looks like, which
// panels to wave away). docs/bot.md describes the format.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/Math.h"

namespace lt::bot {

using Json = nlohmann::json;

/// Something a player can see (or hear) on the screen, checked as a goal's end:
///   "active #id", "hidden #id", "shown #id" (a control on screen that a finger can reach),
///   "held #id" / "free #id" (in the player's hand before the eyes, or not),
///   "text #id == \"10\"" (or !=), "distance #a #b < 2", "size #id < 1" (its largest extent, m),
///   "sound \"bell\" >= 1", "scene Ending".
struct Condition {
    enum class Kind { Active, Hidden, Shown, Held, Free, Text, Distance, Size, Sound, Scene };
    Kind kind = Kind::Active;
    std::string a, b;  ///< object ids (without '#'), the clip or the scene name
    std::string op;    ///< ==, !=, <, <=, >, >=
    double number = 0;
    std::string text;
    std::string source;  ///< as written, for messages

    /// Parses one condition; false with `error` saying what is valid.
    static bool parse(const std::string& text, Condition& out, std::string& error);
};

/// Where to go: a point on the ground (x, z), a point (x, y, z), or a level object.
struct Place {
    std::optional<Vec3> point;  ///< y is NaN when only x and z were given
    std::string object;
    bool empty() const { return !point && object.empty(); }
};

struct Goal {
    std::string name;         ///< as the failure message names it
    std::string mode;         ///< only played in this difficulty ("" = always)
    Place goTo;               ///< first walk there
    float within = -1;        ///< how near counts as there (m); -1: 0.5 for a point, 1.5 for an object
    float clearOf = 0;        ///< a dead end: go in only when no chaser is this near the place (m)
    std::string carry;        ///< an object that must stay in hand on the way
    std::string lookAt;       ///< then turn until the view rests on it
    std::string tap;          ///< then tap this control
    std::string hold;         ///< or hold it for `seconds`
    float seconds = 0.3f;
    struct Code {
        std::vector<std::string> clue;  ///< the objects whose colours spell the code, in order
        std::string keys;               ///< the keys' id prefix: key d is prefix + d ("locker/key")
        std::string close;              ///< the keypad's close control, tapped once the code is in
    };
    std::optional<Code> typeCode;
    struct Ride {
        std::string bike;       ///< the bicycle's object
        std::string getOn;      ///< the control that gets on and off
        std::string pedal, back, brake, left, right;  ///< the riding pad
        Place to;
    };
    std::optional<Ride> ride;
    float wait = 0;           ///< then wait this long (s of game time)
    std::optional<Condition> until;  ///< done when it holds; the press is tried again until then
    float timeout = 90;       ///< s of game time before the goal fails
    int tries = 4;            ///< presses before the goal fails
};

struct Plan {
    std::string file;
    std::string player = "player";  ///< the player's body
    std::string camera = "cam";     ///< the player's eyes
    std::vector<std::string> viewLayers;  ///< what the view ray stops at (empty: everything but triggers)
    struct Chaser {
        std::string id;
        float keepAway = 6;   ///< nearer than this and the bot makes off (m)
        float watchRange = 12;  ///< nearer than this, facing the player and closing in: it is coming (m)
        float cone = 0;         ///< it sees this wide (degrees): keepAway counts only in its view (0: all round)
    };
    std::vector<Chaser> chasers;    ///< what chases and catches the player
    std::vector<std::string> caught;  ///< screens that show the player was caught
    bool caughtAllowed = false;     ///< being caught is part of the game here
    std::vector<std::string> dismiss;  ///< controls tapped whenever they show (a lesson's "Got it")
    std::vector<std::string> obstacles;  ///< moving bodies the route keeps clear of while they are big
    std::vector<Place> hideouts;         ///< places to make for when chased (out of a dead end)
    bool end = false;               ///< the run is over once this level's goals are done
    std::vector<Goal> goals;

    /// Reads a plan; false with every problem in `error` as "file: /json/pointer: message".
    static bool parse(const Json& j, const std::string& file, Plan& out, std::string& error);
    static bool load(const std::string& path, Plan& out, std::string& error);
};

}  // namespace lt::bot
