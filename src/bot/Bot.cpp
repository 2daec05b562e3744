/*
 * Plays scenes by plans, each a list of goals that are walked to, looked at, acted on, waited for
 * and checked. The bot is an input stage: beforeEvents updates the fingers, loads a plan when the
 * scene's name changes, then offers the frame to interruptions, to fleeing and last to the goal.
 * Steps are polled and return false until they are done, so their progress is kept in members such
 * as m_phase, m_walk and m_rideStep. Fleeing puts the goal back to its first phase with m_resumed
 * set, which keeps its clock and its tries. Once m_done is set, only the fingers are still looked
 * after.
 */
#include "bot/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/input/Replay.h"
#include "runtime/physics/Collider.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/ui/Controls.h"
#include "runtime/ui/Graphic.h"

namespace lt::bot {

namespace {

// Distance over the ground, height left out. Two storeys one above the other are 0 apart here, so
// callers that care compare heights as well.
float flat(Vec3 a, Vec3 b) { return glm::distance(Vec2(a.x, a.z), Vec2(b.x, b.z)); }

std::string fmt(Vec3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", double(p.x), double(p.y), double(p.z));
    return buf;
}

constexpr float kArrive = 0.35f;     // a route's corner counts as reached this near (m)
constexpr double kStuckAfter = 2.0;  // no headway for this long (s) and the bot backs off and plans again
constexpr float kHeadway = 0.3f;     // what counts as headway (m)
// Counted per Walk: the seventh time stuck ends the run, and a fresh Walk begins again at nought.
constexpr int kMaxUnsticks = 6;

}  // namespace

Bot::Bot(Engine& engine, Options options)
    : m_engine(engine), m_options(std::move(options)), m_body(engine), m_route(engine), m_wallStart(std::chrono::steady_clock::now()) {
    if (Input* input = engine.service<Input>()) input->addStage(this);
    else fail("the engine has no input service to play through");
}

// Taken off the list so that the input service does not call a bot that is gone.
Bot::~Bot() {
    if (Input* input = m_engine.service<Input>()) input->removeStage(this);
}

// --- The run --------------------------------------------------------------------------------------

void Bot::fail(const std::string& why) {
    // The first ending stands, and later calls to fail or succeed change nothing. It returns to
    // its caller, which must still leave its own step.
    if (m_done) return;
    m_failure = why;
    m_done = true;
    m_body.liftAll();
    Log::error("autoplay: " + why);
    m_engine.requestQuit();
}

void Bot::succeed() {
    if (m_done) return;
    m_done = true;
    m_body.liftAll();
    Log::info("autoplay: reached the end of \"" + m_planScene + "\"");
    m_engine.requestQuit();
}

// A run that was still going when it was stopped counts as failed. The result is 0 for success and
// 1 for failure.
int Bot::finish() {
    if (!m_done) fail("the run ended at " + describeGoal() + "; " + whereAmI());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wallStart).count();
    char buf[256];
    std::snprintf(buf, sizeof buf, "autoplay: %s after %zu goals: game time %.1f s, %ld frames, wall time %.1f s (navmesh: %d bakes, %.1f s)",
                  failed() ? "FAILED" : "finished", m_reached.size(), m_engine.time().time, m_frames, wall, m_route.bakes(),
                  m_route.bakeSeconds());
    Log::info(buf);
    if (failed()) Log::error("autoplay: stuck: " + m_failure);
    return failed() ? 1 : 0;
}

std::string Bot::describeGoal() const {
    // m_goal may stand one past the last goal while the bot waits for the next scene.
    if (m_plan.goals.empty() || m_goal >= m_plan.goals.size()) return "\"" + m_planScene + "\" (no goal)";
    const Goal& g = m_plan.goals[m_goal];
    return "goal " + std::to_string(m_goal + 1) + " of " + m_planScene + " \"" + g.name + "\"" + (m_step.empty() ? "" : " (" + m_step + ")");
}

std::string Bot::whereAmI() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "game time %.1f s", m_engine.time().time);
    std::string s = buf;
    if (m_body.hasPlayer()) {
        const GameObject* seen = m_body.lookingAt();
        s += ", player at " + fmt(m_body.position()) + ", looking at " + (seen ? Body::pathOf(*seen) : std::string("nothing in reach"));
    } else {
        s += ", in " + m_body.sceneName();
    }
    return s;
}

// A plan handed over in m_givenPlans goes before the file on disk. Everything that belongs to the
// old level is reset here, from the goal index to the chasers.
void Bot::loadPlanFor(const std::string& scene) {
    m_planScene = scene;
    m_goal = 0;
    m_phase = Phase::Start;
    m_sceneFrames = 0;
    const std::string path = (std::filesystem::path(m_options.assetsDir) / "levels" / (scene + ".goals.json")).string();
    std::string error;
    if (auto given = m_givenPlans.find(scene); given != m_givenPlans.end()) {
        m_plan = given->second;
    } else if (!Plan::load(path, m_plan, error)) {
        // Whatever a failed load may have left behind is cleared, so describeGoal finds no goals
        // instead of half a plan.
        m_plan = Plan{};
        fail("no plan to play \"" + scene + "\" by: " + error);
        return;
    }
    m_body.setPlayer(m_plan.player, m_plan.camera);
    LayerMask view{0};
    for (const std::string& l : m_plan.viewLayers) {
        const int n = Layers::nameToLayer(l);
        if (n < 0) {
            fail(path + ": /viewLayers: unknown layer \"" + l + "\"");
            return;
        }
        // Each layer sets its own bit: layers 0 and 3 together give 1 + 8 = 9.
        view.bits |= 1u << n;
    }
    if (m_plan.viewLayers.empty()) view = LayerMask::all();
    m_body.setView(view, 4);
    m_route.setObstacles(m_plan.obstacles);
    std::vector<Threats::Chaser> chasers;
    for (const Plan::Chaser& c : m_plan.chasers) chasers.push_back({c.id, c.keepAway, c.watchRange, c.cone});
    m_threats.setChasers(chasers);
    m_evading = false;
    // A place of the old level means nothing in the new one, so there is nothing to go back to
    // yet.
    m_lastPlace = Place{};
    m_backToPlace = false;
    if (m_options.verbose) Log::info("autoplay: playing \"" + scene + "\" by " + path + " (" + std::to_string(m_plan.goals.size()) + " goals)");
}

