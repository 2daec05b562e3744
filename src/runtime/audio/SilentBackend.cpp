/*
 * Stands in for a sound device by keeping time instead of making sound. start() records a clip's
 * length under a fresh id, advance() moves the voices' clocks unless paused, and a voice that
 * reaches its length without looping is erased. Of a voice's state only the loop flag is followed.
 */
#include <cmath>
#include <map>

#include "runtime/audio/AudioBackend.h"

namespace lt {

namespace {

class SilentBackend final : public AudioBackend {
public:
    bool silent() const override { return true; }
    uint32_t start(const std::shared_ptr<const AudioClip>& clip, const VoiceState& state) override {
        if (!clip || clip->samples.empty()) return 0;
        const uint32_t id = m_next++;
        m_voices[id] = {clip->seconds(), 0.0, state.loop};
        return id;
    }
    void update(uint32_t voice, const VoiceState& state) override {
        if (auto it = m_voices.find(voice); it != m_voices.end()) it->second.loop = state.loop;
    }
    void stop(uint32_t voice) override { m_voices.erase(voice); }
    bool playing(uint32_t voice) const override {
        auto it = m_voices.find(voice);
        return it != m_voices.end() && (it->second.loop || it->second.elapsed < it->second.length);
    }
    void setPaused(bool paused) override { m_paused = paused; }
    void advance(float dt) override {
        if (m_paused) return;
        for (auto it = m_voices.begin(); it != m_voices.end();) {
            Voice& v = it->second;
            v.elapsed += dt;
            // Wrapping keeps the clock inside one pass: length 2, elapsed 1.9 and dt 0.3 give 2.2,
            // stored as 0.2. If update() then clears loop, the voice plays out the remaining 1.8 s
            // instead of ending at once.
            if (v.loop) v.elapsed = v.length > 0 ? std::fmod(v.elapsed, static_cast<double>(v.length)) : 0.0;
            if (!v.loop && v.elapsed >= v.length) it = m_voices.erase(it);
            else ++it;
        }
    }

private:
    struct Voice {
        float length;
        double elapsed;
        bool loop;
    };
    std::map<uint32_t, Voice> m_voices;
    uint32_t m_next = 1;
    bool m_paused = false;
};

}  // namespace

std::unique_ptr<AudioBackend> makeSilentBackend() { return std::make_unique<SilentBackend>(); }

}  // namespace lt
