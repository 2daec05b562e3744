// The power installation: the switch lever and the plug carried to their targets, warnings without
// them, and the power coming on for the drink machine once both are in.
#include <gtest/gtest.h>

#include "DeviceBench.h"
#include "game/interaction/ObjectHold.h"
#include "game/puzzles/ColdMachineTrigger.h"
#include "game/puzzles/SwitchOnTrigger.h"
#include "game/state/InteractionManager.h"
#include "runtime/audio/AudioSource.h"

using namespace lt;
using namespace lt::game;
using test::component;
using test::Json;
using test::object;
using test::ref;

namespace {

// Plays the power installation in a small bench level: the player faces an item's yaw, picks it
// up, then faces a target and presses there. PowerBench loads the level and wraps those moves, and
// the tests read the outcome from active objects, labels, the hold and the machine. The four yaws,
// 45, -45, 135 and -135, lie 90 degrees apart, so facing one device keeps the others off the line
// of sight.
constexpr float kBox = 45, kSocket = -45, kLever = 135, kPlug = -135;

/// A loose item the player can carry: a light kinematic body tagged `tag`.
Json item(const std::string& id, float yaw, const char* tag) {
    return test::device(id, yaw, {component("Rigidbody", {{"mass", 1}, {"isKinematic", true}, {"useGravity", false}})}, {{"tag", tag}});
}

std::vector<Json> powerObjects() {
    // The fitted models start inactive and the hum's source disabled, so finding one of them on
    // later shows that a device did it. The "#" strings must match ids in this same list.
    return {
        item("lever", kLever, "SwitchLiver"),
        item("plug", kPlug, "Plug"),
        object("leverFitted", Json::array(), {{"active", false}}),
        object("plugFitted", Json::array(), {{"active", false}}),
        test::device("box", kBox, {component("liverSwitchForElectricity", {{"liverGame", "#leverFitted"}, {"destroyGameObj", "#lever"}, {"warning", "Find the switch lever"}})}),
        test::device("socket", kSocket, {component("PlaceForSwitch", {{"plugGameobj", "#plugFitted"}, {"destroyGameObj", "#plug"}, {"warning", "Find the plug"}})}),
        object("power", {component("AudioSource", {{"enabled", false}, {"clip", {{"synth", "hum"}}}, {"loop", true}})}),
        object("switch", {component("SwitchOnTrigger", {{"coldDrinkMachine", "#machine"}, {"EventSoundAudioSource", ref("power", "AudioSource")}})}),
        test::device("machine", 180, {component("ColdMachineTrigger", {{"isElectricityOff", true}})}),
    };
}

struct PowerBench : test::DeviceBench {
    PowerBench() { load(powerObjects()); }
    InteractionManager& im() { return *w.get<InteractionManager>("im"); }
    ObjectHold& hold() { return *w.get<ObjectHold>("hold"); }
    // The step after PickButton gives the pick a frame to take effect. A failed ASSERT leaves only
    // this helper, so the calling test still runs on.
    void pickUp(float yaw) {
        face(yaw);
        hold().PickButton();
        w.step();
        ASSERT_TRUE(hold().isObjPicked);
    }
    void useAt(float yaw) {
        face(yaw);
        pressOnce();
    }
    // Needs both the machine's flag cleared and the hum's source enabled; a false result therefore
    // does not prove that both are still off.
    bool powered() {
        return !w.get<ColdMachineTrigger>("machine")->isElectricityOff && w.get<AudioSource>("power")->enabled();
    }
};

struct PowerTest : ::testing::Test, PowerBench {};

}  // namespace

TEST(PowerLever, BothItemsFittedInEitherOrderPowerTheMachine) {
    struct Step {
        float item, target;
        const char *fitted, *carried;
        int slot;
    };
    const Step lever{kLever, kBox, "leverFitted", "lever", 4}, plug{kPlug, kSocket, "plugFitted", "plug", 3};
    // Each order needs a fresh, unpowered bench, so this test builds PowerBench itself instead of
    // using the fixture.
    for (const auto& order : {std::vector<Step>{lever, plug}, std::vector<Step>{plug, lever}}) {
        PowerBench t;
        for (size_t n = 0; n < order.size(); ++n) {
            const Step& s = order[n];
            SCOPED_TRACE(std::string("fitting ") + s.carried);
            t.pickUp(s.item);
            t.useAt(s.target);
            EXPECT_TRUE(t.active(s.fitted));
            // The fitted model must show straight after the press, while the carried item is given
            // one more step to disappear.
            t.w.step();
            EXPECT_EQ(t.w.obj(s.carried), nullptr);  // the carried item is gone
            EXPECT_FALSE(t.hold().isObjPicked);
            EXPECT_FALSE(t.im().switchLiver || t.im().plug);
            EXPECT_EQ(t.label("line" + std::to_string(s.slot)), "objective " + std::to_string(s.slot));
            EXPECT_TRUE(t.active("cross" + std::to_string(s.slot)));
            EXPECT_EQ(t.label("warning"), "");  // no warning of the target (the chain shows the empty line)
            // At n = 0 only the first item is in, so powered() must be false; at n = 1 the second
            // has joined it and it must be true.
            EXPECT_EQ(t.powered(), n == 1);  // one item alone powers nothing
        }
        t.w.step(5);  // the power stays on, its hum started once
        EXPECT_EQ(t.plays("hum"), 1);
        auto& sw = *t.w.get<SwitchOnTrigger>("switch");
        EXPECT_EQ(sw.i, 1);
        EXPECT_EQ(sw.j, 1);
    }
}

TEST_F(PowerTest, ATargetWithoutItsItemWarnsForFiveSecondsAndKeepsWhatIsCarried) {
    pickUp(kLever);
    face(kSocket);
    press(true);
    w.step(3);
    press(false);
    EXPECT_FALSE(active("plugFitted"));
    EXPECT_TRUE(hold().isObjPicked);
    EXPECT_TRUE(im().switchLiver);
    EXPECT_NE(w.obj("lever"), nullptr);
    EXPECT_TRUE(active("warning"));
    EXPECT_EQ(label("warning"), "Find the plug");
    EXPECT_EQ(label("line3"), "objective 3");  // announced again
    EXPECT_TRUE(active("announce"));
    EXPECT_FALSE(active("cross3"));
    // The three held steps plus 4.9 seconds stay short of five, so the warning is still up; the
    // next 0.2 seconds pass that limit and it must be hidden and emptied.
    w.stepSeconds(4.9f);
    EXPECT_TRUE(active("warning"));
    w.stepSeconds(0.2f);  // five seconds after the first held frame
    EXPECT_FALSE(active("warning"));
    EXPECT_EQ(label("warning"), "");
    EXPECT_EQ(w.get<SwitchOnTrigger>("switch")->j, 0);
}

TEST_F(PowerTest, PressingAtTheFittedBoxAgainWarnsButLeavesItFitted) {
    pickUp(kLever);
    useAt(kBox);
    w.stepSeconds(4);  // the announcement has faded
    ASSERT_FALSE(active("announce"));
    // Fitting the lever already set this line to "objective 4". Without overwriting it, the check
    // below would pass even if the second press announced nothing.
    w.get<Text>("line4")->text = "changed";
    useAt(kBox);
    EXPECT_TRUE(active("warning"));
    EXPECT_EQ(label("warning"), "Find the switch lever");
    EXPECT_EQ(label("line4"), "objective 4");
    EXPECT_TRUE(active("leverFitted"));
    EXPECT_TRUE(active("cross4"));
    EXPECT_EQ(w.get<SwitchOnTrigger>("switch")->i, 1);
    EXPECT_FALSE(powered());
}