void Bot::beforeEvents(Input& input, float dt) {
    ++m_frames;
    // This comes before the test of m_done because fingers told to lift at the end may need
    // another frame or two to go up.
    m_body.beginFrame(input, dt);
    if (m_done) return;
    if (m_engine.time().time > m_options.gameTimeLimit) {
        fail("out of time at " + describeGoal() + "; " + whereAmI());
        return;
    }
    const std::string scene = m_body.sceneName();
    if (scene != m_planScene) {
        if (!m_planScene.empty() && m_goal < m_plan.goals.size()) {
            // The goal that was waiting for this scene is reached by its coming.
            const Goal& g = m_plan.goals[m_goal];
            // This must happen before loadPlanFor replaces m_plan, or the goal would be lost from
            // m_reached. A goal waiting for anything else is dropped without being counted.
            if (g.until && g.until->kind == Condition::Kind::Scene && g.until->a == scene) nextGoal();
            if (m_options.verbose) Log::info("autoplay: \"" + m_planScene + "\" left for \"" + scene + "\"");
        }
        m_body.liftAll();
        loadPlanFor(scene);
        if (m_done) return;
    }
    // A new scene settles (its start steps, its first layout) before fingers go down.
    if (++m_sceneFrames < 10) return;
    if (handleInterruptions()) return;
    // On the bicycle the rider is out of reach (and the body left where it got on): no judging.
    const bool onBike = m_goal < m_plan.goals.size() && m_plan.goals[m_goal].ride && m_phase == Phase::Act && m_rideStep > 0;
    if (!onBike) {
        // The chasers are brought up to date first, since evade decides by what this finds.
        m_threats.update(m_body, m_engine.time().time, dt);
        if (evade(dt)) return;
    }
    runGoal();
}

/// What takes the bot's fingers away from its goal: an ad over the screen, a caught screen, a
/// lesson's panel to wave away.
bool Bot::handleInterruptions() {
    // Real time, so the pause between taps on an ad does not depend on the game's clock running.
    const double now = m_engine.time().realtimeSinceStartup;
    if (m_body.adShowing()) {
        // Fingers are lifted once, in the ad's first frame. Lifting them again every frame would
        // serve nothing.
        if (!m_adUp) m_body.liftAll();
        m_adUp = true;
        // A tap that was sent starts a half-second pause. When there is no close control yet, the
        // time stays as it was and the next frame asks again.
        if (now - m_lastAdTap > 0.5 && m_body.closeAd()) m_lastAdTap = now;
        return true;
    }
    m_adUp = false;
    if (!m_plan.caughtAllowed)
        for (const std::string& id : m_plan.caught)
            if (m_body.visible(id)) {
                fail("caught (" + id + " shows) at " + describeGoal() + "; " + whereAmI());
                return true;
            }
    // At least 13 frames lie between two dismissals, which gives a panel time to go before it is
    // tapped again. The tap itself waits until the panel stands still.
    if (m_frames - m_lastDismiss > 12)
        for (const std::string& id : m_plan.dismiss)
            if (m_body.onScreen(id) && m_body.tap(id)) {
                m_lastDismiss = m_frames;
                if (m_options.verbose) Log::info("autoplay: waved away " + id);
                return true;
            }
    return false;
}

// Lifts the thumb, the press and the holds but not the look finger, which the next goal can go on
// using or which lifts by itself when idle.
void Bot::nextGoal() {
    if (m_goal < m_plan.goals.size()) {
        m_reached.push_back(m_planScene + ": " + m_plan.goals[m_goal].name);
        if (m_options.verbose) {
            char buf[64];
            std::snprintf(buf, sizeof buf, " (%.1f s)", m_engine.time().time);
            Log::info("autoplay: reached goal " + std::to_string(m_goal + 1) + " \"" + m_plan.goals[m_goal].name + "\"" + buf);
        }
    }
    ++m_goal;
    m_phase = Phase::Start;
    m_step.clear();
    m_body.stick(Vec2{0});
    m_body.release();
    m_body.releaseHolds();
}

