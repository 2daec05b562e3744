/*
 * Makes clips from level data, either decoded from a sound file or generated by the synthesizer.
 * The JSON value's form picks the way: a string is a path under the assets folder, an object names
 * a file or a synth and may carry a caption, which is split off before the rest is handled. Files
 * are decoded anew on each load, while generated clips go through a cache shared by the process
 * that holds them weakly. Every failure returns null with a message in `error`.
 */
#include "runtime/audio/AudioClip.h"

#include <filesystem>
#include <mutex>
#include <unordered_map>

#include <sndfile.h>

#include "runtime/audio/Synth.h"

namespace lt {

namespace fs = std::filesystem;

// Mixes all channels down to one, so a clip holds a single 16-bit stream at the file's own sample
// rate.
std::shared_ptr<AudioClip> AudioClip::loadFile(const std::string& path, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        // There is no handle after a failed open; libsndfile reports that error for a null one.
        error = std::string("cannot read ") + path + ": " + sf_strerror(nullptr);
        return nullptr;
    }
    // These values size the buffer and divide the mix below: no channels would divide by zero, and
    // a negative frame count would turn into a huge size.
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
        sf_close(file);
        error = path + " holds no sound";
        return nullptr;
    }
    std::vector<int16_t> interleaved(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    // Counts frames, not single samples. It may read fewer than the header promises, so the clip
    // is sized by `got` and has no silent tail.
    const sf_count_t got = sf_readf_short(file, interleaved.data(), info.frames);
    sf_close(file);
    auto clip = std::make_shared<AudioClip>();
    clip->name = fs::path(path).stem().string();
    clip->sampleRate = info.samplerate;
    clip->samples.resize(static_cast<size_t>(got));
    const size_t channels = static_cast<size_t>(info.channels);
    for (size_t f = 0; f < clip->samples.size(); ++f) {
        int sum = 0;
        // Summed as int because two loud channels overflow 16 bits: 30000 and 20000 make 50000,
        // then 25000 after the division. The channel count is cast to int there, since an unsigned
        // divisor would spoil negative sums.
        for (size_t c = 0; c < channels; ++c) sum += interleaved[f * channels + c];
        clip->samples[f] = static_cast<int16_t>(sum / static_cast<int>(channels));
    }
    return clip;
}

// Keys left out keep the defaults of synth::Params. An unknown key is an error rather than
// ignored, so a misspelt one shows up at load.
std::shared_ptr<AudioClip> AudioClip::synthesize(const Json& d, std::string& error) {
    if (!d.contains("synth") || !d["synth"].is_string()) {
        error = "a generated clip is {\"synth\": \"name\", …}";
        return nullptr;
    }
    synth::Params params;
    for (auto it = d.begin(); it != d.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "synth") continue;
        if (key == "seed") {
            // Refuses -1 and 1.5 alike; converting them would quietly give another seed.
            if (!v.is_number_unsigned()) {
                error = "\"seed\" is a whole number 0 or more, found " + v.dump();
                return nullptr;
            }
            params.seed = v.get<uint32_t>();
            continue;
        }
        // A null target marks a key that is none of the three float settings. A new float
        // parameter needs a place here, in the message below and in schema().
        float* target = key == "pitch" ? &params.pitch : key == "seconds" ? &params.seconds : key == "frequency" ? &params.frequency : nullptr;
        if (!target) {
            error = "unknown key \"" + key + "\" of a generated clip; valid: synth, pitch, seconds, seed, frequency";
            return nullptr;
        }
        if (!v.is_number()) {
            error = "\"" + key + "\" is a number, found " + v.dump();
            return nullptr;
        }
        *target = v.get<float>();
    }
    synth::Sound sound;
    if (!synth::render(d["synth"].get<std::string>(), params, sound, error)) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    // Named after the synth alone, so variants that differ in pitch or seed share a name, and
    // Audio::playCount counts them together.
    clip->name = d["synth"].get<std::string>();
    clip->sampleRate = sound.sampleRate;
    clip->samples = std::move(sound.samples);
    return clip;
}

