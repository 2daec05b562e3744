// Sound sources in a running engine: the silent backend's play log in headless runs, and the OpenAL
// backend on a loopback device (real mixing, no sound card).
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/audio/Audio.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/OpenALBackend.h"
#include "runtime/audio/register.h"
#include "runtime/core/Engine.h"
#include "support/ServiceWorld.h"

#include "Loopback.h"

using namespace lt;
using World = lt::test::ServiceWorld;
using namespace std::literals;
using lt::test::Loopback;
using lt::test::synth;

namespace {

struct AudioWorld : ::testing::Test {
    World w;
    Audio* audio = nullptr;
    AudioSource* src = nullptr;
    void SetUp() override {
        registerAudioTypes();
        audio = &w.engine().addService(Audio::create(true));
        ASSERT_TRUE(w.load(R"({"objects": [
            {"id": "camera", "components": [{"type": "AudioListener"}]},
            {"id": "speaker", "position": [3, 0, 4], "components": [
                {"type": "AudioSource", "clip": {"synth": "drone"}, "loop": true, "playOnAwake": false,
                 "volume": 0.8, "spatialBlend": 1}]},
            {"id": "sleeper", "components": [
                {"type": "AudioSource", "enabled": false, "clip": {"synth": "hum"}, "loop": true}]}
        ]})"sv)) << w.log().lines().front();
        src = w.get<AudioSource>("speaker");
        ASSERT_TRUE(src);
        w.step();
    }
};

}  // namespace

TEST_F(AudioWorld, OneShotsOverlapOnOneSourceWithoutChangingItsClip) {
    EXPECT_TRUE(audio->silent());  // headless runs record instead of playing
    EXPECT_TRUE(audio->plays().empty());
    const auto drone = src->clip;
    const auto coin = synth(R"({"synth": "coin"})");  // 0.5 s
    src->Play();
    src->PlayOneShot(coin, 0.5f);
    w.step();
    src->PlayOneShot(coin);
    w.step();
    EXPECT_EQ(src->clip, drone);
    EXPECT_EQ(src->voiceCount(), 3);
    EXPECT_TRUE(src->isPlaying());

    const auto& plays = audio->plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].clip, "drone");
    EXPECT_FALSE(plays[0].oneShot);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.8f);
    EXPECT_EQ(plays[1].clip, "coin");
    EXPECT_TRUE(plays[1].oneShot);
    EXPECT_FLOAT_EQ(plays[1].volume, 0.4f);  // scaled by the source's volume
    EXPECT_FLOAT_EQ(plays[2].volume, 0.8f);
    EXPECT_GT(plays[2].time, plays[1].time);
    EXPECT_EQ(plays[2].source, "speaker");
    EXPECT_EQ(plays[2].object.get(), w.obj("speaker"));
    EXPECT_EQ(plays[2].position, Vec3(3, 0, 4));
    EXPECT_EQ(audio->playCount("coin"), 2);

    // The coins die away on their own; the looping clip goes on.
    w.stepSeconds(0.6f);
    EXPECT_EQ(src->voiceCount(), 1);
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioWorld, LoopingAndStopping) {
    // A clip without loop sounds for its length: keypad_beep is 0.12 s.
    src->clip = synth(R"({"synth": "keypad_beep"})");
    src->loop = false;
    src->Play();
    w.stepSeconds(0.1f);
    EXPECT_TRUE(src->isPlaying());
    w.stepSeconds(0.05f);
    EXPECT_FALSE(src->isPlaying());

    // A looping one goes on until the loop is switched off, then ends with the current pass.
    src->loop = true;
    src->Play();
    w.stepSeconds(1.0f);
    EXPECT_TRUE(src->isPlaying());
    src->loop = false;
    w.stepSeconds(0.15f);
    EXPECT_FALSE(src->isPlaying());

    // Stop silences the clip and every one-shot at once.
    src->loop = true;
    src->Play();
    src->PlayOneShot(synth(R"({"synth": "bell"})"));
    w.step();
    EXPECT_EQ(src->voiceCount(), 2);
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->voiceCount(), 0);

    // Play restarts: one clip at a time, however often it is called.
    src->Play();
    src->Play();
    w.step();
    EXPECT_EQ(src->voiceCount(), 1);
}