// The phases are separate ifs in the order they run, so a finished phase flows into the next
// within the same frame. A goal with nothing to walk to, look at or wait for can go from Start to
// Check in one call.
void Bot::runGoal() {
    const double now = m_engine.time().time;
    if (m_goal >= m_plan.goals.size()) {
        m_body.stick(Vec2{0});
        // Past the last goal, only a plan marked as the end finishes the run. Others stand still
        // until the scene changes.
        if (m_plan.end) succeed();
        return;  // waits for the next scene
    }
    const Goal& g = m_plan.goals[m_goal];
    auto enter = [&](Phase p) {
        m_phase = p;
        m_phaseStarted = now;
    };
    if (m_phase == Phase::Start) {
        // The phase stays at Start, so the next goal is looked at in the next frame. Goals skipped
        // this way are not added to m_reached.
        if (!g.mode.empty() && g.mode != m_options.mode) {
            ++m_goal;  // a goal of another difficulty
            return;
        }
        // Only a goal begun afresh gets a new clock and new tries; one taken up again after
        // fleeing goes on with what it had left.
        if (!m_resumed) {
            m_goalStarted = now;
            m_tries = 0;
        } else if (g.until && check(*g.until)) {
            // It was done when the bot had to make off; the next goal still starts by going back.
            m_resumed = false;
            nextGoal();
            return;
        }
        m_resumed = false;
        m_walk = Walk{};
        m_acted = false;
        // Below zero makes typeCode read the clue from the beginning.
        m_codeStep = -1;
        m_lookTries = 0;
        m_rideStep = 0;
        // Far enough back that the first tap on the ride button is not held up by the one-second
        // gap, even at game time 0.
        m_rideSince = -10;
        if (!g.goTo.empty()) {
            // Kept for later goals without a place of their own, which return here after fleeing.
            m_lastPlace = g.goTo;
            m_lastWithin = g.within;
        }
        // After making off, a goal that goes nowhere of its own first goes back where the last one did.
        const bool back = m_backToPlace && !m_lastPlace.empty();
        m_backToPlace = false;
        enter(!g.goTo.empty() || back ? Phase::Walk : Phase::Look);
    }
    // Time spent fleeing is not in this sum, because evade moves m_goalStarted forward frame by
    // frame.
    if (now - m_goalStarted > g.timeout) {
        fail("stuck at " + describeGoal() + " for " + std::to_string(int(g.timeout)) + " s; " + whereAmI());
        return;
    }
    // A goal that only walks somewhere is done as soon as what it waits for shows.
    const bool presses = !g.tap.empty() || !g.hold.empty() || g.typeCode || g.ride || !g.lookAt.empty();
    // Goals with something to press are left out: their press has to be made even when the
    // condition already holds.
    if (g.until && !presses && m_phase == Phase::Walk && check(*g.until)) {
        nextGoal();
        return;
    }
    if (m_phase == Phase::Walk) {
        // An empty goTo means the walk leads back to the last goal's place, with that goal's
        // distance.
        if (!walkTo(g.goTo.empty() ? m_lastPlace : g.goTo, g.goTo.empty() ? m_lastWithin : g.within, g.carry, g.clearOf)) return;
        m_body.stick(Vec2{0});
        enter(Phase::Look);
    }
    if (m_phase == Phase::Look) {
        if (!g.lookAt.empty() && !lookAt(g.lookAt)) return;
        enter(Phase::Act);
        m_acted = false;
    }
    if (m_phase == Phase::Act) {
        // act may have put the phase back to Look when the view slipped off, so nothing may be
        // changed after it returns false.
        if (!act(g)) return;
        enter(Phase::Wait);
    }
    if (m_phase == Phase::Wait) {
        m_step = g.wait > 0 ? "waiting" : "";
        // Counted from the end of the action. A wait of 0 passes in the same frame.
        if (now - m_phaseStarted < g.wait) return;
        enter(Phase::Check);
    }
    if (m_phase == Phase::Check) {
        // Without a condition the goal is reached as soon as its steps are done.
        if (!g.until || check(*g.until)) {
            nextGoal();
            return;
        }
        m_step = "until " + g.until->source;
        // The press did not do it: look again and press again, a few times, after a moment.
        if (presses && now - m_phaseStarted > 0.6) {
            // With 3 tries, the first two misses go back to looking and pressing, and the third
            // ends the run. The walk is not repeated. Goals without a press never get here and
            // wait until their timeout.
            if (++m_tries >= g.tries) {
                fail("stuck at " + describeGoal() + " after " + std::to_string(m_tries) + " tries; " + whereAmI());
                return;
            }
            enter(Phase::Look);
        }
    }
}

// --- Steps ----------------------------------------------------------------------------------------

Vec3 Bot::placePoint(const Place& p) const {
    if (p.point) {
        Vec3 v = *p.point;
        // A y that is not a number marks a place given without a height.
        if (std::isnan(v.y)) {
            // A place on the ground: the walkable surface there nearest the ground's level.
            v.y = 0;
            Vec3 on;
            // If nothing walkable is found near, the height stays 0.
            if (m_route.nearest(v, 1.0f, on)) v.y = on.y;
        }
        return v;
    }
    const GameObject* o = m_body.object(p.object);
    // A missing object would send the bot to the origin, so walkTo checks that it exists before
    // asking.
    return o ? o->transform().position() : Vec3{0};
}

// Fills the walk with corners, or leaves them empty when there is no way. Only a map that cannot
// be built ends the run; a missing way is tried again by walkTo.
bool Bot::planWalk(Walk& w) {
    const double now = m_engine.time().time;
    const Vec3 feet = m_body.feet();
    std::string error;
    if (!m_route.refresh(error)) {
        fail("the walkable map cannot be made: " + error);
        return false;
    }
    const std::vector<NavCostCircle> avoid = m_threats.avoidance(now);
    const NavMeshPathStatus s = m_route.plan(feet, w.target, w.corners, avoid);
    // Noted even when planning fails, so that walkTo waits half a second before the next try
    // instead of searching every frame.
    w.planned = now;
    // Corner 0 is where the route starts, under the bot's own feet, so walking aims at corner 1
    // when there is one.
    w.next = w.corners.size() > 1 ? 1 : 0;
    if (s == NavMeshPathStatus::PathInvalid || w.corners.empty()) {
        w.corners.clear();
        m_step = "no way from " + fmt(feet) + " to " + fmt(w.target);
        return false;
    }
    w.partial = s == NavMeshPathStatus::PathPartial;
    m_step = std::string(w.partial ? "walking as near as the way goes to " : "walking to ") + fmt(w.target);
    return true;
}

// Moves one frame along the route and reports how it stands. It never plans; the caller decides
// what Replan and Stuck lead to.
Bot::Steer Bot::steer(Walk& w) {
    const Vec3 feet = m_body.feet();
    const float dy = std::fabs(feet.y - w.target.y);
    const float left = flat(feet, w.target);
    // The height test keeps a target on the floor above or below from counting as reached.
    if (left <= w.within && dy < 1.6f) return Steer::Arrived;
    // Corners passed are left behind.
    while (w.next < w.corners.size() && flat(feet, w.corners[w.next]) < kArrive) ++w.next;
    // At the route's end and as near as it goes.
    if (w.next >= w.corners.size()) return left <= w.within + 1.0f && dy < 2.0f ? Steer::Arrived : Steer::Replan;
    const double now = m_engine.time().time;
    // The mark moves only when the bot is 0.3 m away from it, so trembling on one spot still
    // counts as no headway and gives Stuck after 2 s.
    if (flat(feet, w.stuckFrom) > kHeadway) {
        w.stuckFrom = feet;
        w.stuckSince = now;
    } else if (now - w.stuckSince > kStuckAfter) {
        return Steer::Stuck;
    }
    const Vec3 corner = w.corners[w.next];
    Vec3 to = corner - feet;
    to.y = 0;
    const float dist = glm::length(to);
    // Right on the corner there is no direction to divide out.
    if (dist < 1e-3f) return Steer::Moving;
    to /= dist;
    // Turn the look toward the corner while the thumb pushes the stick that way.
    const float yaw = glm::radians(m_body.yaw());
    // The view's axes on the ground: at yaw 0 forward is +z and right is +x; at yaw 90 forward is
    // +x and right is -z. Projecting the way onto them lets the bot walk correctly before its view
    // has turned.
    const Vec3 fwd{std::sin(yaw), 0, std::cos(yaw)}, right{std::cos(yaw), 0, -std::sin(yaw)};
    const bool last = w.next + 1 >= w.corners.size();
    // Slows down near the end: full push from 1.5 m out, half at 0.75 m, and never under 0.4, so
    // it does not stop short.
    const float speed = last ? std::clamp(left / 1.5f, 0.4f, 1.0f) : 1.0f;
    m_body.stick(Vec2{glm::dot(to, right), glm::dot(to, fwd)} * speed);
    const float wantYaw = glm::degrees(std::atan2(to.x, to.z));
    // The view is held 8 degrees below level while walking.
    m_body.turnToward(wrap(wantYaw - m_body.yaw()), 8 - m_body.pitch());
    return Steer::Moving;
}

