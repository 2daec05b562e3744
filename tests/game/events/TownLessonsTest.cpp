// The shipped town's lessons, television and park fence as a player meets them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ShippedLevelPlayer.h"
#include "game/ads/AdMob.h"
#include "game/events/Hints.h"
#include "runtime/app/App.h"
#include "runtime/ui/Controls.h"
#include "runtime/render/Camera.h"
#include "runtime/render/RenderTextureView.h"
#include "runtime/ui/Graphic.h"
#include "support/World.h"

using namespace lt;
using lt::test::World;
using Player = lt::test::ShippedLevelPlayer;

namespace {

constexpr float kCellar = -2.0f;  // the body's centre standing on the old house's cellar floor

void standAt(World& w, Vec3 at) {
    w.obj("player")->transform().setPosition(at);
    w.step(3);
}

}  // namespace

// Each control gets its lesson where the player first needs it, naming the control as the screen
// does; a lesson given in several places comes once, in the first of them.
TEST(TownLessons, UseTheBagDoorRideAndHintsEachHaveALessonWhereTheyAreFirstNeeded) {
    struct Lesson {
        const char* id;
        const char* names;
        Vec3 first, second;  // two places that give it (the second equal to the first when there is one)
    };
    const Lesson lessons[] = {
        {"useHelp", "Use", {-15.3f, 1, -47.2f}, {15.3f, 1, -42.8f}},           // the drawers of H1 and H4
        {"bagHelp", "Bag", {-66, kCellar, 0.5f}, {45, 1, -37}},                 // the shrink light, the height scaler
        {"doorHelp", "Door", {49.2f, 1, -24.5f}, {49.2f, 1, -24.5f}},           // the portal door's gadget
        {"rideHelp", "Ride", {-7.5f, 1, 6}, {-7.5f, 1, 6}},                     // the bicycle
        {"hintsHelp", "Hints", {-14.5f, 1, -11}, {-40, 1, 55}},                 // the locker's and the track's hint zones
    };
    for (const Lesson& l : lessons) {
        SCOPED_TRACE(l.id);
        World w;
        ASSERT_TRUE(w.loadLevel("Town"));
        w.step(5);
        Player p(w);
        const std::string panel = std::string(l.id) + "/panel";
        standAt(w, {0, 1, -20});  // out of every lesson's zone
        EXPECT_FALSE(w.obj(panel)->activeInHierarchy());
        standAt(w, l.first);
        ASSERT_TRUE(w.obj(panel)->activeInHierarchy());
        EXPECT_NE(w.get<Text>(std::string(l.id) + "/text")->text.find(l.names), std::string::npos)
            << w.get<Text>(std::string(l.id) + "/text")->text;
        p.tap((std::string(l.id) + "/close").c_str());
        EXPECT_FALSE(w.obj(panel)->activeInHierarchy());
        standAt(w, {0, 1, -20});
        standAt(w, l.second);
        EXPECT_FALSE(w.obj(panel)->activeInHierarchy()) << "given once";
    }
}

// The bus shelter's television shows the station live (its camera draws into the screen's texture)
// while the player stands in front of it, and nothing draws for it otherwise.
TEST(TownLessons, TheSheltersTelevisionShowsTheStationWhileThePlayerStandsInFrontOfIt) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    auto* screen = w.get<RenderTextureView>("shelterTv/tvTxt");
    auto* camera = w.get<Camera>("tvCamera");  // added to the set by the level: an id of its own scope
    ASSERT_TRUE(screen && camera);
    ASSERT_TRUE(camera->targetTexture);
    EXPECT_EQ(screen->texture, camera->targetTexture) << "the screen shows what the camera draws";
    EXPECT_FALSE(camera->isActiveAndEnabled());
    standAt(w, {9, 1, -64.8f});
    EXPECT_TRUE(w.obj("shelterTv/tvTxt")->activeInHierarchy());
    EXPECT_TRUE(camera->isActiveAndEnabled());
    const Vec3 at = w.obj("tvCamera")->transform().position();
    EXPECT_GT(at.z, 48) << "at the station, north of the platform fence";
    EXPECT_NEAR(glm::dot(w.obj("tvCamera")->transform().forward(), Vec3(0, 0, 1)), 1, 0.02f) << "looking at the train";
    EXPECT_NEAR(w.obj("tvCamera")->transform().lossyScale().y, 1, 1e-3f);
    standAt(w, {0, 1, -55});
    EXPECT_FALSE(w.obj("shelterTv/tvTxt")->activeInHierarchy());
    EXPECT_FALSE(camera->isActiveAndEnabled());
}