TEST_F(AudioWorld, PlayOnEnableAndSilenceOnDisable) {
    auto* sleeper = w.get<AudioSource>("sleeper");
    ASSERT_TRUE(sleeper);
    w.step(3);
    EXPECT_EQ(audio->playCount("hum"), 0);  // switched off in level data: nothing plays

    // Switching on plays the clip in this frame's audio step, so a clip set right after switching
    // on (the shrink light's beam does this) is the one heard.
    sleeper->setEnabled(true);
    sleeper->clip = synth(R"({"synth": "footsteps"})");
    w.step();
    EXPECT_EQ(audio->playCount("footsteps"), 1);
    EXPECT_TRUE(sleeper->isPlaying());
    sleeper->setEnabled(true);  // already on: no second start
    w.step();
    EXPECT_EQ(audio->playCount("footsteps"), 1);

    sleeper->setEnabled(false);
    EXPECT_FALSE(sleeper->isPlaying());
    sleeper->Play();  // a switched-off source plays nothing
    sleeper->PlayOneShot(synth(R"({"synth": "coin"})"));
    w.step();
    EXPECT_EQ(audio->plays().size(), 1u);

    sleeper->setEnabled(true);
    w.step();
    EXPECT_EQ(audio->playCount("footsteps"), 2);
    w.obj("sleeper")->setActive(false);  // hiding the object silences it too
    EXPECT_FALSE(sleeper->isPlaying());

    // Switched on and off within one frame: nothing starts.
    w.obj("sleeper")->setActive(true);
    sleeper->setEnabled(false);
    w.step();
    EXPECT_EQ(audio->playCount("footsteps"), 2);
}

TEST_F(AudioWorld, LevelDataErrorsForClips) {
    std::vector<LevelError> errors;
    EXPECT_FALSE(w.load(R"({"objects": [{"id": "a", "components": [
        {"type": "AudioSource", "clip": "audio/nothing.wav"},
        {"type": "AudioSource", "clip": {"synth": "bell", "pitch": 9}}]}]})"sv, &errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].pointer, "/objects/0/components/0/clip");
    EXPECT_NE(errors[0].message.find("not found"), std::string::npos) << errors[0].message;
    EXPECT_EQ(errors[1].pointer, "/objects/0/components/1/clip");
    EXPECT_NE(errors[1].message.find("0.25 to 4"), std::string::npos) << errors[1].message;
}

TEST(AudioOpenAL, LoopbackMixesWhereTheListenerHearsIt) {
    std::string error;
    Loopback lb(error);
    ASSERT_TRUE(lb.audio) << error;
    EXPECT_FALSE(lb.audio->silent());
    OpenALBackend* al = lb.al;
    Engine& engine = lb.engine;
    GameObject& ears = *lb.ears;
    auto& src = lb.source("speaker");
    src.transform().setPosition({2, 0, 0});  // to the right of a listener looking along +z
    src.spatialBlend = 1;
    src.Play();
    engine.frame(1.0f / 60);
    EXPECT_TRUE(src.isPlaying());

    auto loudness = [&](int channel) {
        const auto out = al->render(2205);
        double sum = 0;
        for (size_t i = static_cast<size_t>(channel); i < out.size(); i += 2) sum += static_cast<double>(out[i]) * out[i];
        return std::sqrt(sum / 2205) / 32768.0;
    };
    al->render(512);  // past the mixer's start-up ramp
    const double left = loudness(0), right = loudness(1);
    EXPECT_GT(right, 0.02);
    EXPECT_GT(right, left * 1.5);

    // Turned about, the listener hears the same source on its left.
    ears.transform().setRotation(eulerToQuat({0, 180, 0}));
    engine.frame(1.0f / 60);
    al->render(512);
    const double left2 = loudness(0), right2 = loudness(1);
    EXPECT_GT(left2, right2 * 1.5);

    // Volume is followed while the clip plays (the music ducks under a jump scare this way).
    src.volume = 0.25f;
    engine.frame(1.0f / 60);
    al->render(512);
    EXPECT_NEAR(loudness(0) / left2, 0.25, 0.05);

    src.Stop();
    al->render(512);
    EXPECT_LT(loudness(0) + loudness(1), 1e-4);

    // A one-shot runs out by itself and gives its voice back.
    src.PlayOneShot(synth(R"({"synth": "click"})"));
    EXPECT_EQ(src.voiceCount(), 1);
    al->render(22050 / 5);
    engine.frame(1.0f / 60);
    EXPECT_EQ(src.voiceCount(), 0);
}

TEST(AudioDeathTest, WithoutADeviceTheGameRunsSilentlyAfterOneLogLine) {
    // In a fresh process: OpenAL picks its driver at the first call and never again.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "none", 1);
            Log::setStderr(false);
            Log::Capture log;
            auto audio = Audio::create(false);
            const bool ok = audio && audio->silent() && log.lines().size() == 1 && log.contains("runs without sound");
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
