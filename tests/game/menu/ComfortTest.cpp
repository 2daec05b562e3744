// The comfort settings in the shipped town, each seen at work in a run of the game: pausing anywhere
// (a cut scene, a jump scare, the keypad), the look's tilt and its inversion, the left-handed layout
// at four screen shapes, captions with their side, the volumes, reduced flashes, the hint that comes
// without an ad, the difficulty on the pause panel and the code lamps read without colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/PlayScript.h"
#include "game/ShippedLevelPlayer.h"
#include "game/events/Hints.h"
#include "game/menu/Captions.h"
#include "game/menu/PauseDifficulty.h"
#include "game/menu/Settings.h"
#include "game/player/FirstPersonMobileController.h"
#include "game/puzzles/Locker.h"
#include "runtime/anim/Animator.h"
#include "runtime/app/App.h"
#include "runtime/audio/Audio.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/input/Input.h"
#include "runtime/render/Camera.h"
#include "runtime/render/FramePlan.h"
#include "runtime/render/Graphics.h"
#include "runtime/render/Light.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/store/Store.h"
#include "runtime/ui/Controls.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/ModalPanel.h"
#include "runtime/ui/UiSystem.h"
#include "support/Touch.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;

namespace {

using Player = lt::test::ShippedLevelPlayer;

/// The town, loaded with `stored` settings written first, past its first frames.
void loadTown(World& w, const std::vector<std::pair<const char*, int>>& stored = {}) {
    for (const auto& [key, value] : stored) w.store().setInt(key, value);
    ASSERT_TRUE(w.loadLevel("Town"));
    w.step(10);
}

/// A finger down on the middle of `id` and up again, as a player taps: it reaches only what is on
/// top there (a full-screen panel takes every finger).
void fingerTap(World& w, const char* id) {
    test::Fingers fingers(w.engine());
    const Vec2 at = fingers.centre(*w.obj(id));
    EXPECT_EQ(w.engine().service<UiSystem>()->controlAt(at), w.obj(id)->getComponent<Control>()) << id << " is not the one under the finger";
    fingers.down(77, at);
    w.step(2);
    fingers.up(77);
    w.step(2);
}

void keyTap(World& w, const char* key) {
    test::Fingers fingers(w.engine());
    fingers.key(key, true);
    w.step();
    fingers.key(key, false);
    w.step(2);
}

bool shown(World& w, const char* id) { return w.obj(id)->activeInHierarchy(); }

/// Opens the settings page from the pause panel with taps.
void openSettingsPage(World& w) {
    fingerTap(w, "menuButton");
    ASSERT_TRUE(shown(w, "settingsPanel"));
    fingerTap(w, "pauseSettings");
    ASSERT_TRUE(shown(w, "settings/panel"));
}

/// Slides `slider` with a finger to the fraction `along` of its length.
void slide(World& w, const char* slider, float along) {
    UiRect r;
    ASSERT_TRUE(w.engine().service<UiSystem>()->screenRect(*w.obj(slider), r));
    test::Fingers fingers(w.engine());
    fingers.down(78, {r.min.x + along * r.size().x, r.center().y});
    w.step();
    fingers.up(78);
    w.step(2);
}

float yawOf(World& w) { return quatToEuler(w.obj("player")->transform().rotation()).y; }

/// At the four screen shapes the caption lines, shown, cover none of the controls in play.
void expectCaptionsClearOfTheControls(World& w, const std::string& state) {
    Input& input = *w.engine().service<Input>();
    UiSystem& ui = *w.engine().service<UiSystem>();
    auto& captions = *w.get<Captions>("captions");
    captions.setEnabled(false);  // it would hide the lines no sound fills
    for (int k = 0; k < 3; ++k) w.obj("caption" + std::to_string(k))->setActive(true);
    for (const Vec2 screen : {Vec2{1280, 720}, Vec2{2340, 1080}, Vec2{960, 540}, Vec2{2048, 1536}}) {
        SCOPED_TRACE(state + " " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        input.setScreenSize(int(screen.x), int(screen.y));
        w.step(2);
        for (int k = 0; k < 3; ++k) {
            UiRect line;
            ASSERT_TRUE(ui.screenRect(*w.obj("caption" + std::to_string(k)), line));
            for (Control* c : w.scene().findObjectsOfType<Control>()) {
                UiRect r;
                if (!c->isActiveAndEnabled() || !ui.screenRect(c->gameObject(), r)) continue;
                EXPECT_FALSE(line.min.x < r.max.x && r.min.x < line.max.x && line.min.y < r.max.y && r.min.y < line.max.y)
                    << "caption " << k << " covers " << c->gameObject().name();
            }
        }
    }
    for (int k = 0; k < 3; ++k) w.obj("caption" + std::to_string(k))->setActive(false);
    captions.setEnabled(true);
    input.setScreenSize(1280, 720);
    w.step(2);
}

}  // namespace

// --- Pause anywhere -----------------------------------------------------------------------------------

TEST(Pause, EscapeHoldsTheCutSceneItsSoundAndThePoliceAndResumesOnTheSameFrame) {
    World w;
    loadTown(w, {});
    w.store().setString("Mode", "Easy");
    Player(w).standAndLookAt({0, -38}, "cutScene/zone");  // into the cut scene's zone
    w.stepSeconds(2);
    GameObject& actor = *w.obj("cutScene/actor");
    ASSERT_TRUE(actor.activeSelf()) << "the cut scene plays";
    Audio& audio = *w.engine().service<Audio>();
    AudioSource& music = *w.get<AudioSource>("music");
    ASSERT_TRUE(music.isPlaying());

    keyTap(w, "Escape");
    ASSERT_TRUE(shown(w, "settingsPanel"));
    EXPECT_TRUE(w.engine().pauseHeld());
    EXPECT_TRUE(audio.paused());
    const Vec3 held = actor.transform().position();
    const double gameTime = w.engine().time().time;
    for (int i = 0; i < 20 * 60; ++i) w.step();  // twenty seconds of real time
    EXPECT_EQ(actor.transform().position(), held) << "the acting police figure stands still";
    EXPECT_EQ(w.engine().time().time, gameTime);
    EXPECT_FALSE(w.obj("policeMain")->activeSelf()) << "no release while paused";
    EXPECT_TRUE(music.isPlaying()) << "the cut scene's music waits where it was";

    keyTap(w, "Escape");  // the second press goes back to the game
    EXPECT_FALSE(shown(w, "settingsPanel"));
    EXPECT_FALSE(w.engine().pauseHeld());
    EXPECT_FALSE(audio.paused());
    // keyTap ran three frames: the first without the pause moves the figure on from where it stood.
    const float moved = glm::distance(actor.transform().position(), held);
    EXPECT_GT(moved, 0.0f);
    EXPECT_LT(moved, 0.5f) << "it goes on from where it stood, not from where it would have been";
    // The police come out 9.3 s of game time after the cut scene began, the pause not counted.
    w.stepSeconds(9.3f - 2.0f - 0.2f);
    EXPECT_FALSE(w.obj("policeMain")->activeSelf());
    w.stepSeconds(0.5f);
    EXPECT_TRUE(w.obj("policeMain")->activeSelf());
}

TEST(Pause, TheKeypadsOwnPauseButtonAndEscapeDuringAJumpScare) {
    World w;
    loadTown(w);
    UiSystem& ui = *w.engine().service<UiSystem>();
    // At the keypad, which takes every finger, its own pause button pauses; Back returns to it.
    Player(w).standAndLookAt({-48.5f, 0.5f}, "doorLeaf");  // something to collect: the button comes on
    Player(w).standAndLookAt({-14.5f, -11}, "locker");
    Player(w).hold("collect/button", 2);
    w.stepSeconds(0.5f);
    ASSERT_EQ(ui.openPanel(), w.get<ModalPanel>("locker/keypad"));
    fingerTap(w, "keypadPause");
    EXPECT_EQ(ui.openPanel(), w.get<ModalPanel>("settingsPanel"));
    EXPECT_TRUE(w.engine().pauseHeld());
    fingerTap(w, "settingsBack");
    EXPECT_EQ(ui.openPanel(), w.get<ModalPanel>("locker/keypad"));
    EXPECT_FALSE(w.engine().pauseHeld());
    fingerTap(w, "locker/close");
    w.stepSeconds(0.5f);

    // The basement's jump scare: the figure lunges; paused, it holds in mid-lunge, then goes on.
    w.obj("player")->transform().setPosition({-57.5f, -2.0f, 0.5f});
    w.step(3);
    GameObject& figure = *w.obj("basementScare/figure");
    ASSERT_TRUE(figure.activeSelf());
    keyTap(w, "Escape");
    ASSERT_TRUE(w.engine().pauseHeld());
    const Vec3 held = figure.transform().position();
    w.step(120);
    EXPECT_EQ(figure.transform().position(), held);
    EXPECT_FALSE(w.obj("basementScare/figure")->destroyPending());
    keyTap(w, "Escape");
    w.stepSeconds(2);
    EXPECT_EQ(w.obj("basementScare/figure"), nullptr) << "the scare ends once the game goes on";
}

// Entered from the menu, with the banner over the top of the screen, the pause panel and the settings
// page it opens keep every control on the screen, apart and clear of the banner.
TEST(Pause, ThePausePanelAndTheSettingsPageFitEveryScreenShapeUnderTheBanner) {
    World w;
    ASSERT_TRUE(test::enterTownFromTheMenu(w));
    for (int i = 0; i < 600 && w.engine().service<Input>()->screenInsetTop() <= 0; ++i) w.step();
    ASSERT_GT(w.engine().service<Input>()->screenInsetTop(), 0.0f) << "the banner is up";
    for (int i = 0; i < 1200 && w.engine().pauseHeld(); ++i) w.step();  // past the interstitial, if any
    Player(w).tap("moveHelp/close");
    fingerTap(w, "menuButton");
    lt::test::expectControlsOnScreenAndApart(w, "paused", 8);
    fingerTap(w, "pauseSettings");
    lt::test::expectControlsOnScreenAndApart(w, "the settings page", 13);
}

// --- Look --------------------------------------------------------------------------------------------

TEST(Look, TheTiltHasItsOwnSensitivityAndTurnsOverWhenInverted) {
    struct Case {
        int across, upDown, invert;
        float tiltPerTurn;  // the tilt (up positive) per degree of turn for a drag as far up as right
    };
    for (const Case c : {Case{5, -1, 0, 1.0f}, Case{8, 2, 0, 0.25f}, Case{4, 8, 1, -2.0f}}) {
        SCOPED_TRACE(std::to_string(c.across) + " " + std::to_string(c.upDown) + " " + std::to_string(c.invert));
        World w;
        std::vector<std::pair<const char*, int>> stored = {{"MouseSensitivity", c.across}, {"InvertLook", c.invert}};
        if (c.upDown > 0) stored.push_back({"LookSensitivityY", c.upDown});
        loadTown(w, stored);
        Player(w).tap("moveHelp/close");
        auto& look = *w.get<FirstPersonMobileController>("player");
        const float yaw0 = yawOf(w), pitch0 = look.cameraPitch;
        test::Fingers fingers(w.engine());
        fingers.down(5, {900, 300});
        w.step();
        for (int i = 1; i <= 6; ++i) {
            fingers.move(5, {900.0f + 6 * i, 300.0f + 6 * i});  // right and up alike
            w.step();
        }
        fingers.up(5);
        w.step(2);
        const float turn = yawOf(w) - yaw0;
        const float tilt = pitch0 - look.cameraPitch;  // positive: the view went up
        ASSERT_GT(turn, 0.5f);
        EXPECT_NEAR(tilt / turn, c.tiltPerTurn, 0.05f);
    }
}

// --- Left-handed layout ------------------------------------------------------------------------------

TEST(LeftHanded, TheJoystickAndTheActionButtonsChangeSidesAndStayOnScreenAndApart) {
    World w;
    loadTown(w);
    Player(w).tap("moveHelp/close");
    expectCaptionsClearOfTheControls(w, "right-handed");
    openSettingsPage(w);
    fingerTap(w, "settings/leftHanded");
    EXPECT_EQ(w.store().getInt("LeftHanded"), 1);
    fingerTap(w, "settings/back");
    fingerTap(w, "settingsBack");
    ASSERT_FALSE(w.engine().pauseHeld());

    lt::test::expectControlsOnScreenAndApart(w, "left-handed", 8);
    test::Fingers fingers(w.engine());
    Input& input = *w.engine().service<Input>();
    for (const Vec2 screen : {Vec2{1280, 720}, Vec2{2340, 1080}, Vec2{960, 540}, Vec2{2048, 1536}}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        input.setScreenSize(int(screen.x), int(screen.y));
        w.step(2);
        EXPECT_GT(fingers.centre(*w.obj("joystick")).x, screen.x / 2) << "the joystick on the right";
        for (const char* button : {"collect", "pick", "put", "use"})
            EXPECT_LT(fingers.centre(*w.obj(button)).x, screen.x / 2) << button << " on the left";
    }
    input.setScreenSize(1280, 720);
    w.step(2);
    expectCaptionsClearOfTheControls(w, "left-handed");

    // The look is the left half's: a drag there turns the view, one on the right half does not.
    const float yaw0 = yawOf(w);
    for (const float x : {900.0f, 300.0f}) {
        fingers.down(6, {x, 500});
        w.step();
        for (int i = 1; i <= 5; ++i) {
            fingers.move(6, {x + 8 * i, 500});
            w.step();
        }
        fingers.up(6);
        w.step(2);
        if (x > 640) EXPECT_NEAR(yawOf(w), yaw0, 1e-3f) << "the right half looks no more";
        else EXPECT_GT(yawOf(w) - yaw0, 0.5f) << "the left half looks";
    }
    // The stick on the right walks.
    const Vec3 from = w.obj("player")->transform().position();
    const Vec2 stick = fingers.centre(*w.obj("joystick"));
    fingers.down(8, stick);
    w.step();
    fingers.move(8, stick + Vec2{0, 120});
    w.stepSeconds(1);
    fingers.up(8);
    w.step(2);
    EXPECT_GT(glm::distance(w.obj("player")->transform().position(), from), 2.0f);

    // The next start of the town keeps the layout; switched off, everything is back where it was.
    World again(w.dataDir());
    loadTown(again);
    EXPECT_TRUE(again.get<FirstPersonMobileController>("player")->lookOnLeft);
    again.get<Settings>("settings")->ToggleLeftHanded();
    again.step(2);
    EXPECT_FALSE(again.get<FirstPersonMobileController>("player")->lookOnLeft);
    test::Fingers f2(again.engine());
    EXPECT_LT(f2.centre(*again.obj("joystick")).x, 640);
    EXPECT_GT(f2.centre(*again.obj("collect")).x, 640);
}

// --- Captions ----------------------------------------------------------------------------------------

TEST(Captions, TheMonstersBellIsCaptionedWithTheSideItComesFromAsThePlayerTurns) {
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "captions on" : "captions off (the default)");
        World w;
        if (on) w.store().setInt("Captions", 1);
        ASSERT_TRUE(w.loadLevel("Town"));
        w.step(2);
        // The bell rings in the monster's first frame and every ten seconds after.
        GameObject& player = *w.obj("player");
        auto faceAway = [&](float degrees) {  // turns the player so that the monster is `degrees` to the right
            const Vec3 to = w.obj("monster/monster")->transform().position() - player.transform().position();
            player.transform().setLocalEulerAngles({0, glm::degrees(std::atan2(to.x, to.z)) - degrees, 0});
            w.step();
        };
        GameObject& line = *w.obj("caption0");
        Text& text = *w.get<Text>("caption0");
        for (const auto& [degrees, side] : std::vector<std::pair<float, std::string>>{{-90, "left"}, {90, "right"}, {180, "behind"}, {10, "ahead"}}) {
            faceAway(degrees);
            EXPECT_EQ(line.activeInHierarchy(), on) << side;
            if (on) EXPECT_EQ(text.text, "A bell rings (" + side + ")");
        }
        // Once the ring has died away (and the shortest showing is over) the line goes.
        w.stepSeconds(5);
        EXPECT_FALSE(line.activeInHierarchy());
        w.stepSeconds(6);  // the next ring
        EXPECT_EQ(line.activeInHierarchy(), on);
    }
}

