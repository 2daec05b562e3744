#pragma once
// The ads SDK the game talks to: initialisation, banners, interstitials and rewarded ads, with their
// events. An AdNetwork behind it decides what each request gets (the built-in offline network of
// house ads, or a scripted one in tests); the SDK times the answers, shows the ads as overlays with a
// countdown and a close control, and raises the events.
//
// Events and completion callbacks are raised in the order they happen. With
// setRaiseEventsOnMainThread(true) they are queued and delivered together at the start of the next
// frame (frameBegin, before any start or update step); without it they run as soon as they are
// raised, which can be inside the SDK call that caused them. Either way they run on the main thread.
// Events of an ad that has been destroyed are dropped. Callbacks that capture a component should
// capture a Ref to it, not `this`: a queued callback may run after its component is gone.
//
// Timing (load latency, init latency, countdowns) is real time: ads keep counting while the game is
// paused, as it is while a full-screen ad is up (the SDK holds the engine's pause meanwhile).
//
// In use (`self` a Ref to the calling component):
//     Ads& ads = *service<Ads>();
//     ads.setRaiseEventsOnMainThread(true);
//     ads.initialize([self](const InitializationStatus&) { if (self) self->LoadRewardedAd(); });
//     RewardedAd::load(ads, Project::setting("/ads/rewardedId"), AdRequest{{"keyword"}},
//                      [self](std::shared_ptr<RewardedAd> ad, const AdError* error) { … });
//     if (ad && ad->canShowAd()) ad->show([self](const Reward&) { … });
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/ads/AdNetwork.h"
#include "runtime/ads/AdTypes.h"
#include "runtime/core/Math.h"
#include "runtime/core/Service.h"

namespace lt {

class Ads;
class Engine;
class OverlayQueue;
class Texture;

/// What every ad object has: its unit, its response information and the events of all formats.
class AdObject : public std::enable_shared_from_this<AdObject> {
public:
    virtual ~AdObject() = default;
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    AdFormat format() const { return m_format; }
    const std::string& adUnitId() const { return m_unitId; }
    /// The network's information about the ad it served; null until an ad has loaded.
    const ResponseInfo* responseInfo() const { return m_response ? &*m_response : nullptr; }
    /// Releases the ad: it leaves the screen, and no further events of it are raised. Later calls do nothing.
    void destroy();
    bool destroyed() const { return m_destroyed; }

    std::function<void(const AdValue&)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;

protected:
    AdObject(Ads& ads, AdFormat format, std::string unitId);
    friend class Ads;
    Ads* m_ads;  ///< null once the SDK has shut down
    AdFormat m_format;
    std::string m_unitId;
    std::optional<ResponseInfo> m_response;
    AdAnswer m_answer;  ///< of the last load that filled
    bool m_destroyed = false;
};

/// A banner strip; visible from its first successful load until it is destroyed.
class BannerView final : public AdObject {
public:
    static std::shared_ptr<BannerView> create(Ads& ads, std::string unitId, AdSize size, AdPosition position);
    /// Requests an ad; the answer raises onBannerAdLoaded (then an impression) or onBannerAdLoadFailed.
    /// A new request replaces one still waiting for its answer.
    void loadAd(const AdRequest& request);
    AdSize size() const { return m_size; }
    AdPosition position() const { return m_position; }
    /// Loaded, not destroyed: on screen.
    bool visible() const { return m_loaded && !m_destroyed && m_ads; }

    std::function<void()> onBannerAdLoaded;
    std::function<void(const AdError&)> onBannerAdLoadFailed;

private:
    friend class Ads;
    BannerView(Ads& ads, std::string unitId, AdSize size, AdPosition position);
    AdSize m_size;
    AdPosition m_position;
    bool m_loaded = false;
};

/// Interstitial and rewarded ads: loaded once, shown once.
class FullScreenAd : public AdObject {
public:
    /// Loaded, not yet shown, not destroyed, and no other full-screen ad on screen.
    bool canShowAd() const;
    std::function<void(const AdError&)> onAdFullScreenContentFailed;

protected:
    using AdObject::AdObject;
    friend class Ads;
    enum class State { Loaded, Showing, Used };
    State m_state = State::Loaded;
};

class InterstitialAd final : public FullScreenAd {
public:
    /// Receives the ad, or null and the error.
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, const AdError* error)>;
    static void load(Ads& ads, std::string unitId, const AdRequest& request, LoadCallback callback);
    /// Covers the screen until the player closes it; the close control appears when the countdown ends.
    /// An ad that cannot be shown raises onAdFullScreenContentFailed instead.
    void show();

private:
    using FullScreenAd::FullScreenAd;
};

class RewardedAd final : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd> ad, const AdError* error)>;
    static void load(Ads& ads, std::string unitId, const AdRequest& request, LoadCallback callback);
    /// Covers the screen until the player closes it (the close control is there at once);
    /// `onUserEarnedReward` runs when the countdown ends, never when the ad is closed before that.
    void show(std::function<void(const Reward&)> onUserEarnedReward);

private:
    using FullScreenAd::FullScreenAd;
};

/// A rectangle in window pixels (origin bottom-left, y up).
struct AdRect {
    Vec2 min{0};
    Vec2 max{0};
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Vec2 center() const { return (min + max) * 0.5f; }
};

