#pragma once
// AdMob: the game's one ad service. It initialises the ads SDK once per run, keeps one interstitial
// and one rewarded ad loaded, shows a banner on request, and flags an earned reward for its readers
// (the hints clear the flag once they have shown what was paid for). Its object is tagged
// "Admanager" and survives scene loads; a copy that a later scene brings along destroys itself.
#include <memory>
#include <string>

#include "runtime/core/Component.h"
#include "runtime/scene/Describe.h"

namespace lt {
class Ads;
class BannerView;
class InterstitialAd;
class RewardedAd;
struct AdRequest;
}  // namespace lt

namespace lt::game {

class AdMob : public Component {
public:
    AdMob();

    // The network's ids, from the build's settings (assets/project.json "ads").
    std::string appId;
    std::string bannerId;
    std::string interId;
    std::string rewardedId;
    std::string nativeId;  ///< empty: no native ad is ever requested

    std::shared_ptr<BannerView> bannerView;
    std::shared_ptr<InterstitialAd> interstitialAd;
    std::shared_ptr<RewardedAd> rewardedAd;
    bool isRewardedAdShown = false;  ///< the player has earned a reward; readers clear it

    void awake() override;
    void start() override;

    void LoadBannerAd();
    void DestroyBannerAd();
    void LoadInterstitialAd();
    /// Shows the interstitial if one is loaded and showable; otherwise logs "Intersititial ad not ready!!".
    void ShowInterstitialAd();
    void LoadRewardedAd();
    /// Shows the rewarded ad if one is loaded and showable; otherwise logs "Rewarded ad not ready".
    void ShowRewardedAd();

    static void describe(Describe<AdMob>& d);

private:
    void CreateBannerView();
    void ListenToBannerEvents();
    void InterstitialEvent(InterstitialAd& ad);
    void RewardedAdEvents(RewardedAd& ad);
    /// A request carrying the build's sample keyword (banner and rewarded requests).
    AdRequest keywordRequest() const;
    Ads* sdk() const;
};

}  // namespace lt::game