// True only on arrival. False covers both still walking and a failed run, which m_done tells
// apart. To be called every frame.
bool Bot::walkTo(const Place& place, float within, const std::string& carry, float clearOf) {
    const double now = m_engine.time().time;
    Walk& w = m_walk;
    if (!place.object.empty() && !m_body.object(place.object)) {
        fail("the plan's place \"" + place.object + "\" is no object of the level, at " + describeGoal());
        return false;
    }
    // Checked in every frame of the walk, so a dropped item ends the run where it was lost and not
    // at the goal.
    if (!carry.empty()) {
        const GameObject* item = m_body.object(carry);
        if (!item || !m_body.holding(*item)) {
            fail("lost the " + carry + " on the way, at " + describeGoal() + "; " + whereAmI());
            return false;
        }
    }
    // Backing off after getting stuck.
    if (w.backOffUntil > 0) {
        // The stick is held back until the time is up; then the old route is thrown away, since it
        // led to where the bot got stuck.
        if (now < w.backOffUntil) {
            m_body.stick(w.backOff);
            return false;
        }
        w.backOffUntil = -1;
        w.planned = -1;
    }
    // Plan when there is no route yet, and again when a chaser comes near the way ahead (not at
    // every step of theirs: a route that swings to and fro as they walk gets nowhere).
    bool threatened = false;
    // Looked at every 1.5 s at most. A partial way is left out because it is planned again every 2
    // s in any case.
    if (!w.corners.empty() && !w.partial && now - w.planned > 1.5) {
        // Each leg is sampled at fifths of its length, so a 10 m leg is tested every 2 m.
        // Beginning at 1 or later keeps i - 1 within the list.
        for (size_t i = std::max<size_t>(w.next, 1); i < w.corners.size() && !threatened; ++i)
            for (float t = 0; t <= 1.0f && !threatened; t += 0.2f)
                threatened = m_threats.nearestTo(glm::mix(w.corners[i - 1], w.corners[i], t), now) < 7;
        if (!threatened) w.planned = now;  // looked again: the way ahead is clear
    }
    // A way that does not lead all the way there is looked for again now and then: a gate opens.
    if (w.planned < 0 || (w.corners.empty() && now - w.planned > 0.5) || threatened || (w.partial && now - w.planned > 2)) {
        // A time below 0 means never planned or thrown away. Only then is the stuck clock set
        // anew; replanning because of a chaser leaves it running, so the bot cannot stay wedged
        // unnoticed.
        const bool first = w.planned < 0;
        w.target = placePoint(place);
        // Without a distance in the plan, a point is reached at 0.5 m and an object at 1.5 m,
        // since an object's middle often cannot be stood on.
        w.within = within > 0 ? within : place.object.empty() ? 0.5f : 1.5f;
        if (!planWalk(w)) {
            m_body.stick(Vec2{0});  // off the map for a moment (a ledge, a door swinging): tried again shortly
            return false;
        }
        if (first) {
            w.stuckFrom = m_body.feet();
            w.stuckSince = now;
        }
    }
    // The last plan found no way and the half second before the next try is not yet over.
    if (w.corners.empty()) return false;
    // A dead end is gone into only while nothing that chases is about it: wait short of it.
    if (clearOf > 0 && flat(m_body.feet(), w.target) < clearOf + 6) {
        for (const Threats::Seen& s : m_threats.seen())
            if (s.seenAt >= 0 && now - s.seenAt < 10 && flat(s.position, w.target) < clearOf) {
                m_step = "waiting for " + s.id + " to leave the place";
                m_body.stick(Vec2{0});
                face(w.target);
                // Waiting on purpose must not count as being stuck.
                w.stuckSince = now;
                return false;
            }
    }
    switch (steer(w)) {
        case Steer::Arrived: return true;
        case Steer::Moving: return false;
        // A time below 0 makes the next call plan from where the bot now stands.
        case Steer::Replan: w.planned = -1; return false;
        case Steer::Stuck: break;
    }
    if (++w.unsticks > kMaxUnsticks) {
        fail("cannot get on toward " + fmt(w.target) + " (stuck " + std::to_string(w.unsticks - 1) + " times) at " + describeGoal() + "; " +
             whereAmI());
        return false;
    }
    // Back off, a little to one side, then plan again.
    const float side = (w.unsticks % 2 ? 1.0f : -1.0f) * 0.6f;
    // The side changes each time: the first back-off goes right at (0.6, -0.8), the second left at
    // (-0.6, -0.8), both at full deflection.
    w.backOff = Vec2{side, -0.8f};
    w.backOffUntil = now + 0.6;
    w.stuckFrom = m_body.feet();
    // Set ahead by the length of the back-off, so the two seconds without headway begin only after
    // it.
    w.stuckSince = now + 0.6;
    std::string error;
    m_route.refresh(error);
    return false;
}

// --- Making off -----------------------------------------------------------------------------------

