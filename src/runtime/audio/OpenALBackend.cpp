/*
 * Plays clips through OpenAL, one AL source per voice, on either the default output device or a
 * loopback device that mixes on request. start() takes a clip's buffer from bufferFor() and a
 * recycled or new source, then files the voice under an id the other calls use. advance() has to
 * run regularly: it returns finished sources to m_freeSources and deletes buffers whose clips are
 * gone. Both factories end in the constructor, which makes the context current for the AL calls
 * that follow.
 */
#include "runtime/audio/OpenALBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/alext.h>  // ALC_SOFT_loopback (OpenAL Soft; a browser's OpenAL has no loopback device)
#endif

namespace lt {

namespace {

std::string alcErrorText(ALCdevice* device) {
    const ALCenum e = alcGetError(device);
    return e == ALC_NO_ERROR ? std::string("unknown error") : std::string(alcGetString(device, e));
}

}  // namespace

// Takes over device and context; the destructor releases both. The context is made current first
// because the distance model and the extension query act on the current one.
OpenALBackend::OpenALBackend(ALCdevice* device, ALCcontext* context, bool loopback)
    : m_device(device), m_context(context), m_loopback(loopback) {
    alcMakeContextCurrent(m_context);
    // Roll-off as the sources ask: inversely with distance (clamped) unless a source wants it linear.
    // Each source chooses its model where OpenAL allows it (AL_EXT_source_distance_model); elsewhere
    // the fall-off is worked into the gain and OpenAL only pans.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
#ifdef AL_SOURCE_DISTANCE_MODEL
    m_sourceModels = alIsExtensionPresent("AL_EXT_source_distance_model") == AL_TRUE;
    if (m_sourceModels) alEnable(AL_SOURCE_DISTANCE_MODEL);
#else
    m_sourceModels = false;  // headers without the extension (the browser's OpenAL)
#endif
}

std::unique_ptr<OpenALBackend> OpenALBackend::open(std::string& error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no sound device could be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        error = "the sound device gave no context (" + alcErrorText(device) + ")";
        // No backend exists yet to own the device, so it is closed here, after alcErrorText() has
        // read its error.
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(device, context, false));
}

std::unique_ptr<OpenALBackend> OpenALBackend::openLoopback(int sampleRate, std::string& error) {
#ifdef __EMSCRIPTEN__
    error = "this OpenAL has no ALC_SOFT_loopback";
    return nullptr;
#else
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "this OpenAL has no ALC_SOFT_loopback";
        return nullptr;
    }
    auto openLoop = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    ALCdevice* device = openLoop ? openLoop(nullptr) : nullptr;
    if (!device) {
        error = "no loopback device";
        return nullptr;
    }
    // Key and value pairs ended by 0; render() relies on this 16-bit stereo layout when it sizes
    // its output.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                            ALC_FREQUENCY, sampleRate, 0};
    ALCcontext* context = alcCreateContext(device, attrs);
    if (!context) {
        error = "the loopback device gave no context (" + alcErrorText(device) + ")";
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(device, context, true));
#endif
}

OpenALBackend::~OpenALBackend() {
    alcMakeContextCurrent(m_context);
    // Sources go before buffers, since OpenAL refuses to delete a buffer still attached to a
    // source.
    for (const auto& [id, voice] : m_voices) {
        alSourceStop(voice.source);
        alDeleteSources(1, &voice.source);
    }
    for (ALuint s : m_freeSources) alDeleteSources(1, &s);
    for (const auto& [clip, buffer] : m_buffers) alDeleteBuffers(1, &buffer.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_context);
    alcCloseDevice(m_device);
}

unsigned OpenALBackend::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = m_buffers.find(clip.get());
    // A new clip at the address of a freed one gets a fresh upload.
    if (it != m_buffers.end() && it->second.clip.lock() == clip) return it->second.id;
    // The old entry's clip has expired. Voices hold their clips, so none still uses this buffer
    // and it can be deleted.
    if (it != m_buffers.end()) {
        alDeleteBuffers(1, &it->second.id);
        m_buffers.erase(it);
    }
    ALuint id = 0;
    // Clears any earlier error, so the check below reports only this upload.
    alGetError();
    alGenBuffers(1, &id);
    alBufferData(id, AL_FORMAT_MONO16, clip->samples.data(), static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)),
                 clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        if (id) alDeleteBuffers(1, &id);
        return 0;
    }
    m_buffers[clip.get()] = {clip, id};
    return id;
}

