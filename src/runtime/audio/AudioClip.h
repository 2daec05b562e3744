#pragma once
// Sound clips as level data names them:
//   "clip": "audio/bell.wav"                    a WAV or OGG file under assets/ (read by libsndfile)
//   "clip": {"synth": "bell", "pitch": 0.9}     a sound of our generator (Synth.h), made on load;
//                                               also "seconds", "seed" and, for "tone", "frequency"
//   "caption": "A bell rings" in either object form ({"file": "audio/bell.wav", "caption": …}):
//                                               the words a caption shows while the clip plays
// A clip is plain PCM in memory: loading touches no audio device, so it may run on a loader thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/scene/Describe.h"

namespace lt {

struct AudioClip {
    std::string name;              ///< file stem ("bell") or generator name; the name the play log shows
    std::vector<int16_t> samples;  ///< mono PCM (multi-channel files are mixed down)
    int sampleRate = 22050;
    std::string caption;           ///< shown while the clip plays, when captions are on ("": none)
    float seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f; }

    /// Reads a sound file; null with `error` saying why.
    static std::shared_ptr<AudioClip> loadFile(const std::string& path, std::string& error);
    /// A clip from an inline descriptor {"synth": name, …}; null with `error` on a bad descriptor.
    static std::shared_ptr<AudioClip> synthesize(const Json& descriptor, std::string& error);
};

template <>
struct AssetTraits<AudioClip> {
    static constexpr const char* kind = "audio clip";
    static std::shared_ptr<AudioClip> load(const Json& value, const std::string& assetsDir, std::string& error);
    static Json schema();
};

}  // namespace lt
