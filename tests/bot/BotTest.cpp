// The bot in the shipped town, through the whole runtime: its look finger, its routes round what
// chases, its judgement of a chaser, and a town broken on purpose, where it must fail naming the
// goal it was stuck at.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "bot/Body.h"
#include "bot/Bot.h"
#include "bot/Route.h"
#include "bot/Threats.h"
#include "game/player/FirstPersonMobileController.h"
#include "runtime/core/GameObject.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider.h"
#include "support/World.h"

using namespace lt;
using lt::test::World;
namespace fs = std::filesystem;

namespace {

/// Drives a Body by hand, one frame at a time, as the bot does.
class Hands : public InputStage {
public:
    explicit Hands(Engine& e) : body(e), m_input(*e.service<Input>()) { m_input.addStage(this); }
    ~Hands() override { m_input.removeStage(this); }
    void beforeEvents(Input& input, float dt) override {
        body.beginFrame(input, dt);
        if (each) each(body);
    }
    bot::Body body;
    std::function<void(bot::Body&)> each;

private:
    Input& m_input;
};

float wrap(float d) {
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

float nearestPass(const std::vector<Vec3>& corners, Vec3 p) {
    float best = 1e9f;
    for (size_t i = 1; i < corners.size(); ++i)
        for (float t = 0; t <= 1; t += 0.05f) {
            const Vec3 q = glm::mix(corners[i - 1], corners[i], t);
            best = std::min(best, glm::distance(Vec2(q.x, q.z), Vec2(p.x, p.z)));
        }
    return best;
}

}  // namespace

TEST(BotBody, TheLookDragTurnsTheViewWhereWantedAndLetsGoWithoutAJolt) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Hands hands(w.engine());
    const float start = hands.body.yaw();
    for (float turn : {90.0f, -150.0f}) {
        SCOPED_TRACE(turn);
        const float want = wrap(start + turn);
        bool stopped = false;
        hands.each = [&](bot::Body& b) {
            const float err = wrap(want - b.yaw());
            if (std::fabs(err) < 0.5f && std::fabs(20 - b.pitch()) < 0.5f) {
                b.stopLooking();
                stopped = true;
            } else {
                b.turnToward(err, 20 - b.pitch());
            }
        };
        int frames = 0;
        while (!stopped && frames < 240) {
            w.step();
            ++frames;
        }
        ASSERT_TRUE(stopped) << "the view turned to " << hands.body.yaw() << " instead of " << want;
        EXPECT_LT(frames, 120) << "a quick thumb turns it within two seconds";
        hands.each = nullptr;
        w.step(5);
        // The finger has lifted, and the view stayed where the drag left it.
        EXPECT_EQ(w.get<game::FirstPersonMobileController>("player")->rightFingerId, -1);
        EXPECT_NEAR(wrap(hands.body.yaw() - want), 0, 1.0f);
    }
}

TEST(BotRoute, APlayerSizedRouteGoesRoundWhatChases) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    bot::Route route(w.engine());
    std::string error;
    ASSERT_TRUE(route.refresh(error)) << error;
    EXPECT_EQ(route.bakes(), 1);
    ASSERT_TRUE(route.refresh(error));
    EXPECT_EQ(route.bakes(), 1) << "nothing changed: no second bake";
    const Vec3 from{0, 0.1f, -62}, to{0, 0.1f, -42};
    std::vector<Vec3> direct, round;
    ASSERT_EQ(route.plan(from, to, direct), NavMeshPathStatus::PathComplete);
    const Vec3 police{0, 0, -52};
    EXPECT_LT(nearestPass(direct, police), 2.0f) << "straight up the street";
    const NavCostCircle avoid[] = {{police, 6, 30}};
    ASSERT_EQ(route.plan(from, to, round, avoid), NavMeshPathStatus::PathComplete);
    EXPECT_GT(nearestPass(round, police), 5.0f) << "round the police by the houses";
    // A door that opens is in the next route: the basement's inner door.
    std::vector<Vec3> down;
    const Vec3 cellar{-64, -2.9f, -3};
    EXPECT_NE(route.plan({-46, 0.1f, 0.5f}, cellar, down), NavMeshPathStatus::PathComplete);
    w.obj("doorHinge")->transform().setLocalEulerAngles({0, -95, 0});
    w.step();
    ASSERT_TRUE(route.refresh(error));
    EXPECT_EQ(route.bakes(), 2);
    EXPECT_EQ(route.plan({-46, 0.1f, 0.5f}, cellar, down), NavMeshPathStatus::PathComplete);
}