namespace {

/// A generated clip, made once while any clip of the same descriptor is alive: a level that names a
/// sound both with a caption and without (a door's creak, the train's horn) holds two clips, and the
/// second is a copy of the first's samples with its own caption rather than a second synthesis.
std::shared_ptr<AudioClip> synthesizeOnce(const Json& descriptor, std::string caption, std::string& error) {
    // The lock covers the map but not the synthesis, so a slow sound does not hold up other
    // threads. Two threads may then make the same clip at once; both results are usable and the
    // later one stays in the map.
    static std::mutex mutex;
    static std::unordered_map<std::string, std::weak_ptr<AudioClip>> made;
    // The key is the descriptor's text, without a caption. Spelling out a default therefore makes
    // a separate entry: {"synth": "bell"} and the same with "pitch": 1 don't share.
    const std::string key = descriptor.dump();
    std::shared_ptr<AudioClip> clip;
    {
        std::lock_guard lock(mutex);
        // An unknown key gets an empty entry here, whose lock() yields null just as an expired one
        // does.
        clip = made[key].lock();
    }
    if (clip) {
        if (clip->caption == caption) return clip;
        // Copied because the caption belongs to the clip: changing it in place would change it for
        // everyone holding the first. The copy is not entered in the map, so it does not keep the
        // first one findable.
        auto copy = std::make_shared<AudioClip>(*clip);
        copy->caption = std::move(caption);
        return copy;
    }
    clip = AudioClip::synthesize(descriptor, error);
    if (!clip) return nullptr;
    clip->caption = std::move(caption);
    std::lock_guard lock(mutex);
    // Sweeps out entries whose clips are gone, so the map does not grow with every descriptor ever
    // used.
    std::erase_if(made, [](const auto& entry) { return entry.second.expired(); });
    made[key] = clip;
    return clip;
}

}  // namespace

std::shared_ptr<AudioClip> AssetTraits<AudioClip>::load(const Json& value, const std::string& assetsDir, std::string& error) {
    // {"file": path} or {"synth": …}, either with a "caption": the words shown while the clip plays.
    if (value.is_object() && (value.contains("caption") || value.contains("file"))) {
        // Works on a copy, since erasing the caption must leave the caller's value whole. What
        // remains is both the cache key and what synthesize() checks, and that refuses a "caption"
        // key.
        Json rest = value;
        std::string caption;
        if (rest.contains("caption")) {
            if (!rest["caption"].is_string()) {
                error = "\"caption\" is a text, found " + rest["caption"].dump();
                return nullptr;
            }
            caption = rest["caption"].get<std::string>();
            rest.erase("caption");
        }
        std::shared_ptr<AudioClip> clip;
        if (rest.contains("file")) {
            // With the caption gone, "file" must stand alone: settings such as "pitch" apply to
            // generated clips only.
            if (rest.size() != 1) {
                error = "a sound file with a caption is {\"file\": \"audio/bell.wav\", \"caption\": \"…\"}";
                return nullptr;
            }
            // Goes round again with the bare path, so the path rules below hold for this form too.
            // A file load gives a fresh clip, so setting its caption touches no other holder's.
            clip = load(rest["file"], assetsDir, error);
            if (clip) clip->caption = std::move(caption);
            return clip;
        }
        return synthesizeOnce(rest, std::move(caption), error);
    }
    if (value.is_object()) return synthesizeOnce(value, "", error);
    if (!value.is_string()) {
        error = "expected a sound file under assets/ (\"audio/bell.wav\") or a generated clip {\"synth\": \"bell\"}";
        return nullptr;
    }
    // Only files inside assets/: level data never reaches elsewhere on the disk.
    const fs::path rel(value.get<std::string>());
    bool safe = !rel.empty() && rel.is_relative();
    // Any ".." part is refused, even in "audio/../bell.wav", which would end up inside again;
    // judging by parts needs no look at the disk.
    for (const auto& part : rel) safe = safe && part != "..";
    if (!safe) {
        error = "a sound path is relative to assets/ and stays inside it (\"audio/bell.wav\")";
        return nullptr;
    }
    const fs::path full = fs::path(assetsDir) / rel;
    // With an error code the check returns false instead of throwing, so an unreadable folder is
    // reported as a file not found.
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) {
        error = "sound file not found (looked for " + full.string() + ")";
        return nullptr;
    }
    return AudioClip::loadFile(full.string(), error);
}

Json AssetTraits<AudioClip>::schema() {
    Json names = Json::array();
    // Names come from the synthesizer's catalogue, so a sound added there is accepted by the
    // schema without a change here. The property keys are written by hand and must match those
    // that synthesize() and load() take.
    for (const synth::Info& i : synth::catalogue()) names.push_back(i.name);
    return {{"oneOf", Json::array({Json{{"type", "string"}, {"description", "a WAV or OGG file under assets/"}},
                                   Json{{"type", "object"},
                                        {"required", {"synth"}},
                                        {"properties",
                                         {{"synth", {{"enum", names}}},
                                          {"pitch", {{"type", "number"}, {"minimum", 0.25}, {"maximum", 4}}},
                                          {"seconds", {{"type", "number"}, {"minimum", 0}, {"maximum", 60}}},
                                          {"seed", {{"type", "integer"}, {"minimum", 0}}},
                                          {"frequency", {{"type", "number"}, {"minimum", 0}, {"maximum", 10000}}},
                                          {"caption", {{"type", "string"}}}}},
                                        {"additionalProperties", false}},
                                   Json{{"type", "object"},
                                        {"required", {"file"}},
                                        {"properties", {{"file", {{"type", "string"}}}, {"caption", {{"type", "string"}}}}},
                                        {"additionalProperties", false}},
                                   Json{{"type", "null"}}})}};
}

}  // namespace lt
