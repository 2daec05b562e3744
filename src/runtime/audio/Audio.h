#pragma once
// The audio service: plays the sounds of AudioSources through the output backend, places them
// around the AudioListener, and keeps their volume, looping and position up to date in the
// frame's audio step (Service::advance). In headless runs, tests, and when no sound device opens,
// the backend is silent and every play is recorded instead (plays()).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/audio/AudioBackend.h"
#include "runtime/core/Component.h"
#include "runtime/core/Service.h"

namespace lt {

class AudioSource;

/// The ears of the scene, on the camera. With several, the first one enabled hears; with none, the
/// listener stands at the origin looking along +z.
class AudioListener : public Component {
public:
    void onEnable() override;
    void onDisable() override;
};

/// One sound started, as the silent backend records it.
struct AudioPlay {
    double time = 0;        ///< game time of the frame it started in
    std::string clip;       ///< the clip's name ("bell")
    std::string source;     ///< name of the source's object
    Ref<GameObject> object; ///< the source's object
    Vec3 position{0};       ///< world position of the source when it started
    float volume = 1;       ///< 0–1: the source's volume, times the scale of a one-shot
    float heard = 1;        ///< 0–1: that volume after the fall-off with distance at the listener
    bool loop = false;
    bool oneShot = false;   ///< PlayOneShot rather than Play
    float gain = 1;         ///< what the device was told: the volume times its group's volume
};

/// One sound started, as the audio service tells its observers (every backend): what it is, where
/// it comes from, and the voice to ask whether it still plays.
struct SoundStarted {
    uint32_t voice = 0;
    std::string caption;     ///< the clip's caption, else the source's; empty when neither has one
    Ref<GameObject> object;  ///< the source's object (it may move, or go)
    Vec3 position{0};        ///< world position of the source when it started
    float spatialBlend = 0;  ///< 0: heard alike everywhere (no direction), 1: placed in the world
    bool loop = false;
};

class Audio final : public Service {
public:
    explicit Audio(std::unique_ptr<AudioBackend> backend);
    ~Audio() override;
    /// The OpenAL device unless `headless`; falls back to the silent backend, with one log line, when
    /// no device opens.
    static std::unique_ptr<Audio> create(bool headless);

    bool silent() const { return m_backend->silent(); }
    /// Every play since the start (or clearPlays), in order; only kept by the silent backend.
    const std::vector<AudioPlay>& plays() const { return m_plays; }
    void clearPlays() { m_plays.clear(); }
    /// How many recorded plays used the clip named `clip`.
    int playCount(std::string_view clip) const;
    /// The ears' position (the first listener's, else the origin).
    Vec3 listenerPosition() const;
    /// How loud the source is at the listener now, 0–1: its volume after the fall-off with distance.
    float heardVolume(const AudioSource& s) const;

    void advance(float dt) override;
    /// While game time stands still every sound is held where it is, and goes on with the game.
    void pauseChanged(bool paused) override;
    bool paused() const { return m_paused; }

    /// The volume of the music (sources marked `music`) and of every other sound, 0–1 (1), applied at
    /// once to what plays and to what starts later; kept across scenes.
    void setMusicVolume(float v);
    void setEffectsVolume(float v);
    float musicVolume() const { return m_musicVolume; }
    float effectsVolume() const { return m_effectsVolume; }
    /// The gain the device is given for `s` (its volume times its group's), at `volumeScale`.
    float gainOf(const AudioSource& s, float volumeScale = 1) const;

    /// The ears that hear (the first listener enabled), or none.
    const AudioListener* listener() const { return m_listeners.empty() ? nullptr : m_listeners.front(); }

    /// Calls `observer` for every sound that starts from now on, until stopObserving(owner).
    void observePlays(const void* owner, std::function<void(const SoundStarted&)> observer);
    void stopObserving(const void* owner);

    // For AudioSource and AudioListener.
    void addSource(AudioSource& s);
    void removeSource(AudioSource& s);
    void addListener(AudioListener& l);
    void removeListener(AudioListener& l);
    uint32_t start(AudioSource& s, const std::shared_ptr<AudioClip>& clip, float volumeScale, bool loop, bool oneShot);
    void stop(uint32_t voice) { m_backend->stop(voice); }
    bool playing(uint32_t voice) const { return voice != 0 && m_backend->playing(voice); }

private:
    VoiceState stateOf(const AudioSource& s, float volumeScale, bool loop) const;
    void syncSource(AudioSource& s);
    std::unique_ptr<AudioBackend> m_backend;
    std::vector<AudioSource*> m_sources;      // active and enabled, in the order they were enabled
    std::vector<AudioListener*> m_listeners;
    std::vector<AudioPlay> m_plays;
    std::vector<std::pair<const void*, std::function<void(const SoundStarted&)>>> m_observers;
    bool m_paused = false;
    float m_musicVolume = 1, m_effectsVolume = 1;
};

}  // namespace lt