TEST(Captions, ALineNamesTheSideFromTheListenersOwnAxes) {
    const struct {
        Vec3 at;
        bool placed;
        const char* line;
    } cases[] = {{{0, 0, 10}, true, "Glass breaks (ahead)"},   {{-6, 2, 1}, true, "Glass breaks (left)"},
                 {{6, 0, -1}, true, "Glass breaks (right)"},   {{1, 0, -9}, true, "Glass breaks (behind)"},
                 {{0, 3, 0.5f}, true, "Glass breaks"},         {{-6, 0, 0}, false, "Glass breaks"}};
    for (const auto& c : cases) EXPECT_EQ(Captions::line("Glass breaks", c.at, c.placed), c.line);
}

// --- Volume ------------------------------------------------------------------------------------------

TEST(Volume, TheSlidersSetTheMusicAndTheEffectsAtOnceAndTheNextStartKeepsThem) {
    World w;
    loadTown(w);
    Audio& audio = *w.engine().service<Audio>();
    AudioSource& music = *w.get<AudioSource>("music");
    AudioSource& effects = *w.get<AudioSource>("uiSounds");
    EXPECT_FLOAT_EQ(audio.gainOf(music), music.volume) << "full volume by default";
    openSettingsPage(w);
    slide(w, "settings/musicSlider", 0.25f);
    slide(w, "settings/effectsSlider", 0.6f);
    EXPECT_EQ(w.store().getInt("MusicVolume"), 25);
    EXPECT_EQ(w.store().getInt("EffectsVolume"), 60);
    EXPECT_EQ(w.get<Text>("settings/musicValue")->text, "25%");
    EXPECT_FLOAT_EQ(audio.gainOf(music), music.volume * 0.25f) << "the music playing follows at once";
    EXPECT_FLOAT_EQ(audio.gainOf(effects), effects.volume * 0.6f);
    // A sound started now plays at the effects' volume.
    audio.clearPlays();
    fingerTap(w, "settings/back");
    fingerTap(w, "settingsBack");
    Player(w).standAndLookAt({-48.5f, 0.5f}, "doorLeaf");  // something to collect: the button comes on
    Player(w).standAndLookAt({-14.5f, -11}, "locker");
    Player(w).hold("collect/button", 2);  // the keypad's click
    ASSERT_FALSE(audio.plays().empty());
    EXPECT_FLOAT_EQ(audio.plays().front().gain, audio.plays().front().volume * 0.6f);

    World again(w.dataDir());
    loadTown(again);
    Audio& audio2 = *again.engine().service<Audio>();
    EXPECT_FLOAT_EQ(audio2.musicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(audio2.effectsVolume(), 0.6f);
    EXPECT_EQ(again.get<Slider>("settings/musicSlider")->value, 25);
}

// --- Reduced flashes ---------------------------------------------------------------------------------

TEST(ReducedFlashes, LampsHoldSteadyAndTheMonstersScareFadesInWithItsSound) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced flashes" : "as the level made it");
        World w;
        loadTown(w);
        if (reduced) {
            openSettingsPage(w);
            fingerTap(w, "settings/reducedFlashes");
            fingerTap(w, "settings/back");
            fingerTap(w, "settingsBack");
        }
        Graphics& g = *w.engine().service<Graphics>();
        EXPECT_FLOAT_EQ(g.flickerStrength, reduced ? 0.0f : 1.0f);
        // A street lamp made to flicker, as the renderer plans it over three seconds.
        Light& lamp = *w.get<Light>("lamp0/head");
        lamp.flicker = 1;
        Camera* camera = g.mainCamera();
        ASSERT_TRUE(camera);
        w.obj("player")->transform().setPosition({-6, 1, -58});
        w.step(2);
        float lo = 1e9f, hi = 0;
        for (double t = 0; t < 3; t += 0.05) {
            FramePlan plan;
            planFrame(g, *camera, 16.0f / 9.0f, plan, t);
            for (const LightData& l : plan.lights)
                if (l.source == &lamp) {
                    lo = std::min(lo, l.color.r);
                    hi = std::max(hi, l.color.r);
                }
        }
        ASSERT_GT(hi, 0.0f);
        if (reduced) EXPECT_FLOAT_EQ(lo, hi);
        else EXPECT_LT(lo, hi * 0.9f);

        // Caught by the bell monster: the stinger sounds either way; the scare face fades in.
        Audio& audio = *w.engine().service<Audio>();
        const int stingers = audio.playCount("stinger");
        GameObject& monster = *w.obj("monster/monster");
        const Vec3 m = monster.transform().position();
        w.obj("player")->transform().setPosition({m.x + 1.5f, 1, m.z});
        GameObject& scare = *w.obj("monster/jumpScare");
        for (int i = 0; i < 120 && !scare.activeSelf(); ++i) w.step();
        ASSERT_TRUE(scare.activeSelf());
        w.step(2);
        EXPECT_GT(audio.playCount("stinger"), stingers);
        const Image& face = *w.get<Image>("monster/scareFace");
        const Image& eye = *w.get<Image>("monster/scareEyeL");
        if (reduced) {
            EXPECT_LT(face.color.a, 0.3f) << "it comes up gently";
            EXPECT_LE(std::max({eye.color.r, eye.color.g, eye.color.b}), 0.5f + 1e-4f) << "its eyes dimmed";
            w.stepSeconds(0.7f);
            EXPECT_NEAR(face.color.a, 0xf0 / 255.0f, 1e-3f);
        } else {
            EXPECT_NEAR(face.color.a, 0xf0 / 255.0f, 1e-3f) << "at once, as the level made it";
            EXPECT_FLOAT_EQ(eye.color.r, 1.0f);
        }
    }
}

