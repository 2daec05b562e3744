#pragma once
// The power installation's state: a mark for the fitted lever and one for the fitted plug. With both,
// the power is on for the rest of the level: the power sound source is switched on and the drink
// machine powered, on every frame.
#include <memory>

#include "runtime/audio/AudioSource.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class SwitchOnTrigger : public Component {
public:
    int i = 0;                                ///< 1 once the lever is fitted
    int j = 0;                                ///< 1 once the plug is fitted
    Ref<GameObject> coldDrinkMachine;         ///< level data: the object with the ColdMachineTrigger
    std::shared_ptr<AudioClip> Clip;          ///< level data: not used by the logic
    Ref<AudioSource> EventSoundAudioSource;   ///< level data: switched off in the level, on with the power

    void update() override;

    static void describe(Describe<SwitchOnTrigger>& d);
};

}  // namespace lt::game
