/*
 * Turns the fields of sources and the listener's pose into voices on a backend. A source asks the
 * service to start a clip, which computes gain and listener-relative position, hands them to the
 * backend and returns a voice id that the source keeps; 0 means no voice. Each advance() then
 * moves the backend's clock, starts plays left waiting by onEnable, refreshes live voices from the
 * current fields and forgets those that ended. Sources and listeners register themselves while
 * enabled, and the service holds plain pointers to them, so each must unregister before it goes.
 */
#include "runtime/audio/Audio.h"

#include <algorithm>

#include "runtime/audio/AudioSource.h"
#include "runtime/audio/OpenALBackend.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"

namespace lt {

// --- Service -----------------------------------------------------------------------------------------

Audio::Audio(std::unique_ptr<AudioBackend> backend) : m_backend(std::move(backend)) {}

Audio::~Audio() {
    // Sources still registered outlive the service only during engine teardown: forget them.
    for (AudioSource* s : m_sources) {
        // The ids belong to the backend, which goes with this service; zero marks a source as
        // having no voice.
        s->m_voice = 0;
        s->m_oneShots.clear();
    }
}

std::unique_ptr<Audio> Audio::create(bool headless) {
    if (headless) return std::make_unique<Audio>(makeSilentBackend());
    std::string error;
    if (auto al = OpenALBackend::open(error)) return std::make_unique<Audio>(std::move(al));
    Log::warning("audio: " + error + "; the game runs without sound");
    return std::make_unique<Audio>(makeSilentBackend());
}

int Audio::playCount(std::string_view clip) const {
    return static_cast<int>(std::count_if(m_plays.begin(), m_plays.end(), [&](const AudioPlay& p) { return p.clip == clip; }));
}

// Registering twice has no effect, so a source is synced once per step.
void Audio::addSource(AudioSource& s) {
    if (std::find(m_sources.begin(), m_sources.end(), &s) == m_sources.end()) m_sources.push_back(&s);
}
void Audio::removeSource(AudioSource& s) { std::erase(m_sources, &s); }
void Audio::addListener(AudioListener& l) {
    if (std::find(m_listeners.begin(), m_listeners.end(), &l) == m_listeners.end()) m_listeners.push_back(&l);
}
// Erasing keeps the order, so when the front listener leaves, the one enabled next after it takes
// over.
void Audio::removeListener(AudioListener& l) { std::erase(m_listeners, &l); }

// The clamp comes before the group volume: volume 0.8 at scale 2 is cut from 1.6 to 1, and an
// effects volume of 0.5 then gives 0.5, not 0.8.
float Audio::gainOf(const AudioSource& s, float volumeScale) const {
    return std::clamp(s.volume * volumeScale, 0.0f, 1.0f) * (s.music ? m_musicVolume : m_effectsVolume);
}

void Audio::setMusicVolume(float v) { m_musicVolume = std::clamp(v, 0.0f, 1.0f); }
void Audio::setEffectsVolume(float v) { m_effectsVolume = std::clamp(v, 0.0f, 1.0f); }

void Audio::pauseChanged(bool paused) {
    m_paused = paused;
    m_backend->setPaused(paused);
}

void Audio::observePlays(const void* owner, std::function<void(const SoundStarted&)> observer) {
    // One observer per owner: registering again replaces the earlier one and moves it to the end
    // of the calling order.
    stopObserving(owner);
    m_observers.emplace_back(owner, std::move(observer));
}

void Audio::stopObserving(const void* owner) {
    std::erase_if(m_observers, [&](const auto& o) { return o.first == owner; });
}

// With distances 1 and 500, a voice 4 m away gets 1/4, and beyond 500 m it stays at 1/500. Linear
// between 10 and 50 m gives 1 - 20/40 = 0.5 at 30 m. Keeping `far` at least 0.01 above `ref`
// avoids a division by zero.
float distanceGain(const VoiceState& v) {
    const float d = glm::length(v.position);
    const float ref = std::max(v.minDistance, 0.01f), far = std::max(v.maxDistance, ref + 0.01f);
    const float c = std::clamp(d, ref, far);
    if (v.linear) return 1.0f - (c - ref) / (far - ref);
    return ref / c;  // OpenAL's inverse distance, clamped, with a roll-off factor of 1
}

Vec3 Audio::listenerPosition() const { return m_listeners.empty() ? Vec3(0) : m_listeners.front()->transform().position(); }

float Audio::heardVolume(const AudioSource& s) const {
    // Uses the same state a Play() would get, so the music or effects volume counts too, whether
    // or not the source is sounding.
    const VoiceState v = stateOf(s, 1, s.loop);
    return v.gain * distanceGain(v);
}

// Used both to start a voice and to refresh it, so a change to a source's volume, distances or
// place reaches sounds already playing. Undoing the listener's rotation puts the offset in its own
// axes; without a listener, world axes and the origin serve.
VoiceState Audio::stateOf(const AudioSource& s, float volumeScale, bool loop) const {
    VoiceState v;
    v.gain = gainOf(s, volumeScale);
    v.loop = loop;
    v.minDistance = std::max(0.01f, s.minDistance);
    v.maxDistance = std::max(v.minDistance + 0.01f, s.maxDistance);
    v.linear = s.rolloffMode == AudioRolloffMode::Linear;
    Vec3 ear{0};
    Quat facing{1, 0, 0, 0};
    if (!m_listeners.empty()) {
        ear = m_listeners.front()->transform().position();
        facing = m_listeners.front()->transform().rotation();
    }
    // A partly spatial source is drawn toward the ear: fully 2D sits at the ear, fully 3D at its place.
    const Vec3 local = glm::inverse(facing) * (s.transform().position() - ear);
    // The blend shortens the offset, so it weakens direction and fall-off together: a source 10 m
    // off at blend 0.5 is treated as 5 m off, and with `minDistance` 1 it fades to 1/5 instead of
    // 1/10. At 0 the distance is 0, which distanceGain clamps to full volume.
    v.position = local * std::clamp(s.spatialBlend, 0.0f, 1.0f);
    return v;
}

// The one way from a source to a new voice. If the backend refuses, nothing is recorded, no
// observer hears of it, and the caller gets 0.
uint32_t Audio::start(AudioSource& s, const std::shared_ptr<AudioClip>& clip, float volumeScale, bool loop, bool oneShot) {
    const VoiceState state = stateOf(s, volumeScale, loop);
    const uint32_t voice = m_backend->start(clip, state);
    if (voice && m_backend->silent()) {
        AudioPlay p;
        p.time = s.time().time;
        p.clip = clip->name;
        p.source = s.gameObject().name();
        p.object = &s.gameObject();
        p.position = s.transform().position();
        // Leaves out the group volume, which `gain` and `heard` include, so the record shows what
        // the source asked for even with effects turned down.
        p.volume = std::clamp(s.volume * volumeScale, 0.0f, 1.0f);
        p.heard = state.gain * distanceGain(state);
        p.loop = loop;
        p.oneShot = oneShot;
        p.gain = state.gain;
        m_plays.push_back(std::move(p));
    }
    if (voice && !m_observers.empty()) {
        SoundStarted e;
        e.voice = voice;
        e.caption = clip->caption.empty() ? s.caption : clip->caption;
        e.object = &s.gameObject();
        e.position = s.transform().position();
        e.spatialBlend = s.spatialBlend;
        e.loop = loop;
        // An observer may start or stop observing from its callback: call a copy.
        const auto observers = m_observers;
        // An observer removed during this loop still gets this event. The source has not stored
        // the new voice yet, so callbacks must use `e.voice` to follow it.
        for (const auto& [owner, observer] : observers) observer(e);
    }
    return voice;
}

void Audio::syncSource(AudioSource& s) {
    if (s.m_playPending) {
        // Cleared first, so a Play() that returns early is not tried again every step.
        s.m_playPending = false;
        s.Play();
    }
    if (s.m_voice) {
        if (m_backend->playing(s.m_voice)) m_backend->update(s.m_voice, stateOf(s, 1, s.loop));
        else s.m_voice = 0;
    }
    // Each one-shot keeps the scale it was started with, while the source's volume is read afresh:
    // scale 0.5 on a source turned down from 1 to 0.4 goes from 0.5 to 0.2.
    std::erase_if(s.m_oneShots, [&](const AudioSource::OneShot& o) {
        if (!m_backend->playing(o.voice)) return true;
        m_backend->update(o.voice, stateOf(s, o.scale, false));
        return false;
    });
}

void Audio::advance(float dt) {
    // The clock moves before the sync, so a clip that runs out in this step is dropped in it, and
    // a pending play starts without losing `dt`.
    m_backend->advance(dt);
    for (AudioSource* s : m_sources) syncSource(*s);
}

// --- Listener ----------------------------------------------------------------------------------------

void AudioListener::onEnable() {
    if (Audio* a = service<Audio>()) a->addListener(*this);
}
void AudioListener::onDisable() {
    if (Audio* a = service<Audio>()) a->removeListener(*this);
}

// --- Source ------------------------------------------------------------------------------------------

Audio* AudioSource::audio() const { return service<Audio>(); }

// Restarts from the beginning: the earlier main voice is stopped, while one-shots sound on.
// Without a clip it only stops that voice. On a disabled source it changes nothing.
void AudioSource::Play() {
    Audio* a = audio();
    if (!a || !isActiveAndEnabled()) return;
    m_playPending = false;
    if (m_voice) a->stop(m_voice);
    m_voice = clip ? a->start(*this, clip, 1, loop, false) : 0;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    Audio* a = audio();
    if (!a || !oneShot || !isActiveAndEnabled()) return;
    // Each call gets a voice of its own, so one-shots overlap, and isPlaying(), which asks about
    // the main voice alone, does not see them.
    if (const uint32_t v = a->start(*this, oneShot, volumeScale, false, true)) m_oneShots.push_back({v, volumeScale});
}

void AudioSource::Stop() {
    // Also cancels a playOnAwake still waiting for the next advance().
    m_playPending = false;
    Audio* a = audio();
    if (!a) return;
    if (m_voice) a->stop(m_voice);
    for (const OneShot& o : m_oneShots) a->stop(o.voice);
    m_voice = 0;
    m_oneShots.clear();
}

bool AudioSource::isPlaying() const {
    const Audio* a = audio();
    return a && a->playing(m_voice);
}

// Asks the backend about each voice, so one that has ended but is not yet swept by syncSource is
// not counted.
int AudioSource::voiceCount() const {
    const Audio* a = audio();
    if (!a) return 0;
    int n = a->playing(m_voice) ? 1 : 0;
    for (const OneShot& o : m_oneShots) n += a->playing(o.voice) ? 1 : 0;
    return n;
}

void AudioSource::onEnable() {
    Audio* a = audio();
    if (!a) return;
    a->addSource(*this);
    // Only marked here; the next advance() plays it, so changes made to the source in between,
    // such as another clip, still count.
    m_playPending = playOnAwake;
}

void AudioSource::onDisable() {
    // Once unregistered, the source is no longer synced: a looping voice left running would sound
    // on with its last position and volume.
    Stop();
    if (Audio* a = audio()) a->removeSource(*this);
}

void AudioSource::describe(Describe<AudioSource>& d) {
    d.doc("a place sounds come from");
    d.field("clip", &AudioSource::clip, "what Play() plays: a file under assets/ or {\"synth\": name} (none)");
    d.field("volume", &AudioSource::volume, "0–1 (1)");
    d.field("loop", &AudioSource::loop, "Play() repeats the clip until stopped (false)");
    d.field("playOnAwake", &AudioSource::playOnAwake, "plays the clip each time the source is switched on (true)");
    d.field("spatialBlend", &AudioSource::spatialBlend, "0 = 2D, heard alike everywhere; 1 = 3D, placed and fading with distance (0)");
    d.field("music", &AudioSource::music, "the source plays music: the music volume applies to it, else the effects volume (false)");
    d.field("caption", &AudioSource::caption, "what a caption says while a sound of this source plays, where its clip has none (\"\")");
    d.field("rolloffMode", &AudioSource::rolloffMode,
            "how a placed sound fades: Logarithmic (inversely with distance) or Linear (to silence at maxDistance)");
    d.field("minDistance", &AudioSource::minDistance, "metres within which a placed sound is at full volume (1)");
    d.field("maxDistance", &AudioSource::maxDistance, "metres where the fade ends: no quieter (Logarithmic) or silent (Linear) (500)");
    d.op("Play", &AudioSource::Play);
    d.op("Stop", &AudioSource::Stop);
}

}  // namespace lt