// --- Hints without a connection ----------------------------------------------------------------------

TEST(HintsOffline, WithNoNetworkTheLockerCodeHintComesAfterThirtySecondsAndThePanelSaysSo) {
    World w;
    w.engine().service<App>()->setProbe([] { return Reachability::NotReachable; });
    loadTown(w);
    Player(w).tap("moveHelp/close");
    Player(w).standAndLookAt({-14, -11}, "locker");  // H3: the locker hint's zone
    w.step(5);
    fingerTap(w, "hints/hintsButton");
    ASSERT_TRUE(shown(w, "hints/panel"));
    ASSERT_TRUE(w.get<Button>("hints/ball")->interactable);
    fingerTap(w, "hints/ball");
    const Text& offer = *w.get<Text>("hints/offer");
    EXPECT_EQ(offer.text, "You are offline, so no ad can be shown. Your hint comes free in 30 s.");
    w.step(60 * 20);
    EXPECT_EQ(offer.text, "You are offline, so no ad can be shown. Your hint comes free in 10 s.");
    EXPECT_FALSE(shown(w, "hints/codePanel"));
    w.step(60 * 11);
    ASSERT_TRUE(shown(w, "hints/codePanel"));
    EXPECT_EQ(offer.text, "");
    const auto& code = w.get<Locker>("locker")->lockerRightCode;
    std::string digits;
    for (int d : code) digits += std::to_string(d);
    EXPECT_EQ(w.get<Text>("hints/codeText")->text, digits);
}

