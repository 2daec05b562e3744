// The keypad locker: the drawn code and its balls, the keypad sliding in, the right and wrong entries.
#include <algorithm>

#include <gtest/gtest.h>

#include "DeviceBench.h"
#include "game/player/FirstPersonMobileController.h"
#include "game/player/PlayerMovementMobile.h"
#include "game/puzzles/Locker.h"
#include "game/puzzles/LockerButtons.h"
#include "runtime/anim/Animator.h"
#include "runtime/core/Random.h"
#include "runtime/render/MeshRenderer.h"

using namespace lt;
using namespace lt::game;
using test::component;
using test::Json;
using test::object;
using test::ref;

namespace {

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kWhite{1, 1, 1, 1};

/// Digit d's colour: distinct for every digit.
Json digitColours() {
    Json c = Json::array();
    // Digit 3 gives (0.3, 0.7, 0.5): red rises and green falls with the digit, so a ball's colour
    // tells exactly one digit.
    for (int d = 0; d < 10; ++d) c.push_back({d / 10.0f, 1 - d / 10.0f, 0.5f, 1});
    return c;
}

/// The locker straight ahead, its keypad "pad", its screen "keyScreen", the door leaves "leaf1"/"leaf2",
/// the message line "lockerMsg" and four balls "ball0"…"ball3".
std::vector<Json> lockerObjects() {
    std::vector<Json> objs;
    Json balls = Json::array();
    for (int i = 0; i < 4; ++i) {
        const std::string id = "ball" + std::to_string(i);
        objs.push_back(object(id, {component("MeshRenderer", {{"mesh", "sphere"}})}));
        // The order of this list matters: the tests expect the ball at index i to wear the colour
        // of code digit i.
        balls.push_back("#" + id);
    }
    objs.push_back(object("pad", {component("Animator", {{"parameters", {"Slide"}}}), component("LockerButtons")}));
    objs.push_back(object("keyScreen", {component("Text")}));
    objs.push_back(object("leaf1", {component("Animator", {{"parameters", {"bigDoor1"}}})}));
    objs.push_back(object("leaf2", {component("Animator", {{"parameters", {"bigDoor2"}}})}));
    objs.push_back(test::label("lockerMsg", false));
    objs.push_back(test::device("locker", 0,
                                {component("Locker", {{"lockerScreenTxt", ref("keyScreen", "Text")},
                                                      {"colors", digitColours()},
                                                      {"keypad", ref("pad", "Animator")},
                                                      {"balls", balls},
                                                      {"bigDoor1", ref("leaf1", "Animator")},
                                                      {"bigDoor2", ref("leaf2", "Animator")},
                                                      {"text", "#lockerMsg"},
                                                      {"player", "#player"}})},
                                {{"tag", "Locker"}}));
    return objs;
}

// The locker pointer belongs to the level now loaded. A test that calls load() again must fetch it
// anew, as the old object goes with the old level.
struct LockerTest : test::DeviceTest {
    Locker* locker = nullptr;
    void SetUp() override {
        load(lockerObjects());
        locker = w.get<Locker>("locker");
    }
    // Digits go in through the keypad's own Number() with no frame between them, so a whole entry
    // lands before the next step. Callers step the world before they look at the verdict.
    void enter(const std::vector<int>& digits) {
        for (int d : digits) w.get<LockerButtons>("pad")->Number(d);
    }
    std::vector<int> code() const { return locker->lockerRightCode; }
    std::vector<int> wrongCode() const {
        std::vector<int> c = code();
        // Only the last digit changes, and the modulo keeps it in 0 to 9: 4 1 7 9 becomes 4 1 7 0.
        c[3] = (c[3] + 1) % 10;
        return c;
    }
    Text& screen() { return *w.get<Text>("keyScreen"); }
    bool leavesOpen() {
        // True only with both leaves open, so one shut leaf is enough to make it false.
        return w.get<Animator>("leaf1")->GetBool("bigDoor1") && w.get<Animator>("leaf2")->GetBool("bigDoor2");
    }
    bool slidIn() { return w.get<Animator>("pad")->GetBool("Slide"); }
    bool playerFree() {
        return w.get<FirstPersonMobileController>("player")->enabled() && w.get<PlayerMovementMobile>("player")->enabled();
    }
};

std::string text(const std::vector<int>& digits) {
    std::string s;
    // Digit by digit, so that a leading zero stays as it does on the screen: {0, 4, 2, 2} gives
    // "0422".
    for (int d : digits) s += std::to_string(d);
    return s;
}

}  // namespace

