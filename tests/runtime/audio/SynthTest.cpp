// The sound generator and clip loading: the shipped sounds are real, repeatable, and the loops have
// no seam; clips load from files under assets/ or from generator descriptors, and bad ones say why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <sndfile.h>

#include "runtime/audio/AudioClip.h"
#include "runtime/audio/Synth.h"

using namespace lt;
namespace fs = std::filesystem;

namespace {

// Renders sounds by name, measures their samples, and then uses the same renders as the reference
// for clip loading. make reports a failed render but still returns the Sound, so the calling test
// goes on. rms, maxStep and expectSeamless reduce samples to loudness and jumps where an exact
// comparison says too little. WAV files, shipped assets and descriptor clips must match a fresh
// render sample for sample, which works only because rendering is repeatable.
synth::Sound make(std::string_view name, synth::Params p = {}) {
    synth::Sound s;
    std::string error;
    EXPECT_TRUE(synth::render(name, p, s, error)) << name << ": " << error;
    return s;
}

// Covers the half-open range from..to. The default end is cut to the vector's size, and an empty
// range gives 0 instead of dividing by zero. Dividing by 32768 puts full scale at 1.
double rms(const std::vector<int16_t>& v, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, v.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(v[i]) * v[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) / 32768.0 : 0.0;
}

// The subtraction is done in int, so even a jump from -32768 to 32767 does not overflow. Fewer
// than two samples give 0.
int maxStep(const std::vector<int16_t>& v) {
    int m = 0;
    for (size_t i = 1; i < v.size(); ++i) m = std::max(m, std::abs(v[i] - v[i - 1]));
    return m;
}

/// A loop is seamless when the jump from its last sample back to the first is no bigger than the
/// jumps inside it, and the sound is as loud across the seam as elsewhere (no fade hidden in it).
void expectSeamless(const synth::Sound& s, const std::string& what) {
    // A failed ASSERT leaves only this helper, not the calling test. The minimum length also keeps
    // the tenth taken below at 400 samples or more.
    const auto& v = s.samples;
    ASSERT_GT(v.size(), 4000u) << what;
    EXPECT_LE(std::abs(v.front() - v.back()), maxStep(v)) << what;
    const size_t w = v.size() / 10;
    // Joins the last and first tenth into one loudness by averaging their squares: 0.3 and 0.1
    // give sqrt((0.09 + 0.01) / 2), about 0.22. A fade out and in at the seam would pull this
    // below half of the whole sound's rms.
    const double across = std::sqrt((std::pow(rms(v, v.size() - w), 2) + std::pow(rms(v, 0, w), 2)) / 2);
    EXPECT_GT(across, rms(v) * 0.5) << what;
}

}  // namespace

TEST(Synth, EveryShippedSoundIsRealAndRepeatable) {
    int shipped = 0;
    for (const synth::Info& info : synth::catalogue()) {
        const synth::Sound a = make(info.name);
        const synth::Sound b = make(info.name);
        EXPECT_EQ(a.samples, b.samples) << info.name << " is not deterministic";
        EXPECT_EQ(a.sampleRate, synth::kSampleRate);
        EXPECT_NEAR(a.seconds(), info.seconds, 0.001) << info.name;
        EXPECT_EQ(a.loopable, info.loopable) << info.name;
        EXPECT_GT(rms(a.samples), 0.03) << info.name << " is (nearly) silent";
        // Compares by magnitude, so a negative peak counts too. std::abs works on int here, so a
        // sample of -32768 becomes 32768 and fails the clipping check.
        const int peak = std::abs(*std::max_element(a.samples.begin(), a.samples.end(), [](int16_t x, int16_t y) { return std::abs(x) < std::abs(y); }));
        EXPECT_GT(peak, 28000) << info.name << " is not normalised";
        EXPECT_LT(peak, 32767) << info.name << " clips";
        // A loop has to join its own start, while a one-shot has to end near zero: 64 is about
        // 0.2% of full scale.
        if (info.loopable) expectSeamless(a, info.name);
        else EXPECT_LE(std::abs(a.samples.back()), 64) << info.name << " ends on a click";
        shipped += info.shipped ? 1 : 0;
    }
    EXPECT_GE(shipped, 15);
    for (const char* name : {"footstep1", "footsteps", "bell", "door_creak", "glass_break", "wood_saw", "gate", "coin",
                             "keypad_beep", "stinger", "drone", "train_horn", "train_engine", "tone"})
        EXPECT_NE(synth::find(name), nullptr) << name;
    // The generator knows "tone", but it is not among the shipped files.
    EXPECT_FALSE(synth::find("tone")->shipped);
}