// --- Difficulty during play --------------------------------------------------------------------------

TEST(PauseDifficulty, ThePausePanelNamesTheModeInPlayAndChoosesTheNextStartsWithoutChangingThisOne) {
    World w;
    w.store().setString("Mode", "Easy");
    loadTown(w);
    fingerTap(w, "menuButton");
    const Text& mode = *w.get<Text>("pauseMode");
    const Text& note = *w.get<Text>("pauseNote");
    EXPECT_EQ(mode.text, "Difficulty: Easy");
    EXPECT_NE(note.text.find("saved at every milestone"), std::string::npos) << note.text;
    const Color normal = w.get<Image>("pauseMedium")->color;
    EXPECT_NE(w.get<Image>("pauseEasy")->color, normal) << "the chosen mode's button is lit";
    fingerTap(w, "pauseHard");
    EXPECT_EQ(w.store().getString("Mode"), "Hard");
    EXPECT_EQ(w.get<Image>("pauseEasy")->color, normal);
    EXPECT_NE(w.get<Image>("pauseHard")->color, normal);
    EXPECT_EQ(mode.text, "Difficulty: Easy. Next start of the level: Hard");
    EXPECT_NE(note.text.find("five police officers"), std::string::npos) << note.text;
    fingerTap(w, "settingsBack");

    // This run's cut scene still releases Easy's officers.
    Player(w).standAndLookAt({0, -38}, "cutScene/zone");
    w.stepSeconds(10);
    EXPECT_TRUE(w.obj("police2")->activeSelf());
    EXPECT_FALSE(w.obj("police3")->activeSelf());
    EXPECT_FALSE(w.obj("police4")->activeSelf());

    // Restarted, the town plays Hard.
    fingerTap(w, "menuButton");
    fingerTap(w, "settingsRestart");
    for (int i = 0; i < 600 && !(w.scenes().activeName() == "Town" && w.get<PauseDifficulty>("pauseDifficulty") &&
                                 !w.get<PauseDifficulty>("pauseDifficulty")->modeInPlay().empty() && !w.obj("loading")->activeSelf());
         ++i)
        w.step();
    w.step(5);
    EXPECT_EQ(w.get<PauseDifficulty>("pauseDifficulty")->modeInPlay(), "Hard");
    fingerTap(w, "menuButton");
    EXPECT_EQ(w.get<Text>("pauseMode")->text, "Difficulty: Hard");
}

