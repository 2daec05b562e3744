#pragma once
// Switches the footstep loop on exactly while the player walks.
#include "runtime/audio/AudioSource.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class PlayerAudioManager : public Component {
public:
    Ref<AudioSource> footSteps;  ///< the looping footstep source
    bool isWalking = false;      ///< written every frame by the player's movement

    void update() override;

    static void describe(Describe<PlayerAudioManager>& d);
};

}  // namespace lt::game