TEST(BotThreats, AChaserIsComingWhenNearOrFacingAndClosingInSightNotBehindAWall) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Hands hands(w.engine());
    // A figure the test moves by hand (a police officer's look, none of its mind).
    GameObject& agent = w.scene().createObject("stalker");
    agent.addComponent<CapsuleCollider>().isTrigger = true;
    bot::Threats threats;
    threats.setChasers({{"stalker", 6, 12}});
    const Vec3 me = w.obj("player")->transform().position();  // the bus stop, on the open street
    struct Case {
        const char* what;
        Vec3 at;
        float yaw;  // which way it faces (0: +z, toward the bus stop from the south is 0)
        bool coming;
    };
    // The street north of the bus stop is open; H1 stands west of it.
    const Case cases[] = {
        {"near, whichever way it faces", me + Vec3{0, -1, 4}, 0, true},
        {"at 10 m, facing away", me + Vec3{0, -1, 10}, 0, false},
        {"at 20 m, even facing it", me + Vec3{0, -1, 20}, 180, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        agent.transform().setPosition(c.at);
        agent.transform().setLocalEulerAngles({0, c.yaw, 0});
        w.step();
        threats.update(hands.body, w.engine().time().time, 1.0f / 60);
        ASSERT_EQ(threats.seen().size(), 1u);
        EXPECT_TRUE(threats.seen()[0].inSight);
        EXPECT_EQ(threats.seen()[0].coming, c.coming);
    }
    // One that sees only ahead (a 90 degree lamp) is passed behind its back, not in front of it.
    threats.setChasers({{"stalker", 8, 12, 90}});
    for (const Case& c : {Case{"at 5 m, its back turned", me + Vec3{0, -1, 5}, 0, false},
                          Case{"at 5 m, facing the player", me + Vec3{0, -1, 5}, 180, true},
                          Case{"at 2 m, its back turned", me + Vec3{0, -1, 2}, 0, true}}) {
        SCOPED_TRACE(c.what);
        agent.transform().setPosition(c.at);
        agent.transform().setLocalEulerAngles({0, c.yaw, 0});
        w.step();
        threats.update(hands.body, w.engine().time().time, 1.0f / 60);
        EXPECT_EQ(threats.seen()[0].coming, c.coming);
    }
    threats.setChasers({{"stalker", 6, 12}});
    // Facing the player and walking at them from 10 m: coming.
    for (int i = 0; i < 10; ++i) {
        const Vec3 at = me + Vec3{0, -1, 10.0f - 0.05f * float(i)};
        agent.transform().setPosition(at);
        agent.transform().setLocalEulerAngles({0, 180, 0});
        w.step();
        threats.update(hands.body, w.engine().time().time, 1.0f / 60);
    }
    EXPECT_TRUE(threats.seen()[0].coming);
    EXPECT_FALSE(threats.avoidance(w.engine().time().time).empty()) << "routes keep clear of it";
    // Behind a house: out of sight, so not judged.
    w.obj("player")->transform().setPosition({-22, 1, -45});  // behind H1
    agent.transform().setPosition({0, 0, -45});
    w.step();
    threats.update(hands.body, w.engine().time().time, 1.0f / 60);
    EXPECT_FALSE(threats.seen()[0].inSight);
}

// A town whose keypad clue cannot be seen (the code lamps on the station clock taken away): the bot
// plays up to the locker and fails there, saying which goal, when, where and what it looked at.
TEST(BotRun, ATownWithoutTheLockersClueStopsTheBotAtTheCode) {
    const std::string copy = lt::test::makeTempDir("lasttrain-broken-town");
    fs::copy(LT_ASSETS_DIR, copy, fs::copy_options::recursive);
    const fs::path town = fs::path(copy) / "levels" / "Town.json";
    bot::Json level = bot::Json::parse(std::ifstream(town));
    bool found = false;
    for (bot::Json& o : level["objects"])
        if (o.value("id", "") == "locker") {
            for (int k = 0; k < 4; ++k) o["overrides"]["ball" + std::to_string(k)]["active"] = false;
            found = true;
        }
    ASSERT_TRUE(found) << "the town has no locker";
    std::ofstream(town) << level.dump();
    {
        World w(World::AssetsFolder{copy});
        ASSERT_TRUE(w.loadLevel("Town"));
        bot::Bot player(w.engine(), {copy, "Easy", false});
        for (int i = 0; i < 60 * 900 && !player.finished(); ++i) w.step();
        ASSERT_TRUE(player.finished());
        EXPECT_TRUE(player.failed());
        const std::string& why = player.failure();
        EXPECT_NE(why.find("the code's clue locker/ball0 is not to be seen"), std::string::npos) << why;
        EXPECT_NE(why.find("\"type the code off the station clock\""), std::string::npos) << why;
        for (const char* part : {"game time ", "player at (", "looking at "}) EXPECT_NE(why.find(part), std::string::npos) << why;
        EXPECT_EQ(player.finish(), 1);
        // Everything before it was reached.
        EXPECT_GE(player.reached().size(), 45u);
    }
    std::error_code ec;
    fs::remove_all(copy, ec);
}
