#pragma once
// The game's ad service as the level session sees it. The ad network itself is not wired yet: no
// advertisement is ever loaded, so a show request reports that none is ready, as it does whenever the
// network has nothing to show.
#include <string>

#include "runtime/core/Component.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class AdMob : public Component {
public:
    bool isRewardedAdShown = false;  ///< the player has earned a reward; readers clear it

    /// Requests a banner at the top of the screen.
    void LoadBannerAd();
    /// Shows the rewarded advertisement if one is loaded; with none loaded logs "Rewarded ad not ready".
    void ShowRewardedAd();
    /// Shows the interstitial if one is loaded; with none loaded logs "Intersititial ad not ready!!".
    void ShowInterstitialAd();

    static void describe(Describe<AdMob>& d);
};

}  // namespace lt::game
