#pragma once
// The output device behind the Audio service: OpenAL Soft, or the silent backend that only keeps
// time (headless runs, tests, and machines where no sound device opens).
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/audio/AudioClip.h"
#include "runtime/core/Math.h"

namespace lt {

/// How one playing sound should sound this frame.
struct VoiceState {
    Vec3 position{0};  ///< relative to the listener in its own axes (x right, y up, z forward); 0 = at the ear
    float gain = 1;    ///< 0–1, before the fall-off with distance
    bool loop = false;
    // The fall-off with distance (the backend applies it; distanceGain says by how much).
    float minDistance = 1;    ///< full volume this near, metres
    float maxDistance = 500;  ///< no further fall-off beyond (Logarithmic) or silent from here (Linear)
    bool linear = false;      ///< false: inversely with distance (Logarithmic); true: straight down to 0 at maxDistance
};

/// The fall-off of a voice at its distance, 0–1: OpenAL's inverse-distance or linear model, clamped.
float distanceGain(const VoiceState& state);

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// True for the silent backend: the service then records every play for tests.
    virtual bool silent() const = 0;
    /// Starts `clip`; returns a voice id (never 0), or 0 when it cannot play (empty clip, no voice free).
    virtual uint32_t start(const std::shared_ptr<const AudioClip>& clip, const VoiceState& state) = 0;
    virtual void update(uint32_t voice, const VoiceState& state) = 0;
    virtual void stop(uint32_t voice) = 0;
    /// Whether the voice is still sounding (false once a clip without loop has run out, or after stop).
    virtual bool playing(uint32_t voice) const = 0;
    /// Game time passing (the silent backend runs its clips' clocks by it).
    virtual void advance(float dt) = 0;
    /// Holds every voice where it is (and those started meanwhile), or lets them all go on; a held
    /// voice still counts as playing.
    virtual void setPaused(bool paused) {}
};

/// Plays nothing; a clip "sounds" for its length in game time (for ever while looping).
std::unique_ptr<AudioBackend> makeSilentBackend();

}  // namespace lt
