/*
 * Runs the banner, interstitial and rewarded ads through the engine's Ads service. start()
 * initialises the SDK, whose callback requests the first rewarded and interstitial ads; a banner
 * is made only when LoadBannerAd() is called. A successful load stores the ad in its member and
 * attaches its handlers, and the handlers for closing or failing to open call the same load again,
 * so a replacement is requested after each showing. Callbacks that touch the component hold a Ref
 * to it and test that first, because they can run after it has gone.
 */
#include "game/ads/AdMob.h"

#include "runtime/ads/Ads.h"
#include "runtime/core/GameObject.h"
#include "runtime/core/Log.h"
#include "runtime/core/Scene.h"
#include "runtime/scene/Project.h"

namespace lt::game {

namespace {

/// "{prefix}{amount} {currency}." as the paid lines read.
std::string paidLine(const char* prefix, const AdValue& v) {
    return std::string(prefix) + std::to_string(v.value) + " " + v.currencyCode + ".";
}

}  // namespace

// The ids are read once, when the component is built, so a later change of the settings does not
// reach an existing one. nativeId gets no value here.
AdMob::AdMob()
    : appId(Project::setting("/ads/appId")),
      bannerId(Project::setting("/ads/bannerId")),
      interId(Project::setting("/ads/interstitialId")),
      rewardedId(Project::setting("/ads/rewardedId")) {}

// Null in an engine without an ads service; callers test for that and then do nothing.
Ads* AdMob::sdk() const { return service<Ads>(); }

AdRequest AdMob::keywordRequest() const {
    AdRequest request;
    const std::string keyword = Project::setting("/ads/sampleKeyword");
    // With no keyword in the settings the request goes out plain, instead of carrying an empty
    // keyword.
    if (!keyword.empty()) request.keywords.insert(keyword);
    return request;
}

void AdMob::awake() {
    // The count takes in this object too when it carries the tag: 1 means it is alone, 2 or more
    // that another ad service is already there.
    if (scene().findGameObjectsWithTag("Admanager").size() > 1) scene().destroy(gameObject());
    gameObject().dontDestroyOnLoad();
}

void AdMob::start() {
    Ads* ads = sdk();
    if (!ads) return;
    // Set before initialize() so that it holds for the first callbacks as well: the handlers write
    // members and start loads without any lock.
    ads->setRaiseEventsOnMainThread(true);
    Ref<AdMob> self = this;
    // The status is not looked at: both loads start however the initialisation went, and each
    // reports its own failure.
    ads->initialize([self](const InitializationStatus&) {
        if (!self) return;
        self->LoadRewardedAd();
        self->LoadInterstitialAd();
        Log::info("Ads Initialised !!");
    });
}

// --- Banner ----------------------------------------------------------------------------------------

void AdMob::CreateBannerView() {
    // The old view is taken down before a new one is made, so the component holds at most one
    // banner. Without the SDK bannerView stays null, which callers have to test.
    if (bannerView) DestroyBannerAd();
    if (Ads* ads = sdk()) bannerView = BannerView::create(*ads, bannerId, AdSize::banner(), AdPosition::Top);
}

void AdMob::ListenToBannerEvents() {
    if (!bannerView) return;
    // The handlers are stored in the banner itself, so they capture a plain pointer. Capturing the
    // shared_ptr would make the banner own itself, and resetting bannerView would no longer free
    // it.
    BannerView* banner = bannerView.get();
    banner->onBannerAdLoaded = [banner] {
        const ResponseInfo* info = banner->responseInfo();
        Log::info("Banner view loaded an ad with response : " + (info ? info->toString() : std::string()));
    };
    banner->onBannerAdLoadFailed = [](const AdError& e) {
        Log::error("Banner view failed to load an ad with error : " + e.toString());
    };
    banner->onAdPaid = [](const AdValue& v) { Log::info(paidLine("Banner view paid ", v)); };
    banner->onAdImpressionRecorded = [] { Log::info("Banner view recorded an impression."); };
    banner->onAdClicked = [] { Log::info("Banner view was clicked."); };
    banner->onAdFullScreenContentOpened = [] { Log::info("Banner view full screen content opened."); };
    banner->onAdFullScreenContentClosed = [] { Log::info("Banner view full screen content closed."); };
}

void AdMob::LoadBannerAd() {
    CreateBannerView();
    ListenToBannerEvents();
    if (!bannerView) CreateBannerView();
    if (!bannerView) return;  // no ads SDK in this engine
    const AdRequest request = keywordRequest();
    Log::info("Loading banner Ad !!");
    // Comes after the handlers are attached, so that the outcome of the load finds them in place.
    // Each call of LoadBannerAd() gets here with a fresh view, never a reused one.
    bannerView->loadAd(request);
}

void AdMob::DestroyBannerAd() {
    if (!bannerView) return;
    Log::info("Destroying banner Ad");
    // destroy() has to come before reset(): afterwards the pointer is null, and that null is what
    // the checks elsewhere read as "no banner".
    bannerView->destroy();
    bannerView.reset();
}

// --- Interstitial ----------------------------------------------------------------------------------

void AdMob::LoadInterstitialAd() {
    // The held ad is dropped before the new one is requested, so until the callback delivers,
    // ShowInterstitialAd() finds nothing and logs that it is not ready.
    if (interstitialAd) {
        interstitialAd->destroy();
        interstitialAd.reset();
    }
    Ads* ads = sdk();
    if (!ads) return;
    Log::info("Loading the interstitial ad.");
    Ref<AdMob> self = this;
    // Sent with an empty request, unlike the banner and rewarded ads, which carry the sample
    // keyword.
    InterstitialAd::load(*ads, interId, AdRequest{}, [self](std::shared_ptr<InterstitialAd> ad, const AdError* error) {
        if (!self) return;
        // A missing ad and a reported error both count as failure. The member then stays null, and
        // nothing here tries again until LoadInterstitialAd() is next called.
        if (!ad || error) {
            Log::error("interstitial ad failed to load an ad with error : " + (error ? error->toString() : std::string()));
            return;
        }
        const ResponseInfo* info = ad->responseInfo();
        Log::info("Interstitial ad loaded with response : " + (info ? info->toString() : std::string()));
        // The member keeps the ad alive once this callback returns; the show and reload paths work
        // on it.
        self->interstitialAd = ad;
        self->InterstitialEvent(*ad);
    });
}

// Closing and failing to open both lead back to LoadInterstitialAd(), since a full-screen ad
// serves for one showing. The other handlers only log, so they need no reference to the component.
void AdMob::InterstitialEvent(InterstitialAd& ad) {
    Ref<AdMob> self = this;
    ad.onAdPaid = [](const AdValue& v) { Log::info(paidLine("Interstitial ad paid ", v)); };
    ad.onAdImpressionRecorded = [] { Log::info("Interstitial ad recorded an impression."); };
    ad.onAdClicked = [] { Log::info("Interstitial ad was clicked."); };
    ad.onAdFullScreenContentOpened = [] { Log::info("Interstitial ad full screen content opened."); };
    ad.onAdFullScreenContentClosed = [self] {
        if (self) self->LoadInterstitialAd();
        Log::info("Interstitial ad full screen content closed.");
    };
    ad.onAdFullScreenContentFailed = [self](const AdError& e) {
        if (self) self->LoadInterstitialAd();
        Log::error("Interstitial ad failed to open full screen content with error : " + e.toString());
    };
}

void AdMob::ShowInterstitialAd() {
    // A held ad may still not be showable, so both are tested. The member is not cleared after
    // show(); the close or failure handler replaces it through the reload.
    if (interstitialAd && interstitialAd->canShowAd()) {
        interstitialAd->show();
        return;
    }
    Log::info("Intersititial ad not ready!!");
}

// --- Rewarded --------------------------------------------------------------------------------------

void AdMob::LoadRewardedAd() {
    // Same order as for the interstitial: drop the old ad, then request, then store and attach
    // handlers in the callback. Until that arrives ShowRewardedAd() reports "not ready".
    if (rewardedAd) {
        rewardedAd->destroy();
        rewardedAd.reset();
    }
    Ads* ads = sdk();
    if (!ads) return;
    Ref<AdMob> self = this;
    RewardedAd::load(*ads, rewardedId, keywordRequest(), [self](std::shared_ptr<RewardedAd> ad, const AdError* error) {
        if (!self) return;
        if (!ad || error) {
            Log::info("Rewarded failed to load" + (error ? error->toString() : std::string()));
            return;
        }
        Log::info("Rewarded ad loaded !!");
        self->rewardedAd = ad;
        self->RewardedAdEvents(*ad);
    });
}

// Earning the reward is not handled here but in the callback given to show(). Closing the ad
// therefore only fetches the next one and leaves isRewardedAdShown as it is.
void AdMob::RewardedAdEvents(RewardedAd& ad) {
    Ref<AdMob> self = this;
    ad.onAdPaid = [](const AdValue& v) { Log::info(paidLine("Rewarded ad paid ", v)); };
    ad.onAdImpressionRecorded = [] { Log::info("Rewarded ad recorded an impression."); };
    ad.onAdClicked = [] { Log::info("Rewarded ad was clicked."); };
    ad.onAdFullScreenContentOpened = [] { Log::info("Rewarded ad full screen content opened."); };
    ad.onAdFullScreenContentClosed = [self] {
        if (self) self->LoadRewardedAd();
        Log::info("Rewarded ad full screen content closed.");
    };
    ad.onAdFullScreenContentFailed = [self](const AdError& e) {
        if (self) self->LoadRewardedAd();
        Log::error("Rewarded ad failed to open full screen content with error : " + e.toString());
    };
}

void AdMob::ShowRewardedAd() {
    if (!rewardedAd || !rewardedAd->canShowAd()) {
        Log::info("Rewarded ad not ready");
        return;
    }
    Ref<AdMob> self = this;
    // The reward's contents are ignored and only a flag is raised, not a count: two rewards earned
    // before a reader clears it look like one.
    rewardedAd->show([self](const Reward&) {
        Log::info("Give reward to player !!");
        if (self) self->isRewardedAdShown = true;
    });
}

// The ids are not described as fields; the constructor fills them from the project settings. The
// ops make the load and show calls available by name.
void AdMob::describe(Describe<AdMob>& d) {
    d.doc("the game's ad service; tag its object \"Admanager\"");
    d.field("isRewardedAdShown", &AdMob::isRewardedAdShown, "the player has earned a reward (false)");
    d.op("LoadBannerAd", &AdMob::LoadBannerAd);
    d.op("DestroyBannerAd", &AdMob::DestroyBannerAd);
    d.op("LoadInterstitialAd", &AdMob::LoadInterstitialAd);
    d.op("ShowInterstitialAd", &AdMob::ShowInterstitialAd);
    d.op("LoadRewardedAd", &AdMob::LoadRewardedAd);
    d.op("ShowRewardedAd", &AdMob::ShowRewardedAd);
}

}  // namespace lt::game