/// The SDK, one per engine. Fingers reach the ads through the Input service: a finger going down on
/// the close control closes the full-screen ad; a tap elsewhere on an ad (down and up again without
/// sliding off the spot) counts as a click, while a finger that slides is a drag meant for the game
/// and never clicks. The ads are drawn into the Overlay service's queue in the render hook.
class Ads final : public Service {
public:
    Ads(Engine& engine, std::unique_ptr<AdNetwork> network);
    ~Ads() override;
    Ads(const Ads&) = delete;
    Ads& operator=(const Ads&) = delete;

    /// Puts another network behind the SDK (tests); requests already answered keep their answers.
    template <class N>
    N& setNetwork(std::unique_ptr<N> network) {
        N& n = *network;
        m_network = std::move(network);
        return n;
    }
    AdNetwork& network() { return *m_network; }

    // --- Global --------------------------------------------------------------------------------------
    void setRaiseEventsOnMainThread(bool on) { m_queueEvents = on; }
    bool raisesEventsOnMainThread() const { return m_queueEvents; }
    /// Starts initialisation; `onComplete` runs when it has finished (at once, as an event, when it
    /// already has). Loads requested before then wait for it, and start it when nobody has.
    void initialize(std::function<void(const InitializationStatus&)> onComplete);
    bool initialized() const { return m_initialized; }

    // --- Screen --------------------------------------------------------------------------------------
    /// Screen size in pixels when no Input service reports one (default 1280 × 720).
    void setScreenSize(int width, int height);
    /// The strip the banners on screen cover, the width of the screen; none without a banner.
    std::optional<AdRect> bannerArea() const;
    /// A full-screen ad is on screen (the UI beneath should not take fingers meanwhile).
    bool showingFullScreen() const { return m_showing.has_value(); }
    /// Real seconds left on the countdown of the full-screen ad on screen; 0 when none or ended.
    float countdownLeft() const;
    /// The close control of the full-screen ad on screen, when it is there.
    std::optional<AdRect> closeControl() const;
    /// Presses the close control as a finger would; false when there is none on screen.
    bool pressClose();
    /// Taps the ad under `point` (the full-screen ad covers the whole screen, else a banner): raises
    /// its click. False when no ad is there.
    bool tap(Vec2 point);
    /// Pushes the ads on screen (banners, then the full-screen ad) to `queue`, back to front.
    void drawOverlay(OverlayQueue& queue) const;

    /// Every load request so far, in request order (what tests check the game asked for).
    const std::vector<AdLoadRequest>& requests() const { return m_requests; }

    void frameBegin(float dt) override;
    void render() override;

private:
    friend class AdObject;
    friend class BannerView;
    friend class InterstitialAd;
    friend class RewardedAd;

    /// Turns a served answer into the ad's state and events.
    using Finish = std::function<void(const AdAnswer& answer)>;
    struct PendingLoad {
        std::shared_ptr<AdObject> ad;
        AdAnswer answer;
        float remaining = 0;
        Finish finish;
    };
    struct Showing {
        std::shared_ptr<FullScreenAd> ad;
        float countdown = 0;
        float total = 0;
        std::function<void(const Reward&)> onReward;  ///< empty for interstitials and once granted
    };

    void track(const std::shared_ptr<AdObject>& ad);
    void request(const std::shared_ptr<AdObject>& ad, const AdRequest& request, Finish finish);
    /// The load of both full-screen formats: `callback` gets the ad, or null and the error.
    template <class A>
    void loadFullScreen(std::shared_ptr<A> ad, const AdRequest& request, typename A::LoadCallback callback);
    void served(AdObject& ad, const AdAnswer& answer);
    void show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward);
    void close();
    void forget(const AdObject& ad);
    void post(std::function<void()> event);
    /// Raises `fn(ad)` unless the ad is destroyed by the time it runs.
    template <class A, class F>
    void raise(const std::shared_ptr<A>& ad, F fn);
    void raiseImpression(const std::shared_ptr<AdObject>& ad);
    void tickLoads(float dt);
    void readFingers();
    /// Tells the input service which strips of the screen the banners cover.
    void reportInsets();
    /// How far a finger may slide and still tap, pixels.
    float tapSlop() const;
    /// While a full-screen ad is up, the game's controls and look see no fingers and game time
    /// stands still (the engine's pause).
    void blockGameTouches() const;
    bool closable() const;
    float density() const;
    AdRect bannerRect(const BannerView& banner) const;
    /// The top-right square of a full-screen ad: the close control's place.
    AdRect cornerSlot() const;

    Engine& m_engine;
    std::unique_ptr<AdNetwork> m_network;
    bool m_queueEvents = false;
    bool m_initStarted = false;
    bool m_initialized = false;
    float m_initRemaining = 0;
    std::vector<std::function<void(const InitializationStatus&)>> m_initCallbacks;
    std::vector<std::function<void()>> m_events;
    std::vector<PendingLoad> m_pending;
    std::vector<std::weak_ptr<AdObject>> m_objects;  ///< every ad made, to detach them at shutdown
    std::vector<AdLoadRequest> m_requests;
    std::optional<Showing> m_showing;
    /// A finger that went down on an ad and may still be a tap on it.
    struct Press {
        int fingerId;
        Vec2 start;
        bool onFullScreen;  ///< on the full-screen ad, else on a banner
    };
    std::vector<Press> m_presses;
    int m_served = 0;
    /// The ad layer's font, made at the first draw; per engine, since the renderer keeps its GPU copy in it.
    mutable std::shared_ptr<const Texture> m_glyphs;
    int m_screenW = 1280;
    int m_screenH = 720;
};

}  // namespace lt
