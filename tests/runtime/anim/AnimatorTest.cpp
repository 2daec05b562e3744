// Animator: parameters drive tweens towards a pose and back, events fire once per arrival, switching
// the Animator off pauses it, and level data mistakes are reported where they were written.
#include <gtest/gtest.h>

#include "runtime/anim/Animation.h"
#include "runtime/anim/Animator.h"
#include "runtime/anim/register.h"
#include "runtime/scene/TypeRegistry.h"
#include "support/ServiceWorld.h"

using namespace lt;
using World = lt::test::ServiceWorld;
using namespace std::literals;

namespace {

/// Counts the calls that animation events make.
struct Tally : Component {
    int reached = 0;
    int returned = 0;
    void Reached() { ++reached; }
    void Returned() { ++returned; }
    static void describe(Describe<Tally>& d) {
        d.op("Reached", &Tally::Reached);
        d.op("Returned", &Tally::Returned);
    }
};

struct AnimWorld : ::testing::Test {
    World w;
    void SetUp() override {
        registerAnimTypes();
        TypeRegistry::global().add<Tally>("TestTally");
        w.engine().addService(std::make_unique<Animation>());
    }
    void load(const char* json) {
        std::vector<LevelError> errors;
        ASSERT_TRUE(w.load(std::string_view(json), &errors)) << (errors.empty() ? "" : errors.front().str());
    }
    float yaw(const char* id) { return w.obj(id)->transform().localEulerAngles().y; }
};

// A basement door: shut in level data, swings 90 degrees in one second while "IsDoorBOpen" is true.
const char* kDoor = R"({"objects": [
    {"id": "tally", "components": [{"type": "TestTally"}]},
    {"id": "door", "position": [5, 0, 0], "components": [{"type": "Animator",
        "parameters": ["IsDoorBOpen"],
        "rules": [{"when": "IsDoorBOpen", "target": "#leaf", "rotation": [0, 90, 0], "duration": 1, "ease": "linear",
                   "onReached": [{"target": "#tally", "component": "TestTally", "call": "Reached"}],
                   "onReturned": [{"target": "#tally", "component": "TestTally", "call": "Returned"}]}]}],
     "children": [{"id": "leaf", "position": [0.5, 0, 0]}]}
]})";

}  // namespace

TEST_F(AnimWorld, ATweenReachesItsPoseFiresOnceAndGoesBack) {
    load(kDoor);
    auto* anim = w.get<Animator>("door");
    auto* tally = w.get<Tally>("tally");
    w.stepSeconds(0.5f);
    EXPECT_NEAR(yaw("leaf"), 0, 1e-3);  // nothing moves before the parameter is set

    anim->SetBool("IsDoorBOpen", true);
    EXPECT_TRUE(anim->GetBool("IsDoorBOpen"));
    w.stepSeconds(0.5f);
    EXPECT_NEAR(yaw("leaf"), 45, 0.5);
    EXPECT_EQ(tally->reached, 0);
    w.stepSeconds(0.55f);
    EXPECT_NEAR(yaw("leaf"), 90, 1e-3);
    EXPECT_EQ(tally->reached, 1);
    w.stepSeconds(1.0f);  // resting at the pose is not another arrival
    EXPECT_EQ(tally->reached, 1);
    EXPECT_EQ(w.obj("leaf")->transform().localPosition(), Vec3(0.5f, 0, 0));  // only what the rule names moves

    anim->SetBool("IsDoorBOpen", false);
    w.stepSeconds(0.25f);
    EXPECT_NEAR(yaw("leaf"), 67.5, 0.5);
    // Turned round mid-way: it heads for the pose again from where it is.
    anim->SetBool("IsDoorBOpen", true);
    w.stepSeconds(0.3f);
    EXPECT_NEAR(yaw("leaf"), 90, 1e-3);
    EXPECT_EQ(tally->reached, 2);
    EXPECT_EQ(tally->returned, 0);

    anim->SetBool("IsDoorBOpen", false);
    w.stepSeconds(1.05f);
    EXPECT_NEAR(yaw("leaf"), 0, 1e-3);
    EXPECT_EQ(tally->returned, 1);
    EXPECT_EQ(tally->reached, 2);
}

TEST_F(AnimWorld, SwitchedOffItPausesWhereItIs) {
    load(kDoor);
    auto* anim = w.get<Animator>("door");
    anim->SetBool("IsDoorBOpen", true);
    w.stepSeconds(0.5f);
    anim->setEnabled(false);
    anim->SetBool("IsDoorBOpen", false);  // remembered, but nothing moves while switched off
    w.stepSeconds(2);
    EXPECT_NEAR(yaw("leaf"), 45, 0.5);
    EXPECT_FALSE(anim->GetBool("IsDoorBOpen"));
    anim->setEnabled(true);
    w.stepSeconds(0.55f);
    EXPECT_NEAR(yaw("leaf"), 0, 1e-3);
    EXPECT_EQ(w.get<Tally>("tally")->returned, 1);
}

