#pragma once
// The interstitial placement: a scene that carries one asks the ad service for an interstitial as it
// starts. Shown only when the service holds a loaded one at that moment; never retried.
#include "runtime/core/Component.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class AdMob;

class GameAds : public Component {
public:
    Ref<AdMob> admediation;  ///< the scene's ad service, found at start; none skips the placement

    void start() override;

    static void describe(Describe<GameAds>& d);
};

}  // namespace lt::game
