// Replay scripts: parsing, playing input into the UI, expectations, the recorder and the exit code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/audio/Audio.h"
#include "runtime/audio/register.h"
#include "runtime/input/Replay.h"
#include "runtime/ui/Controls.h"
#include "support/Touch.h"

using namespace lt;
using lt::test::Probe;
using lt::test::UiWorld;

namespace {

// A button (0,50)-(200,150) that calls Probe.Hit on click, a label, a joystick and two objects 5 m apart.
const char* kLevel = R"({"objects": [
  {"id": "probe", "components": [{"type": "Probe"}]},
  {"id": "a", "position": [1, 2, 3]},
  {"id": "b", "position": [4, 6, 3]},
  {"id": "door", "active": false},
  {"id": "canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [
    {"id": "button", "position": [100, 100, 0], "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [200, 100]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "#probe", "component": "Probe", "call": "Hit"}],
                         "onPointerDown": [{"target": "#probe", "component": "Probe", "call": "Down"}]}]},
    {"id": "label", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "Code is Incorrect"}]},
    {"id": "stick", "position": [500, 300, 0], "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [200, 200]},
      {"type": "Joystick", "deadZone": 0.1}]}
  ]}
]})";

// A script that does not parse is reported but still returned, because ASSERT_TRUE cannot be used
// in a function that returns a value.
ReplayScript parsed(const std::string& text) {
    ReplayScript s;
    std::string error;
    EXPECT_TRUE(ReplayScript::parse(text, "t.replay", s, error)) << error;
    return s;
}

// The outcome is copied out of the runner, which is gone together with its world when play()
// returns.
struct Played {
    bool finished;
    std::string failure;
};

/// Runs `script` on a fresh level for at most `frames` frames.
Played play(const std::string& script, int frames = 200) {
    // The store values are the ones the scripts check. 0.25 is exact as a float, so a comparison
    // such as volume <= 0.25 does not hang on rounding.
    UiWorld w;
    w.load(kLevel);
    w.store->setInt("Scene", 2);
    w.store->setFloat("volume", 0.25f);
    w.store->setString("Mode", "Hard");
    // The runner is given the engine and never called to advance: stepping the world is what plays
    // the script.
    ReplayRunner runner(w.engine, parsed(script));
    // Stops at the first frame in which the script is over. The frame cap keeps a script that
    // never ends from hanging the test, and then finished stays false.
    for (int i = 0; i < frames && !runner.finished(); ++i) w.step();
    return {runner.finished(), runner.failure()};
}

// The unnamed stream is closed at the end of its statement, so the text is on disk before the path
// is returned. An older file of that name is overwritten.
std::string tempFile(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() / name;
    std::ofstream(path) << text;
    return path.string();
}

}  // namespace

TEST(ReplayScript, ReportsEveryBadLineWithWhatIsValid) {
    const std::string text =
        "# comment lines and blank lines are skipped\n"
        "\n"
        "wait 10   # trailing comment\n"
        "jump 3\n"
        "wait soon\n"
        "down 1 640\n"
        "key tap Hyper\n"
        "expect store \"Scene\" ~ 1\n"
        "expect colour #door red\n"
        "expect field #probe Probe.hits == [1,\n"
        "expect log \"unclosed\n"
        "expect sound bell >= 1\n"
        "tap door\n";
    ReplayScript s;
    std::string error;
    EXPECT_FALSE(ReplayScript::parse(text, "bad.replay", s, error));
    const char* expected[] = {
        "bad.replay:4: unknown command \"jump\"; valid: wait, screen, down",
        "bad.replay:5: wait takes a number of frames (wait 10) or seconds (wait 1.5s)",
        "bad.replay:6: down takes a finger id and a position",
        "bad.replay:7: unknown key name \"Hyper\"",
        "bad.replay:8: expect store KEY OP VALUE",
        "bad.replay:9: unknown expectation \"colour\"; valid: store, log, active, hidden, text, field, distance, sound",
        "bad.replay:10: the value \"[1,\" is not JSON",
        "bad.replay:11: a quoted text is not closed",
        "bad.replay:12: expect sound \"clip\" OP COUNT",
        "bad.replay:13: tap takes a level object id",
    };
    for (const char* e : expected) EXPECT_NE(error.find(e), std::string::npos) << "missing: " << e << "\nin:\n" << error;
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 10);
    EXPECT_EQ(error.find("bad.replay:3:"), std::string::npos);
}

