// How placed sounds fade with distance (the play log, and OpenAL mixing on a loopback device), the
// ambience that plays now and then round the listener, and footsteps that follow the ground.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/audio/Ambience.h"
#include "runtime/audio/Audio.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/OpenALBackend.h"
#include "runtime/audio/register.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Random.h"
#include "runtime/render/Graphics.h"
#include "runtime/render/register.h"
#include "support/ServiceWorld.h"

#include "Loopback.h"

using namespace lt;
using World = lt::test::ServiceWorld;
using namespace std::literals;
using lt::test::Loopback;

namespace {

// Checks what the listener hears, from distance fading to random ambience and footsteps. Tests on
// this fixture load a small level, step the world, then read the play log and the volumes that
// Audio reports. One test instead mixes through OpenAL on a loopback device and measures the
// loudness of the output, so the same fading rules are checked both as numbers and as sound.
// Component types are registered in SetUp because the levels name them in their JSON, which has to
// happen before a load.
struct Heard : ::testing::Test {
    World w;
    Audio* audio = nullptr;
    void SetUp() override {
        registerAudioTypes();
        render::registerRenderTypes();
        audio = &w.engine().addService(Audio::create(true));
        w.engine().addService(std::make_unique<Graphics>());
    }
};

}  // namespace

TEST_F(Heard, PlacedSoundsFadeByTheirRolloff) {
    ASSERT_TRUE(w.load(R"({"objects": [
        {"id": "ears", "components": [{"type": "AudioListener"}]},
        {"id": "log", "components": [{"type": "AudioSource", "clip": {"synth": "hum"}, "loop": true, "spatialBlend": 1}]},
        {"id": "lin", "components": [{"type": "AudioSource", "clip": {"synth": "hum"}, "loop": true, "spatialBlend": 1,
                                      "rolloffMode": "Linear", "minDistance": 2, "maxDistance": 20}]},
        {"id": "flat", "components": [{"type": "AudioSource", "clip": {"synth": "hum"}, "loop": true}]}
    ]})"sv));
    struct Case {
        float distance, logarithmic, linear;
    };
    // Logarithmic is minDistance / distance, capped at 1: with a minimum of 1, distance 10 gives
    // 0.1 and 0.5 stays at 1. Linear is (20 - distance) / (20 - 2), held between 0 and 1: 10 gives
    // 10 / 18 = 0.5555, 11 gives 9 / 18 = 0.5, and from 20 on it is 0.
    for (const Case c : {Case{0.5f, 1, 1}, Case{1, 1, 1}, Case{2, 0.5f, 1}, Case{10, 0.1f, 0.5555f}, Case{11, 1 / 11.0f, 0.5f},
                         Case{20, 0.05f, 0}, Case{40, 0.025f, 0}}) {
        // The listener stays at the origin, so z alone is the distance.
        for (const char* id : {"log", "lin", "flat"}) w.obj(id)->transform().setPosition({0, 0, c.distance});
        EXPECT_NEAR(audio->heardVolume(*w.get<AudioSource>("log")), c.logarithmic, 1e-3f) << c.distance;
        EXPECT_NEAR(audio->heardVolume(*w.get<AudioSource>("lin")), c.linear, 1e-3f) << c.distance;
        EXPECT_FLOAT_EQ(audio->heardVolume(*w.get<AudioSource>("flat")), 1) << "a 2D sound is heard alike everywhere";
    }
    // The play log keeps what the listener heard when each sound started.
    w.obj("lin")->transform().setPosition({0, 0, 11});
    w.get<AudioSource>("lin")->Play();
    // Heard and volume are separate: at distance 11 the fade gives 0.5, while the source's own
    // volume stays 1.
    EXPECT_NEAR(audio->plays().back().heard, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(audio->plays().back().volume, 1);
    std::vector<LevelError> errors;
    EXPECT_FALSE(w.load(R"({"objects": [{"id": "x", "components": [{"type": "AudioSource", "rolloffMode": "Custom"}]}]})"sv, &errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].message.find("valid: Logarithmic (0), Linear (1)"), std::string::npos) << errors[0].message;
}

