#pragma once
#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/AudioClip.h"
#include "runtime/core/Component.h"
#include "runtime/scene/Describe.h"

namespace lt {

class Audio;

/// How a placed sound fades with distance: inversely (as sound does in the open air) or straight
/// down to silence at the source's maxDistance (a sound that must not carry: a lamp's buzz).
enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };

template <>
struct EnumNames<AudioRolloffMode> {
    static constexpr std::pair<const char*, int> values[] = {{"Logarithmic", 0}, {"Linear", 1}};
};

/// A place sounds come from. Its own clip plays with Play() (one at a time, restarted by each
/// call); PlayOneShot() sounds other clips on top of it, any number overlapping, without touching
/// `clip`. Switching the source off (or hiding its object) silences all of it.
class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;  ///< what Play() plays (none)
    float volume = 1;                 ///< 0–1, followed live by everything playing on the source (1)
    bool loop = false;                ///< Play() repeats the clip until stopped; followed live (false)
    bool playOnAwake = true;          ///< plays `clip` each time the source is switched on (true)
    float spatialBlend = 0;           ///< 0 = heard alike everywhere (2D), 1 = placed and fading with distance (0)
    bool music = false;               ///< plays music: the music volume applies, else the effects volume (false)
    std::string caption;              ///< a caption's text while its sounds play, where the clip has none ("")
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;  ///< how a placed sound fades (Logarithmic)
    float minDistance = 1;            ///< metres within which a placed sound is at full volume (1)
    float maxDistance = 500;          ///< metres where the fade ends: no quieter (Logarithmic) or silent (Linear) (500)

    /// Plays `clip` from its start, cutting off what Play() started before.
    void Play();
    /// Plays `oneShot` once on top of whatever plays, at `volumeScale` × `volume`.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    /// Silences the source: its clip and its one-shots.
    void Stop();
    /// Whether the clip started by Play() is still sounding.
    bool isPlaying() const;
    /// Sounds playing on the source now: its clip and its one-shots.
    int voiceCount() const;

    void onEnable() override;
    void onDisable() override;
    static void describe(Describe<AudioSource>& d);

private:
    friend class Audio;
    struct OneShot {
        uint32_t voice;
        float scale;
    };
    Audio* audio() const;
    uint32_t m_voice = 0;
    std::vector<OneShot> m_oneShots;
    bool m_playPending = false;  // play-on-enable waits for the audio step, after this frame's setup
};

}  // namespace lt
