// The shared sound cues: ducking and restoring the music, the cut-scene swap, the looping sources
// switched with the beam and the footsteps, the positional PlaySound.
#include <gtest/gtest.h>

#include "game/GameLevel.h"
#include "game/interaction/AllAudioManager.h"
#include "game/interaction/PlaySound.h"
#include "game/interaction/PlayerAudioManager.h"
#include "runtime/audio/Audio.h"
#include "support/World.h"

using namespace lt;
using namespace lt::game;
using lt::test::World;
using test::component;
using test::Json;
using test::object;

namespace {

// `fields` configure the AudioSource itself, while `extra` holds settings of the object around it,
// such as its position.
Json source(const std::string& id, Json fields = Json::object(), Json extra = Json::object()) {
    return object(id, {component("AudioSource", fields)}, extra);
}

struct Cues : ::testing::Test {
    World w;
    AllAudioManager* cues = nullptr;
    AudioSource* music = nullptr;
    void SetUp() override {
        // The sources for events and the cake do not play on awake, and the scaler and the feet
        // start disabled, so whatever they sound or switch to later comes from the calls in a
        // test.
        std::vector<Json> objs = {
            source("music", {{"clip", {{"synth", "drone"}}}, {"loop", true}, {"volume", 0.8f}}),
            source("events", {{"playOnAwake", false}}),
            source("scaler", {{"enabled", false}}),
            object("scare", Json::array(), {{"position", {3, 0, 4}}}),
            object("audio", {component("AllAudioManager", {{"BGMusic", test::ref("music", "AudioSource")},
                                                           {"eventAudioSource", "#events"},
                                                           {"BGMusic2", "#scaler"},
                                                           {"JumpscarePos", "#scare"},
                                                           {"bgMusicDef", {{"synth", "drone"}}},
                                                           {"jumpScare", {{"synth", "stinger"}}},
                                                           {"cutScene1", {{"synth", "bell"}}},
                                                           {"scaleBox", {{"synth", "hum"}}}})}),
            source("feet", {{"clip", {{"synth", "footsteps"}}}, {"loop", true}, {"enabled", false}}),
            object("walker", {component("PlayerAudioManager", {{"footSteps", test::ref("feet", "AudioSource")}})}),
            source("cakeSound", {{"playOnAwake", false}}, {{"position", {-5, 0, 0}}}),
            object("cake", {component("PlaySound", {{"audioSource", "#cakeSound"}, {"clip", {{"synth", "coin"}}}})},
                   {{"position", {7, 1, 2}}}),
        };
        ASSERT_TRUE(w.load(test::level(objs)));
        // Gives the components a step to start before a test uses them; the first test then finds
        // defaultVolume equal to the 0.8 the music was loaded with.
        w.step();
        cues = w.get<AllAudioManager>("audio");
        music = w.get<AudioSource>("music");
    }
    Audio& audio() { return *w.engine().service<Audio>(); }
};

}  // namespace

// The second scare comes at 0.1 s. At 0.18 s the music is still ducked and at 0.22 s it is back,
// so the second scare does not push the restore on to 0.3 s.
TEST_F(Cues, TwoJumpScaresRestoreTheMusicPointTwoSecondsAfterTheFirst) {
    EXPECT_FLOAT_EQ(cues->defaultVolume, 0.8f);
    cues->JumpScareAudio();
    EXPECT_FLOAT_EQ(music->volume, 0.3f);
    w.stepSeconds(0.1f);
    cues->JumpScareAudio();
    w.stepSeconds(0.08f);
    EXPECT_FLOAT_EQ(music->volume, 0.3f);
    w.stepSeconds(0.04f);  // 0.22 s after the first
    EXPECT_FLOAT_EQ(music->volume, 0.8f);
    EXPECT_EQ(audio().playCount("stinger"), 2);
    EXPECT_GE(w.get<AudioSource>("events")->voiceCount(), 1);  // the second scare still sounds
    EXPECT_EQ(w.obj("events")->transform().position(), Vec3(3, 0, 4));
    // Now 0.42 s in, past the point where a restore counted from the second scare would fall, and
    // the volume has not moved again.
    w.stepSeconds(0.2f);
    EXPECT_FLOAT_EQ(music->volume, 0.8f);
}

TEST_F(Cues, AJumpScareDuringTheCutSceneReturnsToTheDefaultVolumeThenTheMusicComesBack) {
    // The music may already have been counted when the level loaded, so the test compares with
    // this number instead of a fixed one.
    const int dronesBefore = audio().playCount("drone");
    cues->CutSceneOne();
    EXPECT_EQ(music->clip->name, "bell");
    EXPECT_FALSE(music->loop);
    EXPECT_FLOAT_EQ(music->volume, 1);
    w.stepSeconds(1);
    cues->JumpScareAudio();
    EXPECT_FLOAT_EQ(music->volume, 0.3f);
    // The scare came 1 s into the cut scene, so this is 1.25 s. Only the volume has been restored;
    // the bell stays as the clip until the cut scene's own end.
    w.stepSeconds(0.25f);
    EXPECT_FLOAT_EQ(music->volume, 0.8f);  // the default, not the cut scene's 1
    EXPECT_EQ(music->clip->name, "bell");
    w.stepSeconds(3.1f);  // 4.35 s after the cut scene
    EXPECT_EQ(music->clip->name, "drone");
    EXPECT_TRUE(music->loop);
    // The extra play shows that the music was started again, exactly once, and not just put back
    // as the clip.
    EXPECT_EQ(audio().playCount("drone"), dronesBefore + 1);
}

TEST_F(Cues, TheLoopingSourcesFollowTheirSwitchesAtOnce) {
    auto* scaler = w.get<AudioSource>("scaler");
    // There is no step between the call and the checks, as the manager switches the source inside
    // the call. The footsteps below differ: isWalking is only a flag, and the source follows it at
    // the next update.
    cues->ScaleGameObjAudio(nullptr, true);
    EXPECT_TRUE(scaler->enabled());
    EXPECT_TRUE(scaler->loop);
    EXPECT_EQ(scaler->clip->name, "hum");
    cues->ScaleGameObjAudio(nullptr, false);
    EXPECT_FALSE(scaler->enabled());

    auto* walker = w.get<PlayerAudioManager>("walker");
    walker->isWalking = true;
    w.step();
    EXPECT_TRUE(w.get<AudioSource>("feet")->enabled());
    walker->isWalking = false;
    w.step();
    EXPECT_FALSE(w.get<AudioSource>("feet")->enabled());
}

TEST_F(Cues, PlaySoundServesOneRequestFromItsOwnPlace) {
    auto* p = w.get<PlaySound>("cake");
    p->playAudio = true;
    p->playAudio = true;  // two requests before the next update: one sound
    // A flag cannot count, so both requests merge into one. The further steps show that it was
    // cleared and the sound does not repeat.
    w.step(3);
    EXPECT_EQ(audio().playCount("coin"), 1);
    EXPECT_FALSE(p->playAudio);
    // The source was loaded at (-5, 0, 0) and has been moved to the cake, so the sound comes from
    // the object that asked for it.
    EXPECT_EQ(w.obj("cakeSound")->transform().position(), Vec3(7, 1, 2));
    ASSERT_FALSE(audio().plays().empty());
    EXPECT_EQ(audio().plays().back().position, Vec3(7, 1, 2));
}
