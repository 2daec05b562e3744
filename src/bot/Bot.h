#pragma once
// The play-through bot: plays the game from the main menu to its last scene with a player's
// controls only, following each level's plan (bot/Plan.h), and says where it got stuck when it
// cannot go on. It runs as an input stage, so its fingers land at the start of a frame like a
// replay's; it reads only what a player can see and hear.
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bot/Body.h"
#include "bot/Plan.h"
#include "bot/Route.h"
#include "bot/Threats.h"
#include "runtime/input/Input.h"

namespace lt {
class Engine;
class GameObject;
}  // namespace lt

namespace lt::bot {

class Bot final : public InputStage {
public:
    struct Options {
        std::string assetsDir;       ///< where levels/NAME.goals.json are found
        std::string mode = "Easy";   ///< the difficulty it picks in the menu
        bool verbose = false;        ///< a log line per goal reached
        double gameTimeLimit = 3600; ///< seconds of game time before the run fails
    };

    /// Adds itself to the engine's input stages; it must not outlive the engine.
    Bot(Engine& engine, Options options);
    ~Bot() override;
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    void beforeEvents(Input& input, float dt) override;

    bool finished() const { return m_done; }
    bool failed() const { return !m_failure.empty(); }
    /// Why the run failed: the goal it was stuck at, the game time, where the player stood and what
    /// it looked at. Empty when it did not.
    const std::string& failure() const { return m_failure; }
    /// Ends the run (a run stopped before its end fails) and writes the closing lines: the result,
    /// game time, frames and wall time. The exit code: 0 when it got through, 1 when it did not.
    int finish();

    /// Plays `scene` by this plan instead of its file (tests, tools).
    void usePlan(const std::string& scene, Plan plan) { m_givenPlans[scene] = std::move(plan); }

    /// Goals reached so far, as "Level: name".
    const std::vector<std::string>& reached() const { return m_reached; }

private:
    enum class Phase { Start, Walk, Look, Act, Wait, Check, Done };
    struct Walk {
        Vec3 target{0};
        float within = 0.5f;
        std::vector<Vec3> corners;
        size_t next = 1;
        double planned = -1;
        Vec3 stuckFrom{0};
        double stuckSince = 0;
        double backOffUntil = -1;
        Vec2 backOff{0};
        int unsticks = 0;
        bool partial = false;  // the route leads only as near as the way goes
    };

    enum class Steer { Moving, Arrived, Replan, Stuck };
    /// Plans `w` from the feet to its target, round what chases; false when no way leads there.
    bool planWalk(Walk& w);
    /// Pushes the stick and turns the look along `w`.
    Steer steer(Walk& w);
    /// Makes off from chasers coming for the player; true while it does (it has the fingers).
    bool evade(float dt);
    void chooseRefuge();

    void fail(const std::string& why);
    void succeed();
    void loadPlanFor(const std::string& scene);
    bool handleInterruptions();
    void runGoal();
    void nextGoal();
    std::string describeGoal() const;
    std::string whereAmI() const;

    // Steps of a goal; each returns true when the step is done.
    bool walkTo(const Place& place, float within, const std::string& carry, float clearOf = 0);
    bool lookAt(const std::string& id);
    /// The view rests on `target` (or, for a mark with nothing solid to it, the eyes are on it).
    bool viewOn(const GameObject& target) const;
    bool act(const Goal& g);
    bool typeCode(const Goal::Code& code);
    bool ride(const Goal::Ride& r);
    bool check(const Condition& c) const;
    Vec3 placePoint(const Place& p) const;
    Vec3 aimPoint(const GameObject& o) const;
    void face(Vec3 point, float pitchBias = 0);

    Engine& m_engine;
    Options m_options;
    Body m_body;
    Route m_route;
    Plan m_plan;
    std::map<std::string, Plan> m_givenPlans;
    std::string m_planScene;
    size_t m_goal = 0;
    Phase m_phase = Phase::Start;
    double m_goalStarted = 0;
    double m_phaseStarted = 0;
    int m_tries = 0;
    int m_sceneFrames = 0;
    long m_lastDismiss = -100;  // the frame a lesson was last waved away
    double m_lastAdTap = -10;
    bool m_adUp = false;
    std::string m_step;  // what the current phase is doing, for the failure message
    Walk m_walk;
    Threats m_threats;
    bool m_evading = false;
    double m_lastDanger = -100;
    double m_refugeChosen = -100;
    Walk m_flee;
    Place m_lastPlace;     // the last place a goal walked to: where to go back after making off
    float m_lastWithin = -1;
    bool m_backToPlace = false;  // the next goal to start first walks back to m_lastPlace
    bool m_resumed = false;      // the goal starting again is the one interrupted (its clock runs on)
    // Acting.
    double m_actUntil = 0;
    bool m_acted = false;
    int m_codeStep = -1;
    std::vector<int> m_code;
    double m_codeNext = 0;
    bool m_codeShown = false;
    int m_lookTries = 0;
    // Riding.
    int m_rideStep = 0;
    double m_rideSince = 0;
    Walk m_rideWalk;
    Vec3 m_bikeLast{0};
    Vec3 m_bikePrev{0};
    float m_bikeSpeed = 0;
    float m_rideBest = 0;      // nearest the bicycle has come to where it rides (m)
    double m_rideBestAt = 0;
    double m_bikeStillSince = 0;
    double m_bikeBackUntil = -1;
    float m_lookOffset = 0;  // degrees the view had to be tilted off the middle to rest on the target

    long m_frames = 0;
    bool m_done = false;
    std::string m_failure;
    std::vector<std::string> m_reached;
    std::chrono::steady_clock::time_point m_wallStart;
};

}  // namespace lt::bot