// Searches seeds for a code with a repeated digit, so that two balls must share a colour.
TEST(LockerCode, TheBallsWearTheColoursOfTheCodesDigitsRepeatsIncluded) {
    // If the digits are drawn evenly and independently, 1 - 0.9 * 0.8 * 0.7, or about half of all
    // codes, repeat a digit, so 39 seeds are ample.
    for (uint64_t seed = 1; seed < 40; ++seed) {
        test::World w;
        // The seed has to be set before the level starts, because the code is drawn at the start.
        Random::seed(seed);
        std::vector<LevelError> errors;
        // The streamed text is evaluated only when the assertion fails, so front() is not called
        // on the empty list of a good load.
        ASSERT_TRUE(w.load(test::level(test::deviceBench(lockerObjects())), &errors)) << errors.front().str();
        w.step();
        const auto* locker = w.get<Locker>("locker");
        const std::vector<int> code = locker->lockerRightCode;
        ASSERT_EQ(code.size(), 4u);
        EXPECT_EQ(locker->ballNo, 4);
        // After the draw lockerCode still holds the last digit drawn, and ballNo has counted all
        // four balls.
        EXPECT_EQ(locker->lockerCode, code[3]);
        bool repeated = false;
        for (size_t i = 0; i < 4; ++i) {
            ASSERT_GE(code[i], 0);
            ASSERT_LE(code[i], 9);
            const Color shown = w.get<MeshRenderer>("ball" + std::to_string(i))->material().getColor("_Color");
            EXPECT_EQ(shown, locker->colors[static_cast<size_t>(code[i])]) << "ball " << i;
            // Each digit is compared with the ones before it: in 3 7 3 1 the repeat is found at i
            // = 2, j = 0.
            for (size_t j = 0; j < i; ++j) repeated = repeated || code[i] == code[j];
        }
        if (!repeated) continue;
        // The same digits in another order are refused: only the exact order opens.
        std::vector<int> shuffled = code;
        // Moves the first digit to the end, 3 7 3 1 to 7 3 1 3. This gives back the same code only
        // when all four digits are equal.
        std::rotate(shuffled.begin(), shuffled.begin() + 1, shuffled.end());
        if (shuffled == code) continue;  // all four digits alike: no other order exists
        for (int d : shuffled) w.get<LockerButtons>("pad")->Number(d);
        w.step();
        EXPECT_FALSE(locker->codeIsCorrect);
        return;
    }
    FAIL() << "no seed gave a code with a repeated digit";
}

TEST_F(LockerTest, EveryLevelStartDrawsANewCodeAndRecoloursTheBalls) {
    // Both are copies, so they outlive the level that the second load replaces.
    const std::vector<int> first = code();
    const Color firstBall = w.get<MeshRenderer>("ball0")->material().getColor("_Color");
    load(lockerObjects());
    locker = w.get<Locker>("locker");
    ASSERT_EQ(code().size(), 4u);
    EXPECT_NE(code(), first);
    EXPECT_TRUE(locker->lockerSequence.empty());
    EXPECT_FALSE(leavesOpen());
    EXPECT_EQ(w.get<MeshRenderer>("ball0")->material().getColor("_Color"), locker->colors[static_cast<size_t>(code()[0])]);
    // Two different codes can begin with the same digit, and then ball0 rightly keeps its colour.
    if (code()[0] != first[0]) {
        EXPECT_NE(w.get<MeshRenderer>("ball0")->material().getColor("_Color"), firstBall);
    }
}

TEST_F(LockerTest, TheCollectButtonOnTheLockerSlidesTheKeypadInAndFreezesThePlayerUntilClosed) {
    face(90);  // looking away: the button does nothing here
    pressOnce();
    EXPECT_FALSE(slidIn());
    EXPECT_TRUE(playerFree());

    face(0);
    // Makes sure the view ray rests on the locker, so that a failure below is about the button and
    // not the aim.
    ASSERT_EQ(seen(), w.obj("locker"));
    press(true);
    w.step(5);
    press(false);
    EXPECT_TRUE(slidIn());
    EXPECT_FALSE(playerFree());
    EXPECT_EQ(plays("click"), 1);  // once for the whole hold
    EXPECT_EQ(label("line0"), "Need to find locker code");
    EXPECT_TRUE(active("message"));

    // No step follows, so closing must slide the pad out and free the player within the call
    // itself.
    locker->CloseKeypad();
    EXPECT_FALSE(slidIn());
    EXPECT_TRUE(playerFree());
    pressOnce();
    EXPECT_TRUE(slidIn());
    EXPECT_EQ(plays("click"), 2);  // closing re-arms the sound

    // rayCheck opens on anything tagged "Locker" under the view ray, and only then.
    locker->CloseKeypad();
    face(90);
    locker->rayCheck();
    EXPECT_FALSE(slidIn());
    face(0);
    // The collect button is up here, so the pad can only slide in through this call.
    locker->rayCheck();
    EXPECT_TRUE(slidIn());
}

