// Drawers: armed by a frame of looking, used with the key E or the interact latch, with sound and prompt.
#include <gtest/gtest.h>

#include "DeviceBench.h"
#include "game/player/CheckButtonPress.h"
#include "game/puzzles/Drawer.h"
#include "runtime/anim/Animator.h"
#include "support/Touch.h"

using namespace lt;
using namespace lt::game;
using test::component;
using test::Json;
using test::object;
using test::ref;

namespace {

constexpr float kDrawerA = 0, kDrawerB = 90, kShelf = 180, kNothing = -90;

Json drawer(const std::string& id, float yaw) {
    return test::device(id, yaw,
                        {component("Animator", {{"parameters", {"isOpen"}}}),
                         component("Drawer", {{"t_useKey", "#prompt"},
                                              {"a_AnimObject", ref(id, "Animator")},
                                              {"a_ParameterName", "isOpen"},
                                              {"open", {{"synth", "door_creak"}}},
                                              {"close", {{"synth", "click"}}}})});
}

struct DrawerTest : test::DeviceTest {
    void SetUp() override {
        load({object("single", {component("AudioSource", {{"playOnAwake", false}})}, {{"tag", "SingleAudioSource"}, {"position", {0, 5, 0}}}),
              object("buttons", {component("CheckButtonPress")}),
              object("prompt", Json::array(), {{"active", false}}),
              drawer("drawerA", kDrawerA), drawer("drawerB", kDrawerB), test::device("shelf", kShelf)});
    }
    /// One frame with the key E going down in it, looking `yaw` degrees right.
    void useKeyLooking(float yaw) {
        test::Fingers f(w.engine());
        w.obj("player")->transform().setLocalEulerAngles({0, yaw, 0});
        f.key("E", true);
        w.step();
        f.key("E", false);
        w.step();
    }
    bool open(const char* id) { return w.get<Animator>(id)->GetBool("isOpen"); }
    CheckButtonPress& buttons() { return *w.get<CheckButtonPress>("buttons"); }
};

}  // namespace

TEST_F(DrawerTest, TheFirstFrameOnADrawerOnlyArmsItThenUsesOpenAndShutWithTheirSounds) {
    face(kShelf);
    useKeyLooking(kDrawerA);  // the view reaches the drawer in the frame of the key: armed only
    EXPECT_FALSE(open("drawerA"));
    EXPECT_TRUE(w.get<Drawer>("drawerA")->isTrigger);

    useKeyLooking(kDrawerA);
    EXPECT_TRUE(open("drawerA"));
    EXPECT_TRUE(w.get<Drawer>("drawerA")->a_isParameterValue);
    EXPECT_EQ(plays("door_creak"), 1);
    const AudioPlay& played = w.engine().service<Audio>()->plays().back();
    EXPECT_EQ(played.source, "single");
    EXPECT_LT(glm::length(played.position - w.obj("drawerA")->transform().position()), 1e-4f);

    useKeyLooking(kDrawerA);
    EXPECT_FALSE(open("drawerA"));
    EXPECT_EQ(plays("click"), 1);
    EXPECT_EQ(plays("door_creak"), 1);
    EXPECT_FALSE(open("drawerB"));
}

// The on-screen press acts on the drawer in view; one made while no drawer is in view is forgotten, so
// that it does not open the next drawer looked at by itself.
TEST_F(DrawerTest, AnOnScreenPressOpensTheDrawerInViewAndIsForgottenWithNoneInView) {
    face(kShelf);
    buttons().Interact();
    w.step(5);
    EXPECT_FALSE(buttons().isInteract);  // nothing took it: gone
    w.obj("player")->transform().setLocalEulerAngles({0, kDrawerB, 0});
    w.step(3);
    EXPECT_FALSE(open("drawerB")) << "no drawer opens by itself";

    buttons().Interact();
    w.step();
    EXPECT_TRUE(open("drawerB"));
    EXPECT_FALSE(buttons().isInteract);  // used up
    w.step(3);
    EXPECT_TRUE(open("drawerB"));
    EXPECT_EQ(plays("door_creak"), 1);
}

TEST_F(DrawerTest, ThePromptShowsWhileTheViewRestsOnADrawer) {
    face(kNothing);
    EXPECT_FALSE(active("prompt"));
    face(kDrawerA);
    EXPECT_TRUE(active("prompt"));
    face(kShelf);
    EXPECT_FALSE(active("prompt")) << "the view left the drawer for something else";
    face(kDrawerB);
    w.step();
    EXPECT_TRUE(active("prompt"));
    face(kDrawerA);  // straight from one drawer to the next
    w.step();
    EXPECT_TRUE(active("prompt"));
    face(kNothing);
    EXPECT_FALSE(active("prompt"));
}