// Where to make off to: spots round about (and the plan's hideouts) reached by a route the chasers
// cannot cut off (at their pace, from where they are), far from them, out of their sight, and open
// (a corner with one way out is a trap).
void Bot::chooseRefuge() {
    const double now = m_engine.time().time;
    const Vec3 feet = m_body.feet();
    m_refugeChosen = now;
    const std::vector<const Threats::Seen*> coming = m_threats.coming();
    std::vector<NavCostCircle> avoid;
    // Centred where the chaser will be in half a second: one running at 4 m/s is avoided 2 m ahead
    // of where it is.
    for (const Threats::Seen* s : coming) avoid.push_back({s->position + s->velocity * 0.5f, 6, 60});
    std::vector<Vec3> spots;
    // Two rings of 16 directions, 22.5 degrees apart, each moved onto the walkable map. Directions
    // with no ground near give no spot.
    for (float r : {9.0f, 15.0f})
        for (int k = 0; k < 16; ++k) {
            const float a = glm::radians(22.5f * float(k));
            Vec3 spot;
            if (m_route.nearest(feet + Vec3{std::cos(a) * r, 0, std::sin(a) * r}, 3, spot)) spots.push_back(spot);
        }
    // Spots from this index on are hideouts, which are let off the detour limit and score higher
    // below.
    const size_t ringSpots = spots.size();
    for (const Place& p : m_plan.hideouts) {
        Vec3 spot;
        // The object is checked before placePoint, which would give the origin for a missing one.
        // Hideouts 20 m away or more are too far to help.
        if ((p.point || m_body.object(p.object)) && m_route.nearest(placePoint(p), 3, spot) && flat(spot, feet) < 20) spots.push_back(spot);
    }
    constexpr float kMyPace = 6;  // the player's walking speed (m/s)
    float best = -1e9f;
    Walk bestWalk;
    std::vector<Vec3> corners;
    for (size_t si = 0; si < spots.size(); ++si) {
        const Vec3& spot = spots[si];
        const bool hideout = si >= ringSpots;
        if (m_route.plan(feet, spot, corners, avoid) != NavMeshPathStatus::PathComplete) continue;
        const float len = Route::length(corners);
        const float crow = flat(feet, spot);
        // Under 3 m is no escape. A ring spot is dropped when the way there winds too much: at 15
        // m as the crow flies the limit is 33 m.
        if (len < 3 || (!hideout && len > 2.2f * std::max(crow, 9.0f))) continue;
        // Along the way, metre by metre: could a chaser be there first?
        float margin = 1e9f;
        float along = 0;
        for (size_t i = 1; i < corners.size(); ++i) {
            const float seg = glm::distance(corners[i - 1], corners[i]);
            for (float t = 0; t <= seg; t += 1.0f) {
                // Two corners on the same point would make this 0 / 0, hence the test.
                const Vec3 q = glm::mix(corners[i - 1], corners[i], seg > 0 ? t / seg : 0);
                const float mine = (along + t) / kMyPace;
                for (const Threats::Seen* c : coming) {
                    const float pace = std::max(2.0f, glm::length(c->velocity));
                    // Metres a chaser would still be short of this point when the bot passes it.
                    // For a chaser 10 m off at 3 m/s and a point 12 m along, the bot needs 2 s: 10
                    // - 6 - 1.5 = 2.5. The smallest value on the route counts, and a standing
                    // chaser is reckoned at 2 m/s.
                    margin = std::min(margin, flat(c->position, q) - pace * mine - 1.5f);
                }
            }
            along += seg;
        }
        // Ways out of the spot: straight walks of 8 m that stay on the map.
        int open = 0;
        for (int k = 0; k < 8; ++k) {
            const float a = glm::radians(45.0f * float(k));
            // Adds 1 for each direction that is walkable, so open runs from 0 to 8.
            open += m_route.straight(spot, spot + Vec3{std::cos(a) * 8, 0, std::sin(a) * 8});
        }
        // A way a chaser can cut off is no way out.
        const float score = std::min(m_threats.nearestTo(spot, now), 25.0f) + 2.0f * std::clamp(margin, -10.0f, 6.0f) -
                            (margin < 0 ? 40.0f : 0.0f) +
                            (m_threats.hiddenFrom(m_body, spot, now) ? 6.0f : 0.0f) + 3.0f * float(open) - 0.05f * len +
                            (hideout ? 10.0f : 0.0f);
        // A ring spot 12 m from the nearest chaser, with margin 2.5, hidden, 5 ways out and a 16 m
        // route, scores 12 + 5 + 6 + 15 - 0.8 = 37.2. With a margin of -1 the same spot gets 12 -
        // 2 - 40 + 6 + 15 - 0.8 = -9.8.
        if (score > best) {
            best = score;
            bestWalk = Walk{};
            bestWalk.target = spot;
            bestWalk.within = 0.8f;
            // The route is kept along with the spot, so steer can follow it without planning
            // again.
            bestWalk.corners = corners;
            bestWalk.next = corners.size() > 1 ? 1 : 0;
            bestWalk.planned = now;
        }
    }
    bestWalk.stuckFrom = feet;
    bestWalk.stuckSince = now;
    // When no spot qualified, the corners are empty, and evade takes that to mean there is nowhere
    // to go.
    m_flee = bestWalk;
}

// True when fleeing has used the frame and the goal must not run. The danger has to be gone for
// more than 1.5 s before the goal gets its turn again, so a chaser lost from view for a moment
// does not end the flight.
bool Bot::evade(float dt) {
    const double now = m_engine.time().time;
    if (m_threats.anyComing()) m_lastDanger = now;
    if (!m_evading) {
        if (!m_threats.anyComing()) return false;
        m_evading = true;
        m_body.release();
        // A time long past makes the first refuge be chosen in this same frame.
        m_refugeChosen = -100;
        if (m_options.verbose) {
            std::string who;
            for (const Threats::Seen* s : m_threats.coming()) who += (who.empty() ? "" : ", ") + s->id;
            Log::info("autoplay: making off from " + who + " at " + fmt(m_body.position()));
        }
    }
    // Out of danger for a while: back to the goal, by way of where it was.
    if (now - m_lastDanger > 1.5) {
        m_evading = false;
        m_backToPlace = true;
        // The goal starts over from its walk but keeps its clock and its tries.
        m_resumed = true;
        m_phase = Phase::Start;
        return false;
    }
    m_goalStarted += dt;  // making off is no time spent on the goal
    // The chasers keep moving, so the choice is made afresh every 0.8 s.
    if (now - m_refugeChosen > 0.8 || m_flee.corners.empty()) chooseRefuge();
    if (m_flee.corners.empty()) {
        // Nowhere better: straight away from the nearest.
        const std::vector<const Threats::Seen*> c = m_threats.coming();
        // No chaser is coming just now, but the calm has not lasted long enough: the frame is
        // still kept from the goal.
        if (c.empty()) return true;
        Vec3 away = m_body.position() - c.front()->position;
        away.y = 0;
        if (glm::length(away) > 1e-3f) away = glm::normalize(away);
        const float yaw = glm::radians(m_body.yaw());
        const Vec3 fwd{std::sin(yaw), 0, std::cos(yaw)}, right{std::cos(yaw), 0, -std::sin(yaw)};
        m_body.stick(Vec2{glm::dot(away, right), glm::dot(away, fwd)});
        return true;
    }
    m_step = "making off to " + fmt(m_flee.target);
    const Steer st = steer(m_flee);
    // Arrived, stuck or off the route all lead to the same thing, a new refuge in the next frame.
    if (st != Steer::Moving) m_refugeChosen = -100;
    return true;
}

