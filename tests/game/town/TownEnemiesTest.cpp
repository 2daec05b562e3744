// The town's enemies as a player meets them: the police released by the cut scene keep their
// distance and blow a whistle, and every enemy that threatens can be seen (or heard), turned away
// from and outrun; none stands in the one way to a goal. Played on the shipped Town through the
// on-screen joystick.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/TownPlay.h"
#include "game/enemies/EnemyAi.h"
#include "game/enemies/EnemyP.h"
#include "game/enemies/FieldOfView.h"
#include "game/enemies/MonsterAi.h"
#include "game/interaction/ObjectHold.h"
#include "game/player/FirstPersonMobileController.h"
#include "game/player/PlayerMovementMobile.h"
#include "runtime/anim/Animator.h"
#include "runtime/audio/Audio.h"
#include "runtime/input/Input.h"
#include "runtime/nav/NavMeshAgent.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Physics.h"
#include "runtime/core/Layers.h"
#include "runtime/store/Store.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using namespace lt::test::town;

namespace {

/// Whether the player could see `at` (an enemy's eyes) on the screen: within 55 degrees of where the
/// camera looks (a phone shows some 50 degrees to either side) with nothing solid between.
bool inPlayersView(World& w, Vec3 at) {
    const Transform& cam = w.obj("cam")->transform();
    const Vec2 ahead = glm::normalize(flat(cam.forward()));
    const Vec2 to = glm::normalize(flat(at - cam.position()));
    if (glm::degrees(std::acos(std::clamp(glm::dot(ahead, to), -1.0f, 1.0f))) > 55) return false;
    LayerMask solid;
    for (const char* layer : {"Default", "Ground", "Wall"}) solid.bits |= LayerMask::of(Layers::nameToLayer(layer)).bits;
    RaycastHit hit;
    const Vec3 eye = cam.position();
    return !w.engine().service<Physics>()->raycast(eye, glm::normalize(at - eye), glm::distance(eye, at), solid, hit, QueryTriggers::Ignore);
}

}  // namespace

TEST(TownEnemies, OnHardThePoliceAreReleasedOutOfThePlayersSightAtLeastTwentyMetresAwayAndTheReleaseIsHeard) {
    // Wherever the player stands in the cut scene's zone and whichever way they look, unmoved.
    struct Case {
        Vec2 at;
        float yaw;
    };
    const Case cases[] = {{{0, -38}, 0}, {{0, -38}, 180}, {{-4.5f, -39}, 90}, {{4.5f, -37}, -90}, {{4.5f, -39}, 180}, {{-4.5f, -37}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at (" << c.at.x << ", " << c.at.y << ") facing " << c.yaw);
        World w;
        w.store().setString("Mode", "Hard");
        ASSERT_TRUE(w.loadLevel("Town"));
        w.step(5);
        w.obj("player")->transform().setPosition({c.at.x, 1, c.at.y});
        face(w, c.yaw);
        w.stepSeconds(9.2f);
        EXPECT_EQ(w.engine().service<Audio>()->playCount("whistle"), 0);
        for (int frame = 0; frame < 60 && !w.obj("policeMain")->activeSelf(); ++frame) w.step();
        w.step(2);
        for (const char* id : kPolice) {
            SCOPED_TRACE(id);
            ASSERT_TRUE(w.obj(id)->activeInHierarchy());
            const Vec3 officer = w.obj(std::string(id) + "/witchAi")->transform().position();
            EXPECT_GE(glm::distance(flat(officer), c.at), 20.0f);
            EXPECT_FALSE(inPlayersView(w, officer + Vec3(0, 1.6f, 0)));
        }
        EXPECT_EQ(w.engine().service<Audio>()->playCount("whistle"), 5) << "each officer's whistle";
        w.stepSeconds(5);
        EXPECT_FALSE(caught(w)) << "nobody is caught in the first seconds after the release";
    }
}

TEST(TownEnemies, ContinuingAtTheFireBoxThePoliceComeOutWithTheirWhistlesAndKeepTheirDistance) {
    const Folder data;
    {
        World w(data.path);
        w.store().setString("Mode", "Easy");
        ASSERT_TRUE(w.loadLevel("Town"));
        w.step(5);
        breakTheFireBox(w);
        w.stepSeconds(1);
    }
    {
        World again(data.path);
        ASSERT_TRUE(again.loadLevel("Town"));
        again.step(5);
        const Vec3 at = again.obj("player")->transform().position();
        ASSERT_LT(glm::distance(flat(at), Vec2(27.8f, 37)), 1.0f) << "back at the fire box";
        int out = 0;
        for (const char* id : kPolice) {
            if (!again.obj(id)->activeSelf()) continue;
            ++out;
            EXPECT_GE(glm::distance(flat(again.obj(std::string(id) + "/witchAi")->transform().position()), flat(at)), 20.0f) << id;
        }
        EXPECT_EQ(out, 3);
        EXPECT_EQ(again.engine().service<Audio>()->playCount("whistle"), out);
    }
}

TEST(TownEnemies, SeenByAnOfficerThePlayerTurnsAwayWalksOffAndTheOfficerGivesUp) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Problems problems;
    Player p(w);
    w.obj("player")->transform().setPosition({0, 1, -38});  // the cut scene releases the police
    w.stepSeconds(10);
    ASSERT_TRUE(w.obj("police1")->activeSelf());
    // On the cross street, 9 m in front of the officer.
    const Transform& officer = w.obj("police1/witchAi")->transform();
    const Vec3 ahead = glm::normalize(Vec3(officer.forward().x, 0, officer.forward().z));
    const Vec3 spot = officer.position() + ahead * 9.0f;
    w.obj("player")->transform().setPosition({spot.x, 1, spot.z});
    face(w, yawTowards(spot, officer.position()));
    auto* running = w.get<Animator>("police1/witchAi");
    for (int frame = 0; frame < 60 && !running->GetBool("isRun"); ++frame) w.step();
    ASSERT_TRUE(running->GetBool("isRun")) << "it has seen the player";
    EXPECT_LE(w.get<NavMeshAgent>("police1/witchAi")->speed, 2.0f) << "and runs slower than the player walks";

    face(w, yawTowards(officer.position(), spot));  // turn away and walk off
    p.walk({0, 1}, 4);
    EXPECT_FALSE(caught(w));
    EXPECT_GT(glm::distance(flat(w.obj("player")->transform().position()), flat(officer.position())), 15.0f);
    w.stepSeconds(1);
    EXPECT_FALSE(running->GetBool("isRun")) << "out of its sight it gives up";
    EXPECT_EQ(w.get<NavMeshAgent>("police1/witchAi")->speed, 1.0f);
    EXPECT_EQ(problems.lines(), std::vector<std::string>{});
}