// The park's fence has no open end: walking at it anywhere but the gate, the player stays outside.
TEST(TownLessons, TheParkIsFencedAllRoundSoThatItsGateIsTheWayIn) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Player p(w);
    w.obj("player")->transform().setPosition({0, 1, -38});  // the cut scene takes the barrier away
    w.stepSeconds(1);
    struct Walk {
        const char* where;
        Vec3 from;
        float yaw;
    };
    const Walk walks[] = {{"past the north end of the old fence", {28, 1, 13}, 90},
                          {"past its south end", {28, 1, -13}, 90},
                          {"south of the barrier's line", {28, 1, -45}, 90},
                          {"from the station road", {45, 1, 24.5f}, 180}};
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.where);
        w.obj("player")->transform().setPosition(walk.from);
        w.obj("player")->transform().setLocalEulerAngles({0, walk.yaw, 0});
        w.step(2);
        p.walk({0, 1}, 2);
        const Vec3 at = w.obj("player")->transform().position();
        EXPECT_TRUE(at.x < 31 || at.z > 21.5f) << "in the park at (" << at.x << ", " << at.z << ")";
    }
}

// A hint earned in the town gives its help in the game: the steps for that place and a live picture
// of it from the camera placed there; no link is opened (the build sets none).
TEST(TownLessons, AnEarnedHintShowsTheStepsAndAPictureOfItsPlace) {
    World w;
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(5);
    Player p(w);
    // The ad service lives in the main menu's scene and comes along; a level started on its own has
    // none, so one is put in as the menu would have left it.
    GameObject& ads = w.scene().createObject("ads");
    ads.setTag("Admanager");
    auto& service = ads.addComponent<game::AdMob>();
    w.get<game::Hints>("hints")->admediation = service;  // as its start step finds it in the game
    w.step(2);
    standAt(w, {5, 1, 44.5f});  // the platform gate's hint zone unlocks the gate card's hint
    p.tap("hintsHelp/close");
    p.tap("hints/hintsButton");
    ASSERT_TRUE(w.obj("hints/panel")->activeInHierarchy());
    ASSERT_TRUE(w.get<Button>("hints/card")->interactable);
    p.tap("hints/card");
    service.isRewardedAdShown = true;  // the reward of the ad the request showed
    w.step(2);
    ASSERT_TRUE(w.obj("hints/walkPanel")->activeInHierarchy());
    EXPECT_EQ(w.get<Text>("hints/walkTitle")->text, "The gate card");
    EXPECT_NE(w.get<Text>("hints/walkSteps")->text.find("box in the old house's basement"), std::string::npos);
    ASSERT_TRUE(w.get<Image>("hints/walkPicture")->sprite);
    EXPECT_EQ(w.get<Image>("hints/walkPicture")->sprite->texture, w.get<Camera>("hintView2")->targetTexture);
    EXPECT_TRUE(w.obj("hintView2")->activeInHierarchy()) << "the camera at the box draws";
    const Vec3 view = w.obj("hintView2")->transform().position();
    EXPECT_LT(glm::distance(view, w.obj("boxPart")->transform().position()), 5) << "beside the box";
    EXPECT_TRUE(w.engine().service<App>()->openedURLs().empty());
    lt::test::expectControlsOnScreenAndApart(w, "with a walkthrough open");
    p.tap("hints/closeWalk");
    EXPECT_FALSE(w.obj("hints/walkPanel")->activeInHierarchy());
    w.step(2);
    EXPECT_FALSE(w.obj("hintView2")->activeInHierarchy()) << "and stops once it is closed";
}