// The first active collider with any extent gives the middle to aim at, as the view ray meets
// colliders. A mesh's bounds come next, and the object's own position is the last resort.
Vec3 Bot::aimPoint(const GameObject& o) const {
    for (const Collider* c : o.getComponents<Collider>())
        if (c->isActiveAndEnabled()) {
            Vec3 lo, hi;
            c->worldBounds(lo, hi);
            if (hi != lo) return (lo + hi) * 0.5f;
        }
    if (const MeshRenderer* m = o.getComponent<MeshRenderer>()) {
        Vec3 lo, hi;
        m->worldBounds(lo, hi);
        if (hi != lo) return (lo + hi) * 0.5f;
    }
    return o.transform().position();
}

// A positive bias aims lower, since pitch grows downward. One call turns only part of the way, so
// it is repeated each frame.
void Bot::face(Vec3 point, float pitchBias) {
    const Vec3 d = point - m_body.eye();
    const float wantYaw = glm::degrees(std::atan2(d.x, d.z));
    const float wantPitch = -glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z))) + pitchBias;
    m_body.turnToward(wrap(wantYaw - m_body.yaw()), wantPitch - m_body.pitch());
}

bool Bot::viewOn(const GameObject& target) const {
    if (m_body.looksAt(target)) return true;
    // A mark with nothing solid to it (a glow on the ground) is looked at once the eyes are on it.
    if (target.getComponentInChildren<Collider>()) return false;
    const Vec3 aim = aimPoint(target);
    const Vec3 d = aim - m_body.eye();
    const float wantYaw = glm::degrees(std::atan2(d.x, d.z));
    const float wantPitch = -glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z)));
    // Within 3 degrees both ways and with a free line to it, as there is no collider for the ray
    // to hit.
    return std::fabs(wrap(wantYaw - m_body.yaw())) < 3 && std::fabs(wantPitch - m_body.pitch()) < 3 && m_body.canSee(aim);
}

bool Bot::lookAt(const std::string& id) {
    GameObject* target = m_body.object(id);
    // Not a failure yet: the object may still appear, and the goal's timeout ends the wait.
    if (!target || !target->activeInHierarchy()) {
        m_step = "looking for " + id + ", which is not to be seen";
        return false;
    }
    m_step = "turning to look at " + id;
    const Vec3 aim = aimPoint(*target);
    // Aim at the middle, then about it: something in front may hide the middle.
    static const float offsets[] = {0, 6, -6, 12, -12};
    // The aim shifts after every 30 settled frames: tries 0 to 29 use the middle, 30 to 59 aim 6
    // degrees lower, 60 to 89 aim 6 higher, and from 150 on it starts over.
    const float off = offsets[(m_lookTries / 30) % 5];
    m_lookOffset = off;
    face(aim, off);
    if (viewOn(*target)) {
        // The drag ends here so that the view rests on the target while the goal acts.
        m_body.stopLooking();
        return true;
    }
    const Vec3 d = aim - m_body.eye();
    const float wantYaw = glm::degrees(std::atan2(d.x, d.z));
    const float wantPitch = -glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z))) + off;
    // Counted only once the view has arrived where it was sent. Frames spent turning do not use up
    // an offset.
    if (std::fabs(wrap(wantYaw - m_body.yaw())) < 2 && std::fabs(wantPitch - m_body.pitch()) < 2) {
        ++m_lookTries;
        const GameObject* seen = m_body.lookingAt();
        m_step = "looking at " + id + " but the view rests on " + (seen ? Body::pathOf(*seen) : "nothing in reach");
        // Out of reach: a step nearer.
        if (!seen && glm::length(d) > 3.6f) {
            // The step is taken at half push in the target's direction, whichever way the view is
            // turned.
            const float yaw = glm::radians(m_body.yaw());
            const Vec3 fwd{std::sin(yaw), 0, std::cos(yaw)}, right{std::cos(yaw), 0, -std::sin(yaw)};
            Vec3 flatD{d.x, 0, d.z};
            if (glm::length(flatD) > 1e-3f) flatD = glm::normalize(flatD);
            m_body.stick(Vec2{glm::dot(flatD, right), glm::dot(flatD, fwd)} * 0.5f);
            return false;
        }
    }
    m_body.stick(Vec2{0});
    return false;
}

// Does the goal's one action: tap, hold, code or ride, in that order of precedence. A goal with
// none of them is done at once.
bool Bot::act(const Goal& g) {
    const double now = m_engine.time().time;
    GameObject* target = g.lookAt.empty() ? nullptr : m_body.object(g.lookAt);
    if (!g.tap.empty()) {
        m_step = "tapping " + g.tap;
        // The tap went down in an earlier frame, so the goal may move on.
        if (m_acted) return true;
        if (!m_body.onScreen(g.tap)) {
            m_step = "waiting for " + g.tap + " to show";
            return false;
        }
        // A greyed button is pressed once it has come on (or after a second of waiting).
        const Control* c = m_body.shownControl(g.tap);
        if (c && !c->interactable && now - m_phaseStarted < 1.0) return false;
        // The view has slipped off what the button acts on: go back to looking and come here again
        // once it is on it.
        if (target && !viewOn(*target)) {
            m_phase = Phase::Look;
            return false;
        }
        // Stays false until the button has stood still long enough, and is then asked again in the
        // next frame.
        m_acted = m_body.tap(g.tap);
        return false;  // the tap's effect shows from the next frame
    }
    if (!g.hold.empty()) {
        m_step = "holding " + g.hold;
        if (!m_acted) {
            if (!m_body.onScreen(g.hold)) {
                m_step = "waiting for " + g.hold + " to show";
                return false;
            }
            const Control* c = m_body.shownControl(g.hold);
            if (c && !c->interactable && now - m_phaseStarted < 1.0) return false;
            if (!m_body.press(g.hold)) return false;
            m_acted = true;
            // The time runs from when the finger went down, not from when the waiting for the
            // button began.
            m_actUntil = now + g.seconds;
            return false;
        }
        // The aim is corrected with the same offset that lookAt found to work.
        if (target && !viewOn(*target)) face(aimPoint(*target), m_lookOffset);  // the view stays on it while the finger holds
        if (now < m_actUntil) return false;
        m_body.release();
        return true;
    }
    if (g.typeCode) return typeCode(*g.typeCode);
    if (g.ride) return ride(*g.ride);
    return true;
}