TEST(TownEnemies, TheYardsWatcherRunsAtAPlayerItSeesButThePlayerOutrunsItAndWalkingIntoItIsTheCatch) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Problems problems;
    Player p(w);
    ASSERT_NE(w.obj("watcher/witchObj"), nullptr) << "the watcher has a catch";
    auto& watcher = *w.get<EnemyP>("watcher/enemy");
    const Transform& body = w.obj("watcher/enemy")->transform();
    EXPECT_LT(watcher.speedRun, w.get<PlayerMovementMobile>("player")->speed);
    // 8 m in front of it, looking at it: seen.
    const Vec3 ahead = glm::normalize(Vec3(body.forward().x, 0, body.forward().z));
    const Vec3 spot = body.position() + ahead * 8.0f;
    w.obj("player")->transform().setPosition({spot.x, 1, spot.z});
    face(w, yawTowards(spot, body.position()));
    w.step(3);
    ASSERT_FALSE(watcher.m_IsPatrol) << "it has seen the player";
    face(w, yawTowards(body.position(), spot));
    p.walk({0, 1}, 2.5f);
    EXPECT_FALSE(caught(w)) << "outrun";
    // Out of its sight it waits at the last sighting, then goes back to its round.
    w.obj("player")->transform().setPosition({-26, 1, 26});  // outside the yard's fence
    for (int frame = 0; frame < 15 * 60 && !watcher.m_IsPatrol; ++frame) w.step();
    EXPECT_TRUE(watcher.m_IsPatrol);

    // Standing still in front of it is another matter: step in front of it until it sees the player,
    // then stand.
    for (int frame = 0; frame < 10 * 60 && watcher.m_IsPatrol; ++frame) {
        const Vec3 nose = body.position() + glm::normalize(Vec3(body.forward().x, 0, body.forward().z)) * 5.0f;
        w.obj("player")->transform().setPosition({nose.x, 1, nose.z});
        face(w, yawTowards(nose, body.position()));
        w.step();
    }
    ASSERT_FALSE(watcher.m_IsPatrol);
    for (int frame = 0; frame < 10 * 60 && !caught(w); ++frame) w.step();
    EXPECT_TRUE(w.obj("watcher/witchObj")->activeSelf()) << "the catch";
    EXPECT_FALSE(w.obj("watcher/enemy")->activeSelf());
    EXPECT_FALSE(w.get<CharacterController>("player")->enabled());
    EXPECT_TRUE(watcher.m_CaughtPlayer);
    w.step();
    EXPECT_TRUE(w.obj("watcher/caughtScreenRestart")->activeInHierarchy());
    EXPECT_EQ(problems.lines(), std::vector<std::string>{});
}

