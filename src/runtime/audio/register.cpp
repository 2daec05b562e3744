/*
 * Adds the audio types to the global TypeRegistry, so that level data can refer to them by name.
 */
#include "runtime/audio/register.h"

#include "runtime/audio/Ambience.h"
#include "runtime/audio/Audio.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/scene/TypeRegistry.h"

namespace lt {

void registerAudioTypes() {
    auto& registry = TypeRegistry::global();
    // The string is the name level data uses; changing it breaks levels that contain the old one.
    registry.add<AudioSource>("AudioSource");
    registry.add<AudioListener>("AudioListener").doc = "the ears of the scene, on the camera";
    registry.add<AmbientSounds>("AmbientSounds");
    registry.add<FootstepSurfaces>("FootstepSurfaces");
}

}  // namespace lt
