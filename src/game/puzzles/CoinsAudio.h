#pragma once
// The level's coin sound: every coin plays CoinPickClip on coinSound when it is taken.
#include <memory>

#include "runtime/audio/AudioSource.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class CoinsAudio : public Component {
public:
    Ref<AudioSource> coinSound;                ///< level data: the source the coin sound plays on
    std::shared_ptr<AudioClip> CoinPickClip;   ///< level data: the coin sound

    /// Plays CoinPickClip once on coinSound.
    void GateOpen();

    static void describe(Describe<CoinsAudio>& d);
};

}  // namespace lt::game