TEST(TownEnemies, TheBellMonsterRingsAsItTurnsOnThePlayerGlowsAndIsOutrun) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Problems problems;
    Player p(w);
    auto& monster = *w.get<MonsterAi>("monster/monster");
    const Transform& body = w.obj("monster/monster")->transform();
    w.stepSeconds(3);  // past the first ring
    Audio& audio = *w.engine().service<Audio>();
    const int rings = audio.playCount("bell");
    ASSERT_NE(w.obj("monster/lantern"), nullptr) << "it glows in the dark";
    EXPECT_TRUE(w.obj("monster/lantern")->activeInHierarchy());
    // Walk towards it from 16 m; it turns on the player at 12 m, and the bell says so.
    Vec3 from = body.position() + Vec3(-16, 0, 0);
    w.obj("player")->transform().setPosition({from.x, 1, from.z});
    face(w, yawTowards(from, body.position()));
    std::string error;
    ControlDriver& joystick = *w.engine().service<Input>()->controlDriver();
    ASSERT_TRUE(joystick.holdJoystick({0, 0.5f}, false, error)) << error;
    for (int frame = 0; frame < 8 * 60 && !monster.isChasing; ++frame) {
        face(w, yawTowards(w.obj("player")->transform().position(), body.position()));
        w.step();
    }
    ASSERT_TRUE(joystick.holdJoystick({0, 0}, true, error)) << error;
    ASSERT_TRUE(monster.isChasing);
    w.step();
    EXPECT_EQ(audio.playCount("bell"), rings + 1);
    EXPECT_GT(glm::distance(flat(body.position()), flat(w.obj("player")->transform().position())), monster.distToPlayer + 5);
    // Turn and walk away: it cannot keep up and forgets the player beyond 12 m.
    face(w, yawTowards(body.position(), w.obj("player")->transform().position()));
    p.walk({0, 1}, 3);
    EXPECT_FALSE(caught(w));
    EXPECT_FALSE(monster.isChasing);
    EXPECT_EQ(problems.lines(), std::vector<std::string>{});
}

TEST(TownEnemies, NoEnemyStandsInTheWayToTheShedOrThroughTheYardsInnerFence) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    openTheTownAndHide(w);
    GameObject& player = *w.obj("player");
    const Vec2 gap{-50, 38.25f}, shedDoor{51, -22}, parkGate{31, 0};
    float nearestToGap = 1e9f, nearestToShedWay = 1e9f;
    for (float t = 0; t < 90; t += 0.25f) {
        w.stepSeconds(0.25f);
        nearestToGap = std::min(nearestToGap, glm::distance(flat(w.obj("watcher/enemy")->transform().position()), gap));
        // The way from the park gate to the shed's open side, as a line.
        const Vec2 m = flat(w.obj("monster/monster")->transform().position());
        const Vec2 way = shedDoor - parkGate;
        const float along = std::clamp(glm::dot(m - parkGate, way) / glm::dot(way, way), 0.0f, 1.0f);
        nearestToShedWay = std::min(nearestToShedWay, glm::distance(m, parkGate + way * along));
    }
    EXPECT_GT(nearestToGap, 8.0f) << "the watcher keeps away from the gap to the railway part";
    EXPECT_GT(nearestToShedWay, 12.0f) << "the monster's round keeps clear of the way to the shed";
    // The loiterer by the store throws nothing, even at a player who walks right through it.
    const Vec3 loiterer = w.obj("thrower")->transform().position();
    player.transform().setPosition({loiterer.x, 1, loiterer.z});
    w.stepSeconds(2);
    int stones = 0;
    for (GameObject* o : w.scene().roots()) stones += o->name() == "Stone" && o->activeSelf();
    EXPECT_EQ(stones, 0);
    // The bodies of the town's figures let the player through: none can wall a way off.
    for (const char* body : {"watcher/enemy", "thrower", "platformWalk/walker", "woodsWalker", "policeMain/witchAi"})
        EXPECT_TRUE(w.obj(body)->getComponent<CapsuleCollider>()->isTrigger) << body;
}

TEST(TownEnemies, ThePlayerWalkingInToTheShedRightAfterTheParkGateOpensGetsTheAxeAndWalksOut) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Problems problems;
    Player p(w);
    w.obj("player")->transform().setPosition({0, 1, -38});  // the cut scene opens the town
    w.stepSeconds(1);
    // Up the cross street to the park gate; it opens 2 s after the player walks up. Straight in,
    // to the shed's open side.
    p.standAndLookAt({28, 0}, "parkGate");
    w.stepSeconds(3.6f);
    walkTo(w, {34, 0});
    walkTo(w, {50.5f, -22});
    EXPECT_LT(glm::distance(flat(w.obj("player")->transform().position()), Vec2(50.5f, -22)), 1.0f) << "at the shed";
    p.standAndLookAt({51.2f, -22}, "axe");
    p.tap("pick/button");
    EXPECT_EQ(w.get<ObjectHold>("hold")->pickObj.get(), w.obj("axe"));
    walkTo(w, {34, 0});  // and out again
    walkTo(w, {26, 0});
    EXPECT_FALSE(caught(w));
    EXPECT_EQ(problems.lines(), std::vector<std::string>{});
}
