#pragma once
// The OpenAL Soft output. Every voice is one AL source placed relative to the listener (the service
// turns world positions into the listener's frame), so the AL listener itself never moves. Clips
// are uploaded to AL buffers on first play, on the main thread. One OpenAL backend at a time: it
// makes its context current for the process.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/AudioBackend.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace lt {

class OpenALBackend final : public AudioBackend {
public:
    /// The default output device; null with `error` when none opens.
    static std::unique_ptr<OpenALBackend> open(std::string& error);
    /// A loopback device (ALC_SOFT_loopback) that mixes only when asked, into 16-bit stereo at
    /// `sampleRate`: deterministic, and it needs no sound card (tests, offline rendering).
    static std::unique_ptr<OpenALBackend> openLoopback(int sampleRate, std::string& error);
    ~OpenALBackend() override;

    bool silent() const override { return false; }
    uint32_t start(const std::shared_ptr<const AudioClip>& clip, const VoiceState& state) override;
    void update(uint32_t voice, const VoiceState& state) override;
    void stop(uint32_t voice) override;
    bool playing(uint32_t voice) const override;
    void advance(float dt) override;
    void setPaused(bool paused) override;

    /// Loopback only: mixes the next `frames` frames (left, right interleaved).
    std::vector<int16_t> render(int frames);

private:
    OpenALBackend(ALCdevice_struct* device, ALCcontext_struct* context, bool loopback);
    unsigned bufferFor(const std::shared_ptr<const AudioClip>& clip);
    void apply(unsigned source, const VoiceState& state);
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned id;
    };
    ALCdevice_struct* m_device;
    ALCcontext_struct* m_context;
    bool m_loopback;
    std::map<const AudioClip*, Buffer> m_buffers;
    struct Voice {
        unsigned source;
        std::shared_ptr<const AudioClip> clip;  // kept while it plays, so its buffer stays valid
    };
    std::map<uint32_t, Voice> m_voices;
    std::vector<unsigned> m_freeSources;
    uint32_t m_next = 1;
    bool m_paused = false;
    bool m_sourceModels = false;  // each source picks its own distance model
};

}  // namespace lt