TEST(HeardThroughOpenAL, TheMixerFadesAPlacedSoundWithDistance) {
    std::string error;
    Loopback lb(error);
    ASSERT_TRUE(lb.audio) << error;
    auto& src = lb.source("speaker");
    src.spatialBlend = 1;
    src.rolloffMode = AudioRolloffMode::Linear;
    src.minDistance = 2;
    src.maxDistance = 20;
    // The order matters: move the source, run a frame so that the change reaches the mixer, then
    // measure. The source goes on playing from one call to the next.
    auto loudnessAt = [&](float z) {
        src.transform().setPosition({0, 0, z});
        lb.engine.frame(1.0f / 60);
        return lb.loudness(2048, 4410);  // past the mixer's ramp to the new gain
    };
    src.Play();
    // By the linear rule these distances give gains of 1, 9 / 18 = 0.5 and 0. The checks compare
    // ratios because the absolute loudness depends on the clip.
    const double near = loudnessAt(2), middle = loudnessAt(11), far = loudnessAt(25);
    // Guards the ratios below: if nothing sounded at all, they would divide by zero.
    EXPECT_GT(near, 0.02);
    EXPECT_NEAR(middle / near, 0.5, 0.08) << "half way between min and max distance: half as loud";
    EXPECT_LT(far, near * 0.01) << "silent beyond the max distance";
    // The inverse model: twice the distance, half the loudness.
    src.rolloffMode = AudioRolloffMode::Logarithmic;
    src.minDistance = 1;
    // With minDistance 1 the gains are 1/4 and 1/8, a ratio of 0.5. Both distances lie inside the
    // maxDistance of 20 set above.
    const double at4 = loudnessAt(4), at8 = loudnessAt(8);
    EXPECT_NEAR(at8 / at4, 0.5, 0.08);
}

TEST_F(Heard, AmbientSoundsComeNowAndThenFromRoundTheListener) {
    // Fixes the sequence of draws, and gives the last check of this test a known start to compare
    // with.
    Random::seed(7);
    ASSERT_TRUE(w.load(R"({"objects": [
        {"id": "ears", "position": [10, 1.7, -5], "components": [{"type": "AudioListener"}]},
        {"id": "dogs", "components": [{"type": "AudioSource", "spatialBlend": 1, "playOnAwake": false},
            {"type": "AmbientSounds", "clips": [{"synth": "dog_bark"}, {"synth": "far_horn"}], "minInterval": 2, "maxInterval": 4,
             "aroundListener": true, "minDistance": 30, "maxDistance": 50, "height": 3}]},
        {"id": "radio", "position": [1, 0, 1], "components": [{"type": "AudioSource", "spatialBlend": 1, "playOnAwake": false},
            {"type": "AmbientSounds", "clips": [{"synth": "radio_chatter"}], "minInterval": 5, "maxInterval": 5}]},
        {"id": "mute", "components": [{"type": "AudioSource"}, {"type": "AmbientSounds"}]}
    ]})"sv));
    w.stepSeconds(60);
    int dogs = 0, horns = 0, radio = 0;
    for (const AudioPlay& p : audio->plays()) {
        // playOnAwake is false on this source, so its entries come from AmbientSounds. Whatever is
        // not dog_bark is counted as a horn.
        if (p.source == "dogs") {
            (p.clip == "dog_bark" ? dogs : horns) += 1;
            // The distance range applies on the ground plane, so height is left out on both sides.
            // Height is checked by itself: the listener's 1.7 plus 3 gives 4.7.
            const float d = glm::length(Vec3(p.position.x, 0, p.position.z) - Vec3(10, 0, -5));
            EXPECT_GE(d, 30 - 1e-3f);
            EXPECT_LE(d, 50 + 1e-3f);
            EXPECT_NEAR(p.position.y, 4.7f, 1e-3f);
            EXPECT_TRUE(p.oneShot);
        } else if (p.source == "radio") {
            ++radio;
            EXPECT_EQ(p.position, Vec3(1, 0, 1)) << "without aroundListener the sound stays where its object is";
        }
    }
    // Waits of 2 to 4 s put between 60 / 4 = 15 and 60 / 2 + 1 = 31 sounds into 60 s; the extra
    // one allows for the shorter first wait.
    EXPECT_GE(dogs + horns, 60 / 4);
    EXPECT_LE(dogs + horns, 60 / 2 + 1);
    EXPECT_GT(dogs, 2);
    EXPECT_GT(horns, 2);
    // The first sound comes at 2.5 s, then one every 5 s up to 57.5 s: 12 in all.
    EXPECT_EQ(radio, 12) << "every 5 s, the first after half a wait";
    EXPECT_EQ(w.get<AmbientSounds>("mute")->played, 0) << "no clips, no sound";
    // The game's own random draws are untouched: the next one is what it would be with no ambience.
    const uint32_t next = Random::next();
    Random::seed(7);
    EXPECT_EQ(Random::next(), next);
}

