/*
 * Finds the ad service by type and calls it once; without one the reference stays null and nothing
 * happens.
 */
#include "game/ads/GameAds.h"

#include "game/ads/AdMob.h"

namespace lt::game {

void GameAds::start() {
    admediation = scene().findObjectOfType<AdMob>();
    if (AdMob* ads = admediation.get()) ads->ShowInterstitialAd();
}

void GameAds::describe(Describe<GameAds>& d) { d.doc("Shows an interstitial, when one is loaded, at the start of its scene."); }

}  // namespace lt::game