TEST(Synth, VariationsChangeTheSoundAndLoopsStaySeamless) {
    // Other takes, pitches and lengths are other sounds; the designed take is seed 0.
    const auto base = make("footstep1").samples;
    EXPECT_NE(make("footstep1", {.seed = 7}).samples, base);
    EXPECT_EQ(make("footstep1", {.seed = 7}).samples, make("footstep1", {.seed = 7}).samples);
    EXPECT_NE(make("footstep2").samples, base);
    EXPECT_NE(make("bell", {.pitch = 0.9f}).samples, make("bell").samples);
    EXPECT_NEAR(make("bell", {.seconds = 1.25f}).seconds(), 1.25f, 0.001f);
    // Any length and pitch of a loop still loops.
    expectSeamless(make("drone", {.seconds = 3.7f, .pitch = 0.9f}), "drone 3.7 s at 0.9");
    expectSeamless(make("train_engine", {.seconds = 2.3f, .pitch = 1.3f}), "train_engine 2.3 s at 1.3");
    expectSeamless(make("hum", {.seconds = 1.1f, .pitch = 0.5f}), "hum 1.1 s at 0.5");

    // A tone's pitch follows its frequency: count the zero crossings of one second.
    const auto tone = make("tone", {.seconds = 1, .frequency = 1000}).samples;
    int crossings = 0;
    // A sample of exactly 0 counts as positive, so a crossing that lands on it is counted once.
    // 1000 Hz crosses zero twice a cycle, hence about 2000, with a little room for the ends.
    for (size_t i = 1; i < tone.size(); ++i) crossings += (tone[i - 1] < 0) != (tone[i] < 0);
    EXPECT_NEAR(crossings, 2000, 4);
}

TEST(Synth, BadRequestsSayWhatIsValid) {
    struct Case {
        const char* name;
        synth::Params params;
        const char* expected;
    };
    // Range cases lie on both sides of the limits. 300 Hz is within the frequency range and is
    // refused only because "bell" takes no frequency.
    const Case cases[] = {
        {"trumpet", {}, "the generator makes: footstep1"},
        {"bell", {.pitch = 0.1f}, "valid: 0.25 to 4"},
        {"bell", {.pitch = 5}, "valid: 0.25 to 4"},
        {"bell", {.seconds = -1}, "valid: 0.05 to 60"},
        {"bell", {.seconds = 100}, "valid: 0.05 to 60"},
        {"bell", {.frequency = 300}, "\"tone\" only"},
        {"tone", {.frequency = 5}, "valid: 20 to 10000 Hz"},
    };
    for (const Case& c : cases) {
        synth::Sound s;
        std::string error;
        EXPECT_FALSE(synth::render(c.name, c.params, s, error)) << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
    }
}