TEST_F(Heard, FootstepsFollowTheGroundUnderfoot) {
    // The slabs overlap on purpose. With a cube one unit wide, the park's top is at 0, the road
    // lies on it at 0.01 for x from -3 to 3, and the deck's top is at 0.4 for x from 10 to 14. The
    // upper slab has to decide the clip.
    ASSERT_TRUE(w.load(R"({"objects": [
        {"id": "ears", "components": [{"type": "AudioListener"}]},
        {"id": "park", "position": [0, -0.5, 0], "scale": [40, 1, 40], "components": [{"type": "MeshRenderer", "mesh": "cube", "material": {"_Surface": "grass"}}]},
        {"id": "road", "position": [0, 0.005, 0], "scale": [6, 0.01, 40], "components": [{"type": "MeshRenderer", "mesh": "cube", "material": {"_Surface": "asphalt"}}]},
        {"id": "deck", "position": [12, 0.2, 0], "scale": [4, 0.4, 4], "components": [{"type": "MeshRenderer", "mesh": "cube", "material": {"_Surface": "wood"}}]},
        {"id": "feet", "position": [0, 0.05, 0], "components": [
            {"type": "AudioSource", "clip": {"synth": "footsteps"}, "loop": true},
            {"type": "FootstepSurfaces", "surfaces": ["asphalt", "grass", "wood"],
             "clips": [{"synth": "footsteps_asphalt"}, {"synth": "footsteps_grass"}, {"synth": "footsteps_wood"}]}]}
    ]})"sv));
    AudioSource& steps = *w.get<AudioSource>("feet");
    GameObject& feet = *w.obj("feet");
    struct Case {
        Vec3 at;
        const char* clip;
    };
    // Walking from the road onto the grass, up onto the deck, and off the edge of the world.
    for (const Case c : {Case{{0, 0.05f, 0}, "footsteps_asphalt"}, Case{{8, 0.05f, 0}, "footsteps_grass"},
                         Case{{12, 0.45f, 0}, "footsteps_wood"}, Case{{80, 0.05f, 0}, "footsteps"}}) {
        feet.transform().setPosition(c.at);
        w.stepSeconds(0.25f);
        ASSERT_TRUE(steps.clip);
        EXPECT_EQ(steps.clip->name, c.clip);
        EXPECT_TRUE(steps.isPlaying()) << "the steps go on sounding across the change";
        // A change of clip starts a new play, so the newest log entry carries the new name.
        EXPECT_EQ(audio->plays().back().clip, c.clip);
    }
    // Switched off (standing still), the source keeps the ground's clip for the next steps.
    steps.setEnabled(false);
    feet.transform().setPosition({8, 0.05f, 0});
    w.stepSeconds(0.25f);
    // The last clip was "footsteps", so the swap to grass happened while the source was off,
    // without starting it.
    EXPECT_EQ(steps.clip->name, "footsteps_grass");
    EXPECT_FALSE(steps.isPlaying());
    steps.setEnabled(true);
    w.step(2);
    // The newest entry before this was "footsteps" from off the edge, so a grass entry proves that
    // switching on started a play.
    EXPECT_EQ(audio->plays().back().clip, "footsteps_grass");
}