TEST_F(AnimWorld, PanelsTimersAndParametersThatStartTrue) {
    // A UI panel slides in from off-screen (its rect's anchored position is the local x, y) and
    // grows; a timer rule with no pose fires 0.8 s after "Hide"; "Show" starts true.
    load(R"({"objects": [
        {"id": "tally", "components": [{"type": "TestTally"}]},
        {"id": "canvas", "position": [640, 360, 0], "children": [
            {"id": "keypad", "position": [-600, 0, 0], "scale": [0.5, 0.5, 1], "components": [{"type": "Animator",
                "parameters": {"Slide": false, "Hide": false, "Show": true},
                "rules": [
                    {"when": "Slide", "position": [0, 0, 0], "scale": [1, 1, 1], "duration": 0.5},
                    {"when": "Hide", "duration": 0.8, "onReached": [{"target": "#tally", "component": "TestTally", "call": "Reached"}]},
                    {"when": "Show", "target": "#light", "scale": [2, 2, 2], "duration": 0}]}]}]},
        {"id": "light"}
    ]})");
    auto* anim = w.get<Animator>("keypad");
    auto* tally = w.get<Tally>("tally");
    Transform& keypad = w.obj("keypad")->transform();
    w.step();
    EXPECT_EQ(w.obj("light")->transform().localScale(), Vec3(2));  // at once, from the first frame

    anim->SetBool("Slide", true);
    // The default ease is smooth: slow to leave, half-way at half time.
    w.stepSeconds(0.05f);
    EXPECT_LT(keypad.localPosition().x, -570);  // a linear tween would be at -540
    w.stepSeconds(0.2f);
    EXPECT_NEAR(keypad.localPosition().x, -300, 2);
    EXPECT_NEAR(keypad.localScale().x, 0.75f, 0.01f);
    w.stepSeconds(0.25f);
    EXPECT_EQ(keypad.localPosition(), Vec3(0));
    EXPECT_EQ(keypad.position(), Vec3(640, 360, 0));
    EXPECT_EQ(keypad.localScale(), Vec3(1));

    anim->SetBool("Hide", true);
    w.stepSeconds(0.75f);
    EXPECT_EQ(tally->reached, 0);
    w.stepSeconds(0.1f);
    EXPECT_EQ(tally->reached, 1);
    EXPECT_EQ(keypad.localPosition(), Vec3(0));
}

TEST_F(AnimWorld, UnknownParametersInCodeAreReportedOnce) {
    load(kDoor);
    auto* anim = w.get<Animator>("door");
    anim->SetBool("isDoorBOpen", true);
    anim->SetBool("isDoorBOpen", true);
    EXPECT_FALSE(anim->GetBool("isDoorBOpen"));
    w.stepSeconds(1.1f);
    EXPECT_NEAR(yaw("leaf"), 0, 1e-3);
    int lines = 0;
    for (const auto& l : w.log().lines()) lines += l.find("no parameter \"isDoorBOpen\"; its parameters: IsDoorBOpen") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(AnimWorld, CopiesMoveTheirOwnParts) {
    load(kDoor);
    GameObject& copy = w.scene().instantiate(*w.obj("door"), {9, 0, 0}, Quat{1, 0, 0, 0});
    w.step();
    copy.getComponent<Animator>()->SetBool("IsDoorBOpen", true);
    w.stepSeconds(1.05f);
    EXPECT_NEAR(copy.transform().child(0)->localEulerAngles().y, 90, 1e-3);
    EXPECT_NEAR(yaw("leaf"), 0, 1e-3);
    EXPECT_EQ(w.get<Tally>("tally")->reached, 1);  // references outside the copy still reach the original
}

TEST_F(AnimWorld, LevelDataErrorsNameTheirPlace) {
    std::vector<LevelError> errors;
    EXPECT_FALSE(w.load(R"({"objects": [{"id": "gate", "components": [{"type": "Animator",
        "parameters": ["openDoor", "openDoor", 3],
        "rules": [
            {"when": "OpenDoor", "rotation": [0, 90, 0]},
            {"when": "openDoor", "target": "#nowhere", "duration": -1, "ease": "bouncy", "speed": 2},
            {"rotation": [0, 90]},
            "open"]}]}]})"sv,
                        &errors));
    struct Expected {
        const char* pointer;
        const char* message;
    };
    const std::string base = "/objects/0/components/0";
    const Expected expected[] = {
        {"/parameters/1", "declared twice"},
        {"/parameters/2", "a parameter name"},
        {"/rules/0/when", "no parameter \"OpenDoor\"; this Animator's parameters: openDoor"},
        {"/rules/1/speed", "unknown rule key \"speed\""},
        {"/rules/1/duration", "0 or more"},
        {"/rules/1/ease", "valid: smooth, linear"},
        {"/rules/2", "a rule needs \"when\""},
        {"/rules/2/rotation", "Euler angles"},
        {"/rules/3", "expected a rule"},
        {"/rules/1/target", "no object with id \"nowhere\""},
    };
    for (const Expected& e : expected) {
        bool found = false;
        for (const LevelError& err : errors)
            found = found || (err.pointer == base + e.pointer && err.message.find(e.message) != std::string::npos);
        EXPECT_TRUE(found) << base + e.pointer << ": " << e.message;
    }
    EXPECT_EQ(errors.size(), std::size(expected));
}