TEST(AudioClip, FilesLoadThroughLibsndfile) {
    const synth::Sound s = make("coin");
    const fs::path file = fs::temp_directory_path() / "lasttrain-coin-test.wav";
    {
        const auto bytes = synth::encodeWav(s);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before loadFile opens it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string error;
    auto clip = AudioClip::loadFile(file.string(), error);
    // Removed before the assertion, so a failed load leaves no file behind.
    fs::remove(file);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name, "lasttrain-coin-test");
    EXPECT_EQ(clip->sampleRate, synth::kSampleRate);
    EXPECT_EQ(clip->samples, s.samples);

    // OGG Vorbis, stereo at 44.1 kHz: mixed down to mono at the file's own rate.
    const fs::path ogg = fs::temp_directory_path() / "lasttrain-tone-test.ogg";
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* out = sf_open(ogg.string().c_str(), SFM_WRITE, &info);
    ASSERT_TRUE(out) << sf_strerror(nullptr);
    std::vector<short> frames(44100 * 2);
    // Samples are interleaved: frame i fills slots 2i and 2i + 1. With both channels equal,
    // averaging them to mono keeps the amplitude, whereas a plain sum would double it and fail the
    // loudness check below.
    for (size_t i = 0; i < 44100; ++i) frames[2 * i] = frames[2 * i + 1] = static_cast<short>(16000 * std::sin(i * 2 * M_PI * 440 / 44100));
    // The count is in frames, not shorts: 44100 frames are the 88200 values of the vector.
    sf_writef_short(out, frames.data(), 44100);
    sf_close(out);
    clip = AudioClip::loadFile(ogg.string(), error);
    fs::remove(ogg);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_NEAR(clip->seconds(), 1.0f, 0.01f);
    // Vorbis is lossy, so loudness is compared instead of samples. A sine's rms is its amplitude
    // over the square root of 2: 16000 / 32768 is 0.488, which gives about 0.345.
    EXPECT_NEAR(rms(clip->samples), 16000 / 32768.0 / std::sqrt(2.0), 0.02);
}

TEST(AudioClip, ShippedFilesAreWhatTheGeneratorMakes) {
    // assets/audio is written by lasttrain-soundgen; a stale file means the tool was not run.
    size_t bytes = 0;
    for (const synth::Info& info : synth::catalogue()) {
        if (!info.shipped) continue;
        std::string error;
        auto clip = AssetTraits<AudioClip>::load(Json(std::string("audio/") + info.name + ".wav"), LT_ASSETS_DIR, error);
        ASSERT_TRUE(clip) << info.name << ": " << error;
        EXPECT_EQ(clip->name, info.name);
        EXPECT_EQ(clip->samples, make(info.name).samples) << info.name << ".wav is stale: run lasttrain-soundgen";
        bytes += fs::file_size(fs::path(LT_ASSETS_DIR) / "audio" / (std::string(info.name) + ".wav"));
    }
    EXPECT_LT(bytes, 3u * 1024 * 1024);
}

TEST(AudioClip, DescriptorsAndPaths) {
    std::string error;
    auto bell = AssetTraits<AudioClip>::load(Json::parse(R"({"synth": "bell", "pitch": 0.9, "seed": 2, "seconds": 1})"), LT_ASSETS_DIR, error);
    ASSERT_TRUE(bell) << error;
    EXPECT_EQ(bell->name, "bell");
    EXPECT_NEAR(bell->seconds(), 1.0f, 0.001f);
    // The descriptor must lead to the same render as the same values given directly. Designated
    // initializers have to follow the order of the fields in Params, unlike the keys in the JSON.
    EXPECT_EQ(bell->samples, make("bell", {.seconds = 1, .pitch = 0.9f, .seed = 2}).samples);

    struct Case {
        const char* json;
        const char* expected;
    };
    // Each entry is JSON text, so a path keeps its inner quotes and parses to a string.
    const Case bad[] = {
        {R"("../CMakeLists.txt")", "stays inside it"},
        {R"("/etc/passwd")", "stays inside it"},
        {R"("audio/missing.wav")", "not found"},
        {R"("project.json")", "cannot read"},
        {R"({"synth": "trumpet"})", "unknown sound \"trumpet\""},
        {R"({"synth": "bell", "volume": 1})", "unknown key \"volume\""},
        {R"({"synth": "bell", "seed": -1})", "\"seed\" is a whole number"},
        {R"({"synth": "bell", "pitch": "high"})", "\"pitch\" is a number"},
        {R"({"pitch": 2})", "{\"synth\": \"name\""},
        {R"(42)", "a sound file under assets/"},
    };
    for (const Case& c : bad) {
        // Cleared so that a message left by the previous case cannot satisfy this one.
        error.clear();
        EXPECT_FALSE(AssetTraits<AudioClip>::load(Json::parse(c.json), LT_ASSETS_DIR, error)) << c.json;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << ": " << error;
    }
}
