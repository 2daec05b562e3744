/*
 * Two components that act by steering an AudioSource rather than touching the device. One counts a
 * random wait down each frame, then picks a clip, may move its object, and fires a one-shot; its
 * draws come from one private generator seeded in start(), so the order of the draws decides the
 * whole sequence. The other polls a surface lookup and swaps the source's clip when the answer
 * changes. Both need start() to run before update(), since it sets the generator's state in one
 * and finds the source, fallback clip and lookup in the other.
 */
#include "runtime/audio/Ambience.h"

#include <algorithm>
#include <cmath>

#include "runtime/audio/Audio.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/Engine.h"
#include "runtime/core/GameObject.h"

namespace lt {

// --- AmbientSounds -------------------------------------------------------------------------------------

AudioSource* AmbientSounds::source() const { return getComponent<AudioSource>(); }

// The top 24 bits of the state become a fraction below 1, which a float holds exactly. Rounding in
// the final sum can still land on `hi`, so callers must not count on staying below it.
float AmbientSounds::random(float lo, float hi) {
    // xorshift32: small, and the same on every platform.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return lo + (hi - lo) * static_cast<float>(m_state >> 8) / static_cast<float>(1u << 24);
}

void AmbientSounds::schedule() {
    // A `maxInterval` below `minInterval` is raised to it: 8 and 5 give a wait of exactly 8
    // seconds.
    const float lo = std::max(0.1f, minInterval), hi = std::max(lo, maxInterval);
    nextIn = random(lo, hi);
}

void AmbientSounds::start() {
    uint32_t h = 2166136261u;  // FNV-1a of the object's name, then the seed
    for (char ch : gameObject().name()) h = (h ^ static_cast<uint8_t>(ch)) * 16777619u;
    // The lowest bit is forced on because xorshift can't leave zero: every later draw would then
    // be `lo`.
    m_state = (h ^ static_cast<uint32_t>(seed) * 0x9e3779b9u) | 1u;
    // The first sound comes after a part of a wait, so that a level does not open on it.
    schedule();
    // With the default 8 to 20 seconds, the first wait is 4 to 10.
    nextIn *= 0.5f;
}

void AmbientSounds::update() {
    nextIn -= time().deltaTime;
    if (nextIn > 0) return;
    // Rescheduled before the checks below, so a missing source or clip costs a full wait instead
    // of a new try every frame.
    schedule();
    AudioSource* s = source();
    if (!s || clips.empty()) return;
    // Truncation turns a draw of 2.4 among three clips into index 2; the min() catches a draw
    // rounded up to 3.
    const size_t pick = std::min(clips.size() - 1, static_cast<size_t>(random(0, static_cast<float>(clips.size()))));
    const auto& clip = clips[pick];
    if (!clip) return;
    if (aroundListener) {
        const Audio* audio = service<Audio>();
        const Vec3 ear = audio ? audio->listenerPosition() : Vec3(0);
        const float angle = random(0.0f, 6.2831853f);
        const float dist = random(std::max(0.0f, minDistance), std::max(minDistance, maxDistance));
        // Angle 0 lies along +z. The distance is measured on the level, with `height` added on
        // top. The move must come before PlayOneShot, which reads the position as the sound
        // starts.
        transform().setPosition(ear + Vec3(std::sin(angle) * dist, height, std::cos(angle) * dist));
    }
    s->PlayOneShot(clip);
    ++played;
}

void AmbientSounds::describe(Describe<AmbientSounds>& d) {
    d.doc("plays its clips now and then on this object's AudioSource, from a random spot round the listener if asked");
    d.field("clips", &AmbientSounds::clips, "the sounds, played in random order");
    d.field("minInterval", &AmbientSounds::minInterval, "seconds of quiet between two sounds, at least (8)");
    d.field("maxInterval", &AmbientSounds::maxInterval, "… and at most (20)");
    d.field("aroundListener", &AmbientSounds::aroundListener, "each sound from a random spot round the listener (false)");
    d.field("minDistance", &AmbientSounds::minDistance, "that spot's distance from the listener, at least, metres (25)");
    d.field("maxDistance", &AmbientSounds::maxDistance, "… and at most (60)");
    d.field("height", &AmbientSounds::height, "metres above the listener (2)");
    d.field("seed", &AmbientSounds::seed, "varies the order and timing of its sounds; the game's random draws are never used (0)");
    d.state("nextIn", &AmbientSounds::nextIn, "seconds until the next sound");
    d.state("played", &AmbientSounds::played, "sounds started so far");
}

// --- FootstepSurfaces ----------------------------------------------------------------------------------

void FootstepSurfaces::start() {
    if (!source) source = getComponent<AudioSource>();
    if (source) m_default = source->clip;
    for (Service* s : gameObject().scene().engine().services())
        if (auto* l = dynamic_cast<const SurfaceLookup*>(s)) m_lookup = l;
}

void FootstepSurfaces::update() {
    m_wait -= time().deltaTime;
    if (m_wait > 0 || !m_lookup || !source) return;
    m_wait = 0.2f;
    const std::string now = m_lookup->surfaceAt(transform().position(), below);
    if (now == surface) return;
    surface = now;
    std::shared_ptr<AudioClip> want = m_default;
    // Stops at the shorter list. A name listed twice takes its last non-null clip, and a name
    // without one keeps the default.
    for (size_t i = 0; i < surfaces.size() && i < clips.size(); ++i)
        if (surfaces[i] == now && clips[i]) want = clips[i];
    // Surfaces that share a clip don't restart the sound.
    if (want == source->clip) return;
    const bool sounding = source->isPlaying();
    source->clip = want;
    // Changing `clip` does not alter a voice already started, so the steps are restarted with the
    // new one; a silent source stays silent until someone plays it.
    if (sounding) source->Play();
}

void FootstepSurfaces::describe(Describe<FootstepSurfaces>& d) {
    d.doc("gives the footstep source the clip of the surface underfoot (the floor material's _Surface)");
    d.field("source", &FootstepSurfaces::source, "the footsteps' AudioSource (the one on this object)");
    d.field("surfaces", &FootstepSurfaces::surfaces, "surface names: asphalt, grass, wood, metal, …");
    d.field("clips", &FootstepSurfaces::clips, "the clip for each surface, in the same order");
    d.field("below", &FootstepSurfaces::below, "metres under this object searched for the floor (1.4)");
    d.state("surface", &FootstepSurfaces::surface, "the surface the feet were last found on");
}

}  // namespace lt
