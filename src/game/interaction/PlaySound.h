#pragma once
// Plays one clip at its own place when another component sets `playAudio`; a request is served by
// the next update, and two requests before it give one sound.
#include <memory>

#include "runtime/audio/AudioSource.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class PlaySound : public Component {
public:
    Ref<GameObject> audioSource;       ///< an object carrying the source to play on
    std::shared_ptr<AudioClip> clip;   ///< the clip
    bool playAudio = false;            ///< play request; served and cleared by the next update

    void update() override;

    static void describe(Describe<PlaySound>& d);
};

}  // namespace lt::game