// Goes through getting on, riding, braking and getting off, one step held in m_rideStep. True only
// once the bot is off again. Whether it rides is read from the screen: the pedal button shows.
bool Bot::ride(const Goal::Ride& r) {
    const double now = m_engine.time().time;
    GameObject* bike = m_body.object(r.bike);
    if (!bike) {
        fail("the plan's bicycle \"" + r.bike + "\" is no object of the level, at " + describeGoal());
        return false;
    }
    const bool riding = m_body.onScreen(r.pedal);
    const Vec3 pos = bike->transform().position();
    const Vec3 target = placePoint(r.to);
    auto headingOf = [&] {
        const Vec3 f = bike->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    };
    switch (m_rideStep) {
        case 0:  // getting on: the Ride button in the bicycle's zone
            m_step = "getting on " + r.bike;
            if (riding) {
                // All measures of the ride start from here, so nothing left over from an earlier
                // ride counts.
                m_rideStep = 1;
                m_rideWalk = Walk{};
                m_bikeLast = m_bikePrev = pos;
                m_bikeSpeed = 0;
                m_rideBest = flat(pos, target);
                m_rideBestAt = now;
                m_bikeStillSince = now;
                return false;
            }
            // The same button gets on and off, so a second tap sent too soon could undo the first.
            if (now - m_rideSince > 1.0 && m_body.tap(r.getOn)) m_rideSince = now;
            return false;
        case 1: {  // riding the route with the pad
            if (!riding) {
                // The pad has gone although the ride was not over: get on again.
                m_rideStep = 0;
                return false;
            }
            m_step = "riding to " + fmt(target);
            const float dt = std::max(1e-3f, m_engine.time().deltaTime);
            // Smoothed over several frames, because one frame's distance jumps about too much to
            // brake by.
            m_bikeSpeed = 0.8f * m_bikeSpeed + 0.2f * flat(pos, m_bikePrev) / dt;
            m_bikePrev = pos;
            // No nearer for 8 s (wedged, going round in circles): get off and walk from here.
            if (flat(pos, target) < m_rideBest - 2) {
                // Only a gain of more than 2 m counts as nearer, so small swings on a circle do
                // not put off giving up.
                m_rideBest = flat(pos, target);
                m_rideBestAt = now;
            }
            const bool givingUp = now - m_rideBestAt > 8;
            if (givingUp && m_options.verbose) Log::info("autoplay: the bicycle gets no nearer to " + fmt(target) + ": walking on");
            // Brakes on in time: a bicycle at speed rolls on a good way (about 4 m/s² of braking).
            if (givingUp || flat(pos, target) < 2 + m_bikeSpeed * m_bikeSpeed / 8) {
                // The brakes go on at 2 m plus v * v / 8, the way needed at 4 m/s² of braking: at
                // 6 m/s that is 2 + 4.5 = 6.5 m from the target.
                m_body.hold(r.pedal, false);
                m_body.hold(r.left, false);
                m_body.hold(r.right, false);
                m_rideStep = 2;
                return false;
            }
            if (m_rideWalk.planned < 0 || now - m_rideWalk.planned > 1.0) {
                // If the bicycle stands off the map and no ground is found near, planning starts
                // from its own position.
                Vec3 from = pos;
                m_route.nearest(pos, 2, from);
                m_route.plan(from, target, m_rideWalk.corners);
                m_rideWalk.planned = now;
                m_rideWalk.next = m_rideWalk.corners.size() > 1 ? 1 : 0;
            }
            while (m_rideWalk.next < m_rideWalk.corners.size() && flat(pos, m_rideWalk.corners[m_rideWalk.next]) < 2.5f) ++m_rideWalk.next;
            // With the corners used up, or no route at all, it steers straight for the target.
            const Vec3 corner = m_rideWalk.next < m_rideWalk.corners.size() ? m_rideWalk.corners[m_rideWalk.next] : target;
            const float heading = headingOf();
            // Positive when the corner lies to the right. wrap picks the shorter way round.
            const float err = wrap(glm::degrees(std::atan2(corner.x - pos.x, corner.z - pos.z)) - heading);
            // Stuck against something: back off with the wheel turned the other way.
            if (glm::distance(pos, m_bikeLast) > 1.0f) {
                m_bikeLast = pos;
                m_bikeStillSince = now;
            } else if (now - m_bikeStillSince > 3) {
                m_bikeBackUntil = now + 1.2;
                // Set ahead by the length of the backing, so the next three seconds standing still
                // are counted only after it.
                m_bikeStillSince = now + 1.2;
            }
            const bool backing = now < m_bikeBackUntil;
            // Within 6 degrees it goes straight on, which keeps it from wobbling between left and
            // right. At 20 degrees it steers right, or left while backing.
            int steer = std::fabs(err) < 6 ? 0 : (err > 0 ? 1 : -1);
            if (backing) steer = -steer;
            // A bicycle turns only while it rolls: pedal on through the bend.
            m_body.hold(r.right, steer > 0);
            m_body.hold(r.left, steer < 0);
            m_body.hold(r.back, backing);
            m_body.hold(r.pedal, !backing);
            return false;
        }
        case 2: {  // braking to a stop
            m_step = "braking";
            m_body.hold(r.brake, true);
            // The speed of this frame alone: at 60 frames a second the limit of 0.3 m/s is 5 mm a
            // frame.
            const float speed = glm::distance(pos, m_bikeLast) / std::max(1e-3f, m_engine.time().deltaTime);
            m_bikeLast = pos;
            if (speed < 0.3f) {
                m_body.hold(r.brake, false);
                m_rideStep = 3;
                // Two seconds back, so the tap to get off need not wait for the one-second gap.
                m_rideSince = now - 2;
            }
            return false;
        }
        default:  // getting off with the Ride button
            m_step = "getting off " + r.bike;
            // The pedal has gone from the screen, so the rider is off. The step returns to 0 for a
            // later ride.
            if (!riding) {
                m_rideStep = 0;
                return true;
            }
            if (now - m_rideSince > 1.0 && m_body.tap(r.getOn)) m_rideSince = now;
            return false;
    }
}

