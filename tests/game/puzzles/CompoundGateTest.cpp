// Compound gates on the device bench: toggles by the collect button, locks, key gates and puzzle doors.
#include "game/interaction/ObjectHold.h"
#include "game/puzzles/CompoundGate.h"
#include "DeviceBench.h"
#include "runtime/anim/Animator.h"

using namespace lt;
using namespace lt::game;
using namespace lt::test;

namespace {

struct GateBench : DeviceBench {
    /// A gate straight ahead with its animator and the level's gate sound.
    void loadGate(Json fields, std::vector<Json> extra = {}) {
        fields["LgateOpen"] = ref("gate", "Animator");
        extra.push_back(device("gate", 0, {component("Animator", {{"parameters", {"openDoor"}}}),
                                           component("CompoundGate", fields)}));
        extra.push_back(object("gateSound", {component("AudioSource", {{"playOnAwake", false}})}));
        extra.push_back(object("gates", {component("GateAudio", {{"gateSound", "#gateSound"},
                                                                {"GateOpenClip", {{"synth", "gate"}}}})}));
        load(std::move(extra));
    }
    bool open() { return *w.get<Animator>("gate")->parameters.find("openDoor"); }
    CompoundGate& gate() { return *w.get<CompoundGate>("gate"); }
};

struct GateTest : ::testing::Test, GateBench {};

TEST_F(GateTest, ATapTogglesOnceAndTheNextTapShutsIt) {
    loadGate({});
    face(0);
    pressOnce();
    EXPECT_TRUE(open());
    EXPECT_EQ(plays("gate"), 1);
    w.stepSeconds(0.2f);
    EXPECT_TRUE(gate().isDoorOpenClose);
    pressOnce();
    EXPECT_FALSE(open());
    EXPECT_EQ(plays("gate"), 1);  // shutting is silent
    w.stepSeconds(0.2f);
    EXPECT_FALSE(gate().isDoorOpenClose);
}

// Held on, the button moves the gate once (it used to swing it open and shut every 0.1 s); a puzzle
// door crosses off its objective line as it opens.
TEST_F(GateTest, AHeldPressOpensTheGateOnceAndItStaysOpen) {
    for (const bool puzzle : {false, true}) {
        SCOPED_TRACE(puzzle ? "puzzle door" : "gate");
        GateBench t;
        t.loadGate({{"isPuzzleDoor", puzzle}});
        t.face(0);
        t.press(true);
        for (int frame = 0; frame < 60; ++frame) {
            t.w.step();
            EXPECT_TRUE(t.open()) << frame;
        }
        t.press(false);
        t.w.step(2);
        EXPECT_TRUE(t.open());
        EXPECT_EQ(t.plays("gate"), 1);
        EXPECT_EQ(t.active("cross5"), puzzle);
        t.pressOnce();
        EXPECT_FALSE(t.open()) << "the next press shuts it";
    }
}

TEST_F(GateTest, LookingAwayAndLockedGatesDoNothing) {
    struct Case {
        const char* name;
        bool doorLock;
        float look;
    };
    for (const Case c : {Case{"locked", true, 0}, Case{"looking at nothing", false, 90}}) {
        SCOPED_TRACE(c.name);
        GateBench t;
        t.loadGate({{"doorLock", c.doorLock}});
        t.face(c.look);
        t.pressOnce();
        EXPECT_FALSE(t.open());
        EXPECT_EQ(t.plays("gate"), 0);
    }
}

TEST_F(GateTest, AKeyGateWarnsUntilTheKeyIsTakenUpThenOpens) {
    loadGate({{"needKey", true}, {"warning", "Find the key of the yard"}},
             {device("key", 30, {component("Rigidbody", {{"isKinematic", true}})}, {{"tag", "ElectricityDoorKey"}})});
    face(0);
    pressOnce();
    EXPECT_FALSE(open());
    EXPECT_TRUE(active("warning"));
    EXPECT_EQ(label("warning"), "Find the key of the yard");
    EXPECT_EQ(w.log().count("GaTeNote"), 1);
    w.stepSeconds(5.1f);
    EXPECT_FALSE(active("warning"));

    face(30);  // take the key up
    w.get<ObjectHold>("hold")->PickButton();
    w.step();
    ASSERT_EQ(w.get<ObjectHold>("hold")->pickObj.get(), w.obj("key"));
    face(0);  // the view ray rests on something again: the key in the hand unlocks the gate
    EXPECT_FALSE(gate().needKey);
    pressOnce();
    EXPECT_TRUE(open());
}

}  // namespace