TEST(ReplayRunner, PlaysInputAndMeetsEveryKindOfExpectation) {
    // Pixel 50 of 640 becomes 50 * 1280 / 640 = 100, so finger 4 lands at (100, 100), the middle
    // of the button. Downs reach 3 through the tap, finger 4 and finger 5. Hits reach 4 when
    // finger 5 lifts and the press is released. The joystick's -2 reads back as -1, the end of its
    // range, and the distance from a to b is the root of 9 + 16, which is 5.
    const Played p = play(R"(screen 640 360
# a tap on the button by its id: down now, up in the next frame, the click in that frame
tap #button
wait 2
expect field #probe Probe.hits == 1
expect log "probe hit 1"
# a finger at pixels of a 640x360 recording, scaled to the 1280x720 window: on the button
down 4 50 50
wait 1
up 4
wait 1
expect field #probe Probe.hits == 2
# canvas units
down 5 canvas 100 100
wait 1
expect field #probe Probe.downs == 3
up 5
press #button
wait 1s
release #button
wait 1
expect field #probe Probe.hits >= 4
joystick 0 -2
wait 1
expect field #stick Joystick.Vertical == -1
expect field #stick Joystick.Horizontal < 0.1
joystick release
wait 1
expect field #stick Joystick.Vertical == 0
expect store "Scene" == 2
expect store "volume" <= 0.25
expect store "Mode" == "Hard"
expect store "absent" == 0
expect text #label == "Code is Incorrect"
expect text #label != "Code is Correct"
expect field #label Text.color == [1, 1, 1, 1]
expect hidden #door
expect active #a
expect distance #a #b == 5
key tap Space
mouse 3 -4
)");
    // A failed script counts as finished as well, so both checks are needed: finished rules out a
    // run cut off by the frame cap, the empty failure rules out an unmet line.
    EXPECT_TRUE(p.finished);
    EXPECT_EQ(p.failure, "");
}

TEST(ReplayRunner, AFailedLineEndsTheRunNamingIt) {
    struct Case {
        const char* script;
        const char* failure;
    };
    const Case cases[] = {
        {"wait 1\nexpect store \"Scene\" == 3\nexpect active #a\n", "t.replay:2: expect store \"Scene\" == 3: found 2"},
        {"expect store \"Nope\" > 0\n", "t.replay:1: expect store \"Nope\" > 0: found 0 (the key is not set)"},
        {"expect log \"probe hit\"\n", "t.replay:1: expect log \"probe hit\": no such log line"},
        {"tap #button\nwait 2\nexpect log \"probe hit 1\"\nexpect log \"probe hit 1\"\n",
         "t.replay:4: expect log \"probe hit 1\": no such log line"},  // a line is consumed by its check
        {"expect active #door\n", "t.replay:1: expect active #door: it is hidden"},
        {"expect hidden #ghost\n", "there is no object #ghost in the level"},
        {"expect text #label == \"Open\"\n", "expect text #label == \"Open\": found \"Code is Incorrect\""},
        {"expect field #probe Probe.speed == 1\n", "Probe has no field \"speed\"; its fields: hits, downs, ups"},
        {"expect field #probe Pobe.hits == 1\n", "unknown component type \"Pobe\""},
        {"expect field #a Probe.hits == 1\n", "#a has no Probe"},
        {"expect distance #a #b < 4.5\n", "t.replay:1: expect distance #a #b < 4.5: the distance is 5"},
        {"press #probe\n", "t.replay:1: press #probe: \"probe\" has no Button, Slider or Joystick"},
        {"release #button\n", "#button is not pressed"},
        {"wait 3\nwait 0.5s\nexpect field #probe Probe.hits == 1\n", "t.replay:3:"},
    };
    for (const Case& c : cases) {
        // play() loads a new level for each case, so clicks made by one script do not count in the
        // next.
        const Played p = play(c.script);
        EXPECT_TRUE(p.finished) << c.script;
        EXPECT_NE(p.failure.find(c.failure), std::string::npos) << c.script << "\nfailure: " << p.failure;
    }
}