TEST_F(LockerTest, TheRightCodeOpensBothLeavesOnceAndLocksTheKeypad) {
    enter(code());
    EXPECT_EQ(plays("keypad_beep"), 4);
    // Ten frames with the right code standing: the gate sound must still have played just once.
    w.step(10);
    EXPECT_TRUE(locker->codeIsCorrect);
    EXPECT_TRUE(leavesOpen());
    EXPECT_TRUE(active("cross0"));  // objective 1
    EXPECT_EQ(plays("gate"), 1);
    EXPECT_EQ(screen().color, kGreen);
    EXPECT_EQ(screen().text, text(code()));

    enter({1, 2});  // the keypad is dead now: no sound, no digit
    // Two seconds outlast the one-second reset of a wrong entry, so this also shows that the right
    // code is not wiped from the screen.
    w.stepSeconds(2);
    EXPECT_EQ(plays("keypad_beep"), 4);
    EXPECT_EQ(screen().text, text(code()));
    EXPECT_EQ(plays("gate"), 1);
    EXPECT_FALSE(active("lockerMsg"));
}

TEST_F(LockerTest, AWrongCodeShowsRedThenAnEmptyWhiteScreenASecondLater) {
    enter(wrongCode());
    w.step();
    EXPECT_FALSE(locker->codeIsCorrect);
    EXPECT_EQ(screen().color, kRed);
    EXPECT_EQ(screen().text, text(wrongCode()));
    EXPECT_TRUE(active("lockerMsg"));
    EXPECT_EQ(label("lockerMsg"), "Code is Incorrect Find Right Code");

    enter({7});  // typed while red: shown and kept until the reset
    w.step();
    EXPECT_EQ(screen().text, text(wrongCode()) + "7");
    // The count goes past four: the extra digit is added to the entry although the verdict is
    // already given.
    EXPECT_EQ(locker->pressedNum, 5);

    w.stepSeconds(1.0f);
    EXPECT_EQ(screen().text, "");
    EXPECT_EQ(screen().color, kWhite);
    EXPECT_EQ(locker->pressedNum, 0);
    EXPECT_TRUE(locker->lockerSequence.empty());
    EXPECT_FALSE(leavesOpen());
    EXPECT_EQ(plays("gate"), 0);

    // Digits typed just after the reset are the next try and survive: the red screen asked for one reset.
    enter({code()[0], code()[1]});
    // Longer than the one-second delay, so a second reset asked for by a later red frame would
    // have fired by now and emptied the screen.
    w.stepSeconds(1.2f);
    EXPECT_EQ(screen().text, text({code()[0], code()[1]}));
    EXPECT_EQ(locker->pressedNum, 2);

    // The waits add up to 1.0 + 1.2 + 1.0 = 3.2 seconds, past the three for which the message
    // stays.
    w.stepSeconds(1.0f);  // three seconds after the message was first shown
    EXPECT_FALSE(active("lockerMsg"));
    EXPECT_EQ(label("lockerMsg"), "");

    // These complete the two digits kept from before; the leaves open only if all four stand in
    // order.
    enter({code()[2], code()[3]});
    w.step();
    EXPECT_TRUE(leavesOpen());
}

TEST(LockerEntries, OnlyTheFirstFourDigitsCount) {
    struct Case {
        const char* name;
        // A function rather than a fixed list, because the code is known only once the case's own
        // level has started. Lambdas without captures convert to this pointer.
        std::vector<int> (*entry)(const std::vector<int>& code);
        bool opens;
    };
    // With the code 4 1 7 9, the entry 4 1 7 9 5 opens, while 5 4 1 7 9 is judged by 5 4 1 7 and
    // fails. Adding 9 modulo 10 steps a digit down by one, 0 becoming 9.
    const Case cases[] = {
        {"the code", [](const std::vector<int>& c) { return c; }, true},
        {"the code and a fifth digit", [](const std::vector<int>& c) { auto e = c; e.push_back((c[0] + 1) % 10); return e; }, true},
        {"a wrong first digit, then the code", [](const std::vector<int>& c) { auto e = c; e.insert(e.begin(), (c[0] + 1) % 10); return e; }, false},
        {"three digits of the code", [](const std::vector<int>& c) { return std::vector<int>(c.begin(), c.begin() + 3); }, false},
        {"the last digit off by one", [](const std::vector<int>& c) { auto e = c; e[3] = (e[3] + 9) % 10; return e; }, false},
    };
    for (const Case& c : cases) {
        test::World w;
        ASSERT_TRUE(w.load(test::level(test::deviceBench(lockerObjects()))));
        w.step();
        auto* locker = w.get<Locker>("locker");
        for (int d : c.entry(locker->lockerRightCode)) w.get<LockerButtons>("pad")->Number(d);
        w.step();
        EXPECT_EQ(locker->codeIsCorrect, c.opens) << c.name;
        EXPECT_EQ(w.get<Animator>("leaf1")->GetBool("bigDoor1"), c.opens) << c.name;
        // The first objective is crossed off exactly when the door opens, so a refused entry must
        // leave it alone.
        EXPECT_EQ(w.obj("cross0")->activeSelf(), c.opens) << c.name;
    }
}
