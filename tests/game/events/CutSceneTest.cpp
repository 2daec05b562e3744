// The opening cut scene: acting, music, walls, and the police released by the stored difficulty.
#include <gtest/gtest.h>

#include "game/events/EventsFixture.h"
#include "game/events/CutScene.h"
#include "runtime/anim/Animator.h"
#include "runtime/audio/Audio.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/store/Store.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;
using test::component;
using test::Json;
using test::object;

namespace {

// The zone's box is 3 m wide, so it covers z from 8.5 to 11.5. Home at z = 0 lies well outside,
// which makes each move between the two a clear entry or exit.
const Vec3 kHome{0, 1, 0}, kZone{0, 1, 10};
const char* const kPolice[] = {"main", "p1", "p2", "p3", "p4"};

/// The cut scene's level, with `mode` stored under "Mode" before it starts (nothing if empty).
void loadCutScene(World& w, const std::string& mode) {
    // The mode is stored before the level loads because the start step reads it. An empty mode
    // writes no key at all, so the cut scene also meets a store without one.
    if (!mode.empty()) w.store().setString("Mode", mode);
    std::vector<Json> objs = test::soundCues();
    objs.push_back(test::player(kHome));
    objs.push_back(object("actor", {component("Animator", {{"parameters", {"CutScene1"}}})}, {{"active", false}}));
    objs.push_back(object("walls", {component("BoxCollider", {{"size", {4, 3, 0.3}}})}, {{"position", {0, 1, 20}}}));
    for (const char* id : kPolice) objs.push_back(object(id, Json::array(), {{"active", false}}));
    objs.push_back(test::zone("zone", kZone,
                              {component("CutScene", {{"enemyAnim", "#actor"},
                                                      {"enemyPolice", "#p1"},
                                                      {"enemyPoliceMain", "#main"},
                                                      {"player", "#player"},
                                                      {"walls", "#walls"},
                                                      {"enemyPolice2", "#p2"},
                                                      {"enemyPolice3", "#p3"},
                                                      {"enemyPolice4", "#p4"}})}));
    ASSERT_TRUE(w.load(test::level(objs)));
    w.step();
}

// Goes through kPolice in its fixed order, so the result can be compared directly with the lists
// in the cases, whatever order the objects were switched on in.
std::vector<std::string> released(World& w) {
    std::vector<std::string> out;
    for (const char* id : kPolice)
        if (w.obj(id)->activeSelf()) out.push_back(id);
    return out;
}

}  // namespace

TEST(CutScene, ThePoliceReleasedNinePointThreeSecondsInFollowTheStoredMode) {
    // main and p1 come in every case, and the three known modes add one, two or three more. The
    // match is exact: hard in lower case adds nobody, just like no mode.
    const struct {
        const char* mode;
        std::vector<std::string> police;
    } cases[] = {
        {"Easy", {"main", "p1", "p2"}},
        {"Medium", {"main", "p1", "p2", "p3"}},
        {"Hard", {"main", "p1", "p2", "p3", "p4"}},
        {"", {"main", "p1"}},
        {"hard", {"main", "p1"}},
    };
    for (const auto& c : cases) {
        World w;
        loadCutScene(w, c.mode);
        EXPECT_EQ(w.log().count(c.mode), 1) << "the start step logs the stored mode: " << c.mode;
        test::moveTo(w, "player", kZone);  // 3 frames in
        // Three frames and 9.2 s make 9.25 s, just before the release at 9.3 s; the next 0.2 s
        // lead to 9.45 s, just after it.
        w.stepSeconds(9.2f);
        EXPECT_TRUE(released(w).empty()) << c.mode;
        w.stepSeconds(0.2f);
        EXPECT_EQ(released(w), c.police) << c.mode;
    }
}

TEST(CutScene, PlaysOnceThenRemovesItselfAndLeavesTheZoneInert) {
    World w;
    loadCutScene(w, "Hard");
    Animator& playerAnim = *w.get<Animator>("player");
    auto* music = w.get<AudioSource>("music");
    EXPECT_FALSE(w.obj("actor")->activeSelf());
    EXPECT_FALSE(playerAnim.enabled());

    test::moveTo(w, "player", kZone);
    EXPECT_TRUE(w.obj("actor")->activeSelf());
    EXPECT_TRUE(w.get<Animator>("actor")->GetBool("CutScene1"));
    EXPECT_TRUE(playerAnim.enabled());
    EXPECT_TRUE(playerAnim.GetBool("CutScene1"));
    EXPECT_EQ(w.obj("walls"), nullptr);
    EXPECT_EQ(music->clip->name, "bell");  // the cut-scene music

    // Walking out and back in while it plays starts nothing new.
    test::moveTo(w, "player", kHome);
    test::moveTo(w, "player", kZone);
    EXPECT_EQ(w.engine().service<Audio>()->playCount("bell"), 1);

    w.stepSeconds(6.1f);  // 6.3 s after the start, less the frames above
    EXPECT_NE(w.obj("actor"), nullptr);
    // Nine frames and 6.1 s make 6.25 s, so these 0.2 s cross the 6.3 s mark at which the acting
    // ends.
    w.stepSeconds(0.2f);
    EXPECT_EQ(w.obj("actor"), nullptr);
    EXPECT_FALSE(playerAnim.enabled());
    EXPECT_FALSE(playerAnim.GetBool("CutScene1"));

    w.stepSeconds(3.1f);
    EXPECT_EQ(released(w).size(), 5u);
    ASSERT_NE(w.obj("zone"), nullptr);
    // Only the component goes, while the zone's object stays. It has to outlast the end of the
    // acting at 6.3 s, because the police are released 3 s later.
    EXPECT_EQ(w.get<CutScene>("zone"), nullptr);

    test::moveTo(w, "player", kHome);
    test::moveTo(w, "player", kZone);
    w.stepSeconds(1);
    EXPECT_FALSE(playerAnim.enabled());
    EXPECT_EQ(w.engine().service<Audio>()->playCount("bell"), 1);
}