// Run-time state, a component's switch and the sounds played, read as the game has them now.
namespace {
// Test component with one field that levels may set and two values that exist only while running,
// so that scripts can be checked against both kinds.
struct Tracker : Component {
    int presses = 0;  // level data
    int heldFor = 0;  // run-time state: frames the button has been held
    Vec2 last{0};
    // Counts 1, 2, 3 and so on while the button is held and returns to 0 in the first frame it is
    // not. If the object or its Button is not found, the count stays as it was.
    void update() override {
        if (GameObject* b = findLevelObject(scene(), "button"))
            if (auto* c = b->getComponent<Button>()) heldFor = c->held() ? heldFor + 1 : 0;
    }
    // field() makes a value part of the level data; state() lets scripts read it but a level that
    // sets it is refused. "enabled" is not described here, yet scripts can read it on this
    // component too.
    static void describe(Describe<Tracker>& d) {
        d.field("presses", &Tracker::presses);
        d.state("heldFor", &Tracker::heldFor).state("last", &Tracker::last);
    }
};
}  // namespace

TEST(ReplayRunner, ReadsRunTimeStateTheEnabledSwitchAndTheSoundsPlayed) {
    UiWorld w;
    registerAudioTypes();
    // The level names its components by type, so Tracker has to be registered before load(). The
    // registry is global and outlives this test's world.
    TypeRegistry::global().add<Tracker>("Tracker");
    w.engine.addService(Audio::create(true));
    w.load(R"({"objects": [
      {"id": "tracker", "components": [{"type": "Tracker"}, {"type": "Probe", "enabled": false}]},
      {"id": "bell", "components": [{"type": "AudioSource", "clip": {"synth": "bell"}, "playOnAwake": false}]},
      {"id": "canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [
        {"id": "button", "position": [100, 100, 0], "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [200, 100]},
          {"type": "Image"},
          {"type": "Button", "onClick": [{"target": "#bell", "component": "AudioSource", "call": "Play"}]}]}]}
    ]})");
    // The button's onClick calls Play by name. Checking for it first makes a missing operation
    // fail here, not later as a bell count of 0.
    ASSERT_NE(TypeRegistry::global().find("AudioSource")->op("Play"), nullptr);
    // Holding for 5 frames must give a count of at least 4, which leaves one frame for the press
    // to arrive. The bell stays at 0 while the button is down, because the click comes with the
    // release; that makes 1, and the tap adds the second.
    ReplayRunner runner(w.engine, parsed(R"(press #button
wait 5
expect field #tracker Tracker.heldFor >= 4
expect field #tracker Tracker.last == [0, 0]
expect field #tracker Probe.enabled == false
expect field #tracker Tracker.enabled == true
expect sound "bell" == 0
release #button
wait 2
expect field #tracker Tracker.heldFor == 0
expect sound "bell" == 1
tap #button
wait 3
expect sound "bell" >= 2
)"));
    // The waits add up to 5 + 2 + 3 = 10 frames, so 60 is only a ceiling for a script that gets
    // stuck.
    for (int i = 0; i < 60 && !runner.finished(); ++i) w.step();
    EXPECT_TRUE(runner.finished());
    EXPECT_EQ(runner.failure(), "");

    struct Case {
        const char* script;
        const char* failure;
    };
    // The bell has already played in this world, yet the third case expects "1 time" after its one
    // tap: each runner counts sounds from its own start.
    const Case cases[] = {
        {"expect field #tracker Tracker.speed == 1\n", "Tracker has no field \"speed\"; its fields: presses, heldFor, last, enabled"},
        {"expect field #tracker Probe.enabled == true\n", "found false"},
        {"tap #button\nwait 3\nexpect sound \"bell\" == 2\n", "t.replay:3: expect sound \"bell\" == 2: \"bell\" played 1 time"},
        {"expect sound \"horn\" > 0\n", "\"horn\" played 0 times"},
    };
    for (const Case& c : cases) {
        // Unlike play(), these cases share one world and run one after another in it.
        ReplayRunner r(w.engine, parsed(c.script));
        for (int i = 0; i < 30 && !r.finished(); ++i) w.step();
        EXPECT_NE(r.failure().find(c.failure), std::string::npos) << c.script << "\nfailure: " << r.failure();
    }
    // A state field is no level data: a level that sets one does not load.
    EXPECT_THROW(w.load(R"({"objects": [{"id": "t", "components": [{"type": "Tracker", "heldFor": 3}]}]})"), std::runtime_error);
}

