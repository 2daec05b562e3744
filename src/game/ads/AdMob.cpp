#include "game/ads/AdMob.h"

#include "runtime/core/Log.h"

namespace lt::game {

void AdMob::LoadBannerAd() { Log::info("Loading banner Ad !!"); }

void AdMob::ShowRewardedAd() { Log::info("Rewarded ad not ready"); }

void AdMob::ShowInterstitialAd() { Log::info("Intersititial ad not ready!!"); }

void AdMob::describe(Describe<AdMob>& d) {
    d.field("isRewardedAdShown", &AdMob::isRewardedAdShown, "the player has earned a reward (false)");
    d.op("LoadBannerAd", &AdMob::LoadBannerAd);
    d.op("ShowRewardedAd", &AdMob::ShowRewardedAd);
    d.op("ShowInterstitialAd", &AdMob::ShowInterstitialAd);
}

}  // namespace lt::game
