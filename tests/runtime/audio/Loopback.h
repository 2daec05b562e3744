#pragma once
// Sounds for the audio tests: clips synthesized from their level-file descriptor, and an engine whose
// audio mixes through OpenAL on a loopback device (real mixing, no sound card).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/audio/Audio.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/OpenALBackend.h"
#include "runtime/core/Engine.h"

namespace lt::test {

/// A clip synthesized from its descriptor in a level file, e.g. {"synth": "hum"}.
inline std::shared_ptr<AudioClip> synth(const char* descriptor) {
    std::string error;
    auto c = AudioClip::synthesize(Json::parse(descriptor), error);
    EXPECT_TRUE(c) << error;
    return c;
}

/// An engine on the loopback device with a listener ("ears") at the origin, looking along +z.
/// `audio` stays null (and `error` says why) when the device does not open.
struct Loopback {
    OpenALBackend* al = nullptr;
    Engine engine;
    Audio* audio = nullptr;
    GameObject* ears = nullptr;
    explicit Loopback(std::string& error) {
        auto backend = OpenALBackend::openLoopback(22050, error);
        if (!backend) return;
        al = backend.get();
        audio = &engine.addService(std::make_unique<Audio>(std::move(backend)));
        ears = &engine.scene().createObject("ears");
        ears->addComponent<AudioListener>();
    }
    /// A looping hum on a new object `name`, waiting to be played.
    AudioSource& source(const char* name, bool music = false) {
        auto& s = engine.scene().createObject(name).addComponent<AudioSource>();
        s.playOnAwake = false;
        s.loop = true;
        s.music = music;
        s.clip = synth(R"({"synth": "hum"})");
        return s;
    }
    /// How loud the mix is (0 to 1, root mean square of both channels) over `frames` frames, once
    /// `ramp` frames have let the mixer's ramp to a change pass.
    double loudness(int ramp = 512, int frames = 2205) {
        al->render(ramp);
        const auto out = al->render(frames);
        double sum = 0;
        for (int16_t v : out) sum += static_cast<double>(v) * v;
        return std::sqrt(sum / static_cast<double>(out.size())) / 32768.0;
    }
};

}  // namespace lt::test
