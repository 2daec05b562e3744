#pragma once
// Sounds of the world around the listener.
//
// AmbientSounds plays its clips now and then, one at a time, on its object's AudioSource: a dog far
// off, a distant train's horn, the radio on a policeman's belt. With `aroundListener` it first moves
// its object to a random spot `minDistance`…`maxDistance` from the listener (the sound then stays
// where it started: a bark does not follow the player), else it sounds where its object is. Its
// choices come from a random source of its own (seeded by its object's name and `seed`), so that an
// ambience never changes what the game's own random draws give (an enemy's round, a code).
//
// FootstepSurfaces gives the footstep source the clip of the surface under its object's feet
// (what the drawn floor's material names as its "_Surface": asphalt, grass, wood, metal…),
// switching while the steps sound, within a fifth of a second of stepping onto another surface.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/AudioClip.h"
#include "runtime/core/Component.h"
#include "runtime/core/Math.h"
#include "runtime/scene/Describe.h"

namespace lt {

class AudioSource;

/// What a foot stands on; a service that knows the drawn world answers (the graphics state).
class SurfaceLookup {
public:
    virtual ~SurfaceLookup() = default;
    /// The surface under `foot`, at most `below` metres down; empty when none is named.
    virtual std::string surfaceAt(Vec3 foot, float below) const = 0;
};

class AmbientSounds : public Component {
public:
    std::vector<std::shared_ptr<AudioClip>> clips;  ///< played in random order (none: silent)
    float minInterval = 8;    ///< seconds of quiet between two sounds, at least (8)
    float maxInterval = 20;   ///< … and at most (20)
    bool aroundListener = false;  ///< each sound comes from a random spot round the listener (false)
    float minDistance = 25;   ///< that spot is this far from the listener at least, metres (25)
    float maxDistance = 60;   ///< … and at most (60)
    float height = 2;         ///< metres above the listener (2)
    int seed = 0;             ///< varies the order and timing of its sounds (0)

    void start() override;
    void update() override;
    static void describe(Describe<AmbientSounds>& d);

    // Run-time state.
    float nextIn = 0;  ///< seconds until the next sound
    int played = 0;    ///< sounds started so far

private:
    AudioSource* source() const;
    void schedule();
    float random(float lo, float hi);
    uint32_t m_state = 1;
};

class FootstepSurfaces : public Component {
public:
    Ref<AudioSource> source;          ///< the footsteps (none: the AudioSource on this object)
    std::vector<std::string> surfaces;  ///< surface names ("asphalt", "grass", …)
    std::vector<std::shared_ptr<AudioClip>> clips;  ///< the clip for each of them, in the same order
    float below = 1.4f;               ///< metres under this object searched for the floor (1.4)

    void start() override;
    void update() override;
    static void describe(Describe<FootstepSurfaces>& d);

    // Run-time state.
    std::string surface;  ///< what the feet were last found on ("" where no surface is named)

private:
    const SurfaceLookup* m_lookup = nullptr;
    std::shared_ptr<AudioClip> m_default;  // the source's own clip, for unnamed ground
    float m_wait = 0;
};

}  // namespace lt