void OpenALBackend::apply(unsigned source, const VoiceState& state) {
    // With per-source models OpenAL does the fading: at minDistance 1 and a position 4 away, the
    // inverse model gives 1 / (1 + (4 - 1)) = 0.25. Otherwise distanceGain() supplies the fade,
    // and a roll-off of 0 keeps OpenAL from fading a second time.
    if (m_sourceModels) {
        alSourcef(source, AL_GAIN, state.gain);
        alSourcei(source, AL_DISTANCE_MODEL, state.linear ? AL_LINEAR_DISTANCE_CLAMPED : AL_INVERSE_DISTANCE_CLAMPED);
        alSourcef(source, AL_REFERENCE_DISTANCE, state.minDistance);
        alSourcef(source, AL_MAX_DISTANCE, state.maxDistance);
        alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
        alSourcef(source, AL_GAIN, state.gain * distanceGain(state));
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    alSourcei(source, AL_LOOPING, state.loop ? AL_TRUE : AL_FALSE);
    // Our listener frame has z forward; OpenAL's listener looks down -z.
    alSource3f(source, AL_POSITION, state.position.x, state.position.y, -state.position.z);
}

uint32_t OpenALBackend::start(const std::shared_ptr<const AudioClip>& clip, const VoiceState& state) {
    if (!clip || clip->samples.empty()) return 0;
    const ALuint buffer = bufferFor(clip);
    if (!buffer) return 0;
    ALuint source = 0;
    if (!m_freeSources.empty()) {
        source = m_freeSources.back();
        m_freeSources.pop_back();
    } else {
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return 0;  // every voice the device has is busy
        // Set once per source: stop() leaves it in place, so recycled sources are already
        // relative.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    apply(source, state);
    alSourcePlay(source);
    // Started while the game is paused: it waits, held at its start, for the game to go on.
    if (m_paused) alSourcePause(source);
    const uint32_t id = m_next++;
    m_voices[id] = {source, clip};
    return id;
}

void OpenALBackend::update(uint32_t voice, const VoiceState& state) {
    if (auto it = m_voices.find(voice); it != m_voices.end()) apply(it->second.source, state);
}

void OpenALBackend::stop(uint32_t voice) {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    alSourceStop(it->second.source);
    // Detaching the buffer lets advance() delete it later; a source waiting in m_freeSources would
    // otherwise hold on to it.
    alSourcei(it->second.source, AL_BUFFER, 0);
    m_freeSources.push_back(it->second.source);
    m_voices.erase(it);
}

bool OpenALBackend::playing(uint32_t voice) const {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    // Paused counts as playing, or advance() would reclaim held voices during a pause.
    return state == AL_PLAYING || state == AL_PAUSED;
}

void OpenALBackend::setPaused(bool paused) {
    if (paused == m_paused) return;
    m_paused = paused;
    for (const auto& [id, voice] : m_voices) {
        // The state is checked per voice because alSourcePlay on one that already ran out would
        // start it again from the beginning.
        ALint state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING) alSourcePause(voice.source);
        if (!paused && state == AL_PAUSED) alSourcePlay(voice.source);
    }
}

void OpenALBackend::advance(float) {
    // Voices that ran out give their AL source back; buffers of clips nobody holds any more go.
    std::vector<uint32_t> done;
    // Ids are gathered first because stop() erases from m_voices, which would invalidate this
    // loop's iterator. Stopping also drops the voice's hold on its clip, so a clip held nowhere
    // else has expired by the buffer sweep below.
    for (const auto& [id, voice] : m_voices)
        if (!playing(id)) done.push_back(id);
    for (uint32_t id : done) stop(id);
    std::erase_if(m_buffers, [](const auto& entry) {
        if (!entry.second.clip.expired()) return false;
        alDeleteBuffers(1, &entry.second.id);
        return true;
    });
}

std::vector<int16_t> OpenALBackend::render(int frames) {
    // Two samples per frame, so 480 frames make 960 values; they start as zeros, which is what a
    // backend without loopback returns.
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 0);
    if (!m_loopback || frames <= 0) return out;
#ifndef __EMSCRIPTEN__
    static auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(m_device, "alcRenderSamplesSOFT"));
    if (renderSamples) renderSamples(m_device, out.data(), frames);
#endif
    return out;
}

}  // namespace lt
