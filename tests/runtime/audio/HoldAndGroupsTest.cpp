// What the audio service does for the game's comfort settings: every sound held while game time
// stands still, the music and effects volumes, and the report of each sound started (its caption and
// place) that captions are made from. On the OpenAL loopback device (real mixing) and the silent one.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/audio/Audio.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/OpenALBackend.h"
#include "runtime/audio/register.h"
#include "runtime/core/Engine.h"
#include "support/ServiceWorld.h"

#include "Loopback.h"

using namespace lt;
using namespace std::literals;
using lt::test::Loopback;
using lt::test::synth;

namespace {


}  // namespace

// Checks holds, volume groups and play reports, judging the first two mainly by how loud the real
// mix is rather than by flags alone. In the loopback tests each measurement follows an
// engine.frame, and lb.loudness() then renders past the mixer's ramp before it sums samples. The
// report test needs no mixing: it loads a level on the silent device and collects SoundStarted
// records through an observer. Holds and observers are both keyed by an address, so the same
// pointer has to be passed to end them.
TEST(AudioHold, WhileGameTimeStandsStillEverySoundHoldsAndGoesOnAfterwards) {
    std::string error;
    Loopback lb(error);
    ASSERT_TRUE(lb.audio) << error;
    AudioSource& src = lb.source("speaker", false);
    src.Play();
    lb.engine.frame(1.0f / 60);
    // The baseline for the ratio at the end. The assertion after it matters: with a silent start
    // the held checks would pass without proving anything, and the final division would be
    // meaningless.
    const double playing = lb.loudness();
    ASSERT_GT(playing, 0.01);

    // Only the address identifies the holder; the value 0 is never looked at.
    const int holder = 0;
    lb.engine.holdPause(&holder, true);
    EXPECT_TRUE(lb.audio->paused());
    lb.engine.frame(1.0f / 60);
    EXPECT_LT(lb.loudness(), 1e-4) << "held: silent";
    EXPECT_TRUE(src.isPlaying()) << "a held sound still plays, where it stopped";
    // A sound started meanwhile waits as well.
    src.PlayOneShot(synth(R"({"synth": "click"})"));
    lb.engine.frame(1.0f / 60);
    // The held hum and the waiting click both keep their voices.
    EXPECT_EQ(src.voiceCount(), 2);
    EXPECT_LT(lb.loudness(), 1e-4);

    lb.engine.holdPause(&holder, false);
    EXPECT_FALSE(lb.audio->paused());
    lb.engine.frame(1.0f / 60);
    // The click is let go together with the hum and may add to the mix, so a ratio from 0.5 to 1.5
    // is accepted.
    EXPECT_NEAR(lb.loudness() / playing, 1.0, 0.5) << "and goes on";
}

TEST(AudioGroups, TheMusicAndTheEffectsVolumesScaleTheirOwnSourcesOnly) {
    std::string error;
    Loopback lb(error);
    ASSERT_TRUE(lb.audio) << error;
    AudioSource& music = lb.source("music", true);
    AudioSource& effect = lb.source("effect", false);
    struct Case {
        float musicVolume, effectsVolume;
        bool musicPlays;  // which of the two plays
    };
    // Case{0.25f, 1, false} is the cross-check: the effect plays while the music volume is low, so
    // the expected ratio is 1. Case{0, 1, true} expects full silence.
    for (const Case c : {Case{0.25f, 1, true}, Case{1, 0.25f, false}, Case{0.25f, 1, false}, Case{0, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.musicVolume) + " " + std::to_string(c.effectsVolume) + (c.musicPlays ? " music" : " effect"));
        AudioSource& on = c.musicPlays ? music : effect;
        AudioSource& off = c.musicPlays ? effect : music;
        // The other source is stopped and both volumes go back to 1, so that full measures this
        // source alone and nothing from the previous case leaks into the ratio.
        off.Stop();
        lb.audio->setMusicVolume(1);
        lb.audio->setEffectsVolume(1);
        on.Play();
        lb.engine.frame(1.0f / 60);
        const double full = lb.loudness();
        ASSERT_GT(full, 0.01);
        lb.audio->setMusicVolume(c.musicVolume);
        lb.audio->setEffectsVolume(c.effectsVolume);
        lb.engine.frame(1.0f / 60);  // a sound already playing follows at once
        const float expected = c.musicPlays ? c.musicVolume : c.effectsVolume;
        EXPECT_NEAR(lb.loudness() / full, expected, 0.05);
        // The gain is compared directly, without the 0.05 the measured mix needs.
        EXPECT_FLOAT_EQ(lb.audio->gainOf(on), expected);
    }
    lb.audio->setMusicVolume(7);
    EXPECT_FLOAT_EQ(lb.audio->musicVolume(), 1) << "volumes are 0 to 1";
}

TEST(AudioReports, EachSoundStartedIsReportedWithItsCaptionAndPlace) {
    registerAudioTypes();
    test::ServiceWorld w;
    Audio& audio = w.engine().addService(Audio::create(true));
    ASSERT_TRUE(w.load(R"({"objects": [
        {"id": "ears", "components": [{"type": "AudioListener"}]},
        {"id": "bell", "position": [-5, 0, 2], "components": [
            {"type": "AudioSource", "clip": {"synth": "bell", "caption": "A bell rings"}, "playOnAwake": false, "spatialBlend": 1,
             "caption": "the source's words"}]},
        {"id": "door", "position": [4, 0, 0], "components": [
            {"type": "AudioSource", "clip": {"file": "audio/door_creak.wav"}, "playOnAwake": false, "caption": "A door creaks"}]},
        {"id": "click", "components": [{"type": "AudioSource", "clip": {"synth": "click"}, "playOnAwake": false}]}
    ]})"sv)) << w.log().lines().front();
    w.step();
    std::vector<SoundStarted> heard;
    const int owner = 0;
    audio.observePlays(&owner, [&](const SoundStarted& s) { heard.push_back(s); });
    // No frame runs between these calls and the checks, so the observer must be called from within
    // Play, and heard follows the order of this list.
    for (const char* id : {"bell", "door", "click"}) w.get<AudioSource>(id)->Play();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].caption, "A bell rings") << "the clip's caption first";
    EXPECT_EQ(heard[0].position, Vec3(-5, 0, 2));
    EXPECT_EQ(heard[0].object.get(), w.obj("bell"));
    EXPECT_FLOAT_EQ(heard[0].spatialBlend, 1);
    EXPECT_TRUE(audio.playing(heard[0].voice));
    EXPECT_EQ(heard[1].caption, "A door creaks") << "else the source's";
    EXPECT_EQ(heard[2].caption, "");
    audio.stopObserving(&owner);
    // The bell still plays, but with the observer gone the list stays at three.
    w.get<AudioSource>("bell")->Play();
    EXPECT_EQ(heard.size(), 3u);

    std::vector<LevelError> errors;
    // One load reports both faults, in component order.
    EXPECT_FALSE(w.load(R"({"objects": [{"id": "a", "components": [
        {"type": "AudioSource", "clip": {"synth": "bell", "caption": 3}},
        {"type": "AudioSource", "clip": {"file": "audio/bell.wav", "pitch": 2}}]}]})"sv, &errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].message.find("\"caption\" is a text"), std::string::npos) << errors[0].message;
    EXPECT_NE(errors[1].message.find("{\"file\""), std::string::npos) << errors[1].message;
}