// m_codeStep tells how far it has come: below 0 the clue is still to be read, then it is the index
// of the next digit, then the closing of the keypad, and beyond that all is done.
bool Bot::typeCode(const Goal::Code& code) {
    const double now = m_engine.time().time;
    if (m_codeStep < 0) {
        // Read the code off the clue: each mark's colour is the colour a key shows its digit in.
        m_step = "reading the code off " + code.clue.front();
        m_code.clear();
        for (const std::string& markId : code.clue) {
            const GameObject* mark = m_body.object(markId);
            if (!mark || !mark->activeInHierarchy()) {
                fail("the code's clue " + markId + " is not to be seen, at " + describeGoal() + "; " + whereAmI());
                return false;
            }
            const std::optional<Color> c = m_body.colourOf(*mark);
            if (!c) {
                fail("the code's clue " + markId + " shows no colour, at " + describeGoal());
                return false;
            }
            std::vector<int> matches;
            for (int d = 0; d <= 9; ++d) {
                const GameObject* key = m_body.object(code.keys + std::to_string(d));
                if (!key) {
                    fail("the keypad has no key " + code.keys + std::to_string(d) + ", at " + describeGoal());
                    return false;
                }
                // The colour the key writes its digit in: its label that reads the digit.
                std::vector<Color> shown;
                // Only the key's direct children are read, and only an active label whose text is
                // the digit itself, so other texts on the key cannot lend their colour.
                for (const Transform* t : key->transform().children())
                    if (const Text* label = t->gameObject().getComponent<Text>();
                        label && t->gameObject().activeInHierarchy() && label->text == std::to_string(d))
                        shown.push_back(label->color);
                for (const Color& k : shown)
                    if (glm::distance(Vec3(k.r, k.g, k.b), Vec3(c->r, c->g, c->b)) < 0.08f) {
                        matches.push_back(d);
                        break;
                    }
            }
            // Exactly one key must fit. With none or several the digit would be a guess, so the
            // run ends with the colour in its message.
            if (matches.size() != 1) {
                char buf[128];
                std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", double(c->r), double(c->g), double(c->b));
                fail("the code cannot be read: the colour of " + markId + " " + buf +
                     (matches.empty() ? " is on no key of the keypad" : " is on " + std::to_string(matches.size()) + " keys") + ", at " +
                     describeGoal() + "; " + whereAmI());
                return false;
            }
            m_code.push_back(matches.front());
        }
        m_codeStep = 0;
        m_codeNext = now;
        m_codeShown = false;
        std::string digits;
        for (int d : m_code) digits += std::to_string(d);
        if (m_options.verbose) Log::info("autoplay: the clue reads " + digits);
    }
    if (now < m_codeNext) return false;
    if (m_codeStep < static_cast<int>(m_code.size())) {
        const std::string key = code.keys + std::to_string(m_code[size_t(m_codeStep)]);
        m_step = "tapping " + key;
        if (!m_body.onScreen(key)) {
            m_step = "waiting for the keypad's " + key + " to show";
            return false;
        }
        if (m_body.tap(key)) {
            ++m_codeStep;
            // A quarter of a second between keys, which also sets a repeated digit's two taps
            // apart.
            m_codeNext = now + 0.25;
        }
        return false;
    }
    // Without a close button in the plan this is passed over, and the code is done after its last
    // digit.
    if (!code.close.empty() && m_codeStep == static_cast<int>(m_code.size())) {
        m_step = "closing the keypad";
        // The assignment inside the condition is meant: it comes last, so the line is logged once
        // and only when the rest holds. The screen's id is built beside the keys: "pad/key" gives
        // "pad/keyScreen". Without a slash, rfind + 1 wraps round to 0 and the prefix is empty.
        if (m_options.verbose && now >= m_codeNext + 0.5 && !m_codeShown && (m_codeShown = true)) Log::info("autoplay: the keypad shows \"" + m_body.textOf(code.keys.substr(0, code.keys.rfind('/') + 1) + "keyScreen") + "\"");
        if (now < m_codeNext + 0.5) return false;  // the door answers the code first
        if (m_body.tap(code.close)) ++m_codeStep;
        return false;
    }
    return true;
}

// Reads the state of this moment and changes nothing, so it can be asked as often as needed.
bool Bot::check(const Condition& c) const {
    using K = Condition::Kind;
    switch (c.kind) {
        case K::Active: return m_body.visible(c.a);
        // An object that does not exist counts as hidden too.
        case K::Hidden: return !m_body.visible(c.a);
        case K::Shown: return m_body.onScreen(c.a);
        case K::Held:
        case K::Free: {
            const GameObject* a = m_body.object(c.a);
            // Free is the plain opposite of Held, so a missing or inactive object is free.
            return (a && m_body.holding(*a)) == (c.kind == K::Held);
        }
        // Any operator other than == is taken as "differs".
        case K::Text: return (m_body.textOf(c.a) == c.text) == (c.op == "==");
        case K::Distance: {
            const GameObject* a = m_body.object(c.a);
            const GameObject* b = m_body.object(c.b);
            // False whatever the operator when either object is missing or inactive, so "farther
            // than" is not met by something that has gone.
            if (!a || !b || !a->activeInHierarchy() || !b->activeInHierarchy()) return false;
            // Measured in all three dimensions between the objects' positions, unlike the walking
            // distances, which leave height out.
            return compareNumbers(glm::distance(a->transform().position(), b->transform().position()), c.op, c.number);
        }
        case K::Size: {
            const GameObject* a = m_body.object(c.a);
            return a && a->activeInHierarchy() && compareNumbers(m_body.sizeOf(*a), c.op, c.number);
        }
        // Counts plays since the bot was made, not since this goal began.
        case K::Sound: return compareNumbers(m_body.heard(c.a), c.op, c.number);
        case K::Scene: return m_body.sceneName() == c.a;
    }
    return false;
}

}  // namespace lt::bot
