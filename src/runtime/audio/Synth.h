#pragma once
// The game's procedural sound generator. The same code renders the WAV files that ship in
// assets/audio (through the lasttrain-soundgen tool) and the inline clip descriptors of level data
// ({"synth": "bell", "pitch": 0.9}), so a level can ask for a variation without a new file.
//
// Every sound is mono at 22,050 Hz and fully deterministic: the same name and parameters give the
// same samples, bit for bit, on every run.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lt::synth {

inline constexpr int kSampleRate = 22050;

/// Variations of a sound. Zero means "as designed".
struct Params {
    float seconds = 0;    ///< length in seconds (0 = the designed length; loops keep looping cleanly)
    float pitch = 1;      ///< frequency multiplier, 0.25–4 (1 = as designed)
    uint32_t seed = 0;    ///< 0 = the designed take; other values give other takes of the same sound
    float frequency = 0;  ///< "tone" only: Hz, 20–10,000 (0 = 440)
};

struct Sound {
    std::vector<int16_t> samples;  ///< mono PCM
    int sampleRate = kSampleRate;
    bool loopable = false;         ///< the last sample runs smoothly into the first
    float seconds() const { return static_cast<float>(samples.size()) / static_cast<float>(sampleRate); }
};

/// One entry of the generator's catalogue.
struct Info {
    const char* name;         ///< file stem and descriptor name ("bell" → audio/bell.wav)
    const char* description;  ///< what it is, for the tool's listing and the level schema
    float seconds;            ///< designed length
    bool loopable;
    bool shipped;             ///< written to assets/audio by the tool ("tone" is not)
};

/// Every sound the generator can make, in a fixed order.
std::span<const Info> catalogue();
const Info* find(std::string_view name);

/// Renders `name` with `params` into `out`. Returns false, with `error` saying what is valid, for an
/// unknown name or a parameter out of range.
bool render(std::string_view name, const Params& params, Sound& out, std::string& error);

/// A RIFF/WAVE file of the sound: PCM, 16-bit, mono.
std::vector<uint8_t> encodeWav(const Sound& sound);

}  // namespace lt::synth