TEST(ReplaySession, ExitCodesForPassingFailingAndCutShortScripts) {
    struct Case {
        const char* script;
        int frames;
        int exitCode;
        const char* failure;
    };
    const Case cases[] = {
        {"tap #button\nwait 2\nexpect field #probe Probe.hits == 1\n", 100, 0, ""},
        {"wait 2\nexpect field #probe Probe.hits == 1\n", 100, 1, "pass.replay:2: expect field #probe Probe.hits == 1: found 0"},
        {"wait 50\nexpect active #a\n", 10, 1, "pass.replay:2: expect active #a: the run ended before this line was reached"},
        {"expect active #a\nwait 50\n", 10, 0, ""},  // only a final wait was left
    };
    for (const Case& c : cases) {
        // Made anew for each case and before the session, so it holds the failure logged by this
        // run and no text from an earlier one.
        Log::Capture log;
        UiWorld w;
        w.load(kLevel);
        // Failures are prefixed with the script's file name, so this name must match the
        // "pass.replay:" in the table.
        const std::string path = tempFile("pass.replay", c.script);
        std::string error;
        // The second argument is the script to play and the third the file to record to; an empty
        // path leaves that half out.
        auto session = ReplaySession::open(w.engine, path, "", error);
        ASSERT_NE(session, nullptr) << error;
        int frames = 0;
        // A session asks the engine to quit once its script is over, so the loop ends by that or
        // by running out of the case's frames.
        while (frames < c.frames && !w.engine.quitRequested()) {
            w.step();
            ++frames;
        }
        // Call this after the last frame: it settles lines that were not reached and returns the
        // exit code.
        EXPECT_EQ(session->finish(), c.exitCode) << c.script;
        if (*c.failure) {
            EXPECT_TRUE(log.contains(c.failure)) << c.script;
        }
        std::filesystem::remove(path);
    }
    std::string error;
    UiWorld w;
    // A script that cannot be read gives no session at all, and the reason is in error.
    EXPECT_EQ(ReplaySession::open(w.engine, "/no/such/file.replay", "", error), nullptr);
    EXPECT_NE(error.find("/no/such/file.replay: cannot read the replay script"), std::string::npos) << error;
}

TEST(InputRecorder, ARecordingPlaysBackTheSameSession) {
    const std::string path = (std::filesystem::temp_directory_path() / "lasttrain-session.replay").string();
    // Kept outside the block because the recording world is destroyed before the playback starts.
    int hitsRecorded = 0;
    {
        UiWorld w;
        w.load(kLevel);
        std::string error;
        auto session = ReplaySession::open(w.engine, "", path, error);
        ASSERT_NE(session, nullptr) << error;
        // Frames without input are recorded as one wait, so these three steps become "wait 3".
        w.step(3);
        w.down(0, w.centre("button"));
        w.input->queueKey("Left Shift", true);
        w.step(2);
        w.move(0, w.centre("button") + Vec2{5, 5});
        w.step();
        w.up(0);
        w.input->queueKey("Left Shift", false);
        // The lift, the key and the mouse motion are queued between the same two frames. The
        // recording must list them in this order with no wait between them.
        w.input->queuePointerMotion({2, 3});
        w.step(4);
        hitsRecorded = w.get<Probe>("probe")->hits;
        // With no script to check, a recording session ends with exit code 0.
        EXPECT_EQ(session->finish(), 0);
    }
    // Without a click in the recorded run, the playback would have nothing to prove. The 1 is also
    // the count expected by the line appended below.
    ASSERT_EQ(hitsRecorded, 1);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The waits 3, 2, 1 and 4 are the step counts above, and (105, 105) is the button's centre
    // moved by 5. find() allows other text around this part.
    EXPECT_NE(text.str().find("screen 1280 720\nwait 3\ndown 0 100 100\nkey down Left Shift\nwait 2\nmove 0 105 105\nwait 1\nup 0\n"
                              "key up Left Shift\nmouse 2 3\nwait 4\n"),
              std::string::npos)
        << text.str();

    // Played back, with an expectation added at its end.
    std::ofstream(path, std::ios::app) << "expect field #probe Probe.hits == 1\n";
    UiWorld w;
    w.load(kLevel);
    std::string error;
    auto session = ReplaySession::open(w.engine, path, "", error);
    ASSERT_NE(session, nullptr) << error;
    // The recorded waits come to 10 frames, so the script should end well before 50.
    for (int i = 0; i < 50 && !w.engine.quitRequested(); ++i) w.step();
    // The quit request shows that the script reached its end; the exit code below then shows that
    // the appended expectation was met.
    EXPECT_TRUE(w.engine.quitRequested());
    EXPECT_EQ(session->finish(), 0);
    std::filesystem::remove(path);
}