// --- Clues that need no colour vision ----------------------------------------------------------------

namespace {
/// Relative luminance of a colour (sRGB), as a greyscale picture keeps it.
float luminance(const Color& c) {
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float contrast(const Color& a, const Color& b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
Color materialColour(World& w, const std::string& id) { return w.get<MeshRenderer>(id)->drawMaterial()->color(); }
}  // namespace

TEST(ColourFree, TheCodeLampsAndTheKeypadsKeysReadInGreyByTheirMarksAndDigits) {
    World w;
    loadTown(w);
    w.stepSeconds(2.5f);  // the code is drawn
    const auto& code = w.get<Locker>("locker")->lockerRightCode;
    ASSERT_EQ(code.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("lamp " + std::to_string(k));
        const std::string ball = "locker/ball" + std::to_string(k);
        // As many marks as the digit (a bar for 0), light on a dark plate: they read in grey.
        int marks = 0;
        for (int i = 0; i < 9; ++i) marks += w.obj(ball + "pip" + std::to_string(i))->activeSelf();
        EXPECT_EQ(code[static_cast<size_t>(k)] == 0 ? 1 : marks, code[static_cast<size_t>(k)] == 0 ? int(w.obj(ball + "zero")->activeSelf()) : code[static_cast<size_t>(k)]);
        EXPECT_GE(contrast(materialColour(w, ball + "pip0"), materialColour(w, ball + "plate")), 4.5f);
    }
    for (int d = 0; d < 10; ++d) {
        SCOPED_TRACE("key " + std::to_string(d));
        const std::string key = "locker/key" + std::to_string(d);
        EXPECT_EQ(w.get<Text>(key + "Label")->text, std::to_string(d)) << "each key names its digit";
        int marks = 0;
        for (int i = 0; i < 9; ++i) marks += w.obj(key + "pip" + std::to_string(i))->activeSelf();
        EXPECT_EQ(d == 0 ? int(w.obj(key + "zero")->activeSelf()) : marks, d == 0 ? 1 : d);
        EXPECT_GE(contrast(w.get<Image>(key + "pip0")->color, w.get<Image>(key)->color), 3.0f);
    }
}
