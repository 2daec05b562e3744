/*
 * Carries ads from request to callback, driven once a frame by frameBegin(). request() asks the
 * network at once and parks the answer in m_pending until its latency has run down; the finish
 * step then stores the answer in the ad and raises its events. Events pass through post(), which
 * queues them for the end of frameBegin() or runs them on the spot, depending on m_queueEvents.
 * m_showing holds the one full-screen ad on screen, and the touch block and the pause follow it.
 * m_objects holds only weak references, so tracking an ad does not keep it alive.
 */
#include "runtime/ads/Ads.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "runtime/core/Engine.h"
#include "runtime/input/Input.h"
#include "runtime/render/Overlay.h"

namespace lt {

namespace {
// An unset handler is skipped, so the game need only fill in the events it cares about.
template <class F, class... Args>
void fire(const F& handler, const Args&... args) {
    if (handler) handler(args...);
}
}  // namespace

const char* formatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
    }
    return "?";
}

std::string AdError::toString() const { return message + " (code " + std::to_string(static_cast<int>(code)) + ")"; }

std::string ResponseInfo::toString() const { return "{ResponseId: " + responseId + ", Network: " + network + "}"; }

// --- Ad objects -------------------------------------------------------------------------------------

AdObject::AdObject(Ads& ads, AdFormat format, std::string unitId) : m_ads(&ads), m_format(format), m_unitId(std::move(unitId)) {}

// Works once and cannot be undone. The flag also silences events already queued by raise(), which
// tests it at delivery, so a full-screen ad destroyed while showing goes without a closed event
// and loses a reward not yet delivered.
void AdObject::destroy() {
    if (m_destroyed) return;
    m_destroyed = true;
    if (m_ads) m_ads->forget(*this);
}

BannerView::BannerView(Ads& ads, std::string unitId, AdSize size, AdPosition position)
    : AdObject(ads, AdFormat::Banner, std::move(unitId)), m_size(size), m_position(position) {}

// loadAd() calls shared_from_this(), so the banner needs a shared owner from the start. Tracking
// it is what lets tap(), bannerArea() and reportInsets() find it.
std::shared_ptr<BannerView> BannerView::create(Ads& ads, std::string unitId, AdSize size, AdPosition position) {
    std::shared_ptr<BannerView> banner(new BannerView(ads, std::move(unitId), size, position));
    ads.track(banner);
    return banner;
}

void BannerView::loadAd(const AdRequest& request) {
    if (m_destroyed || !m_ads) return;
    auto self = std::static_pointer_cast<BannerView>(shared_from_this());
    Ads& ads = *m_ads;
    // The captured self keeps the banner alive until its answer has been handled. A failed reload
    // changes neither m_loaded nor the stored answer, so a banner that loaded earlier stays
    // loaded.
    ads.request(self, request, [&ads, self](const AdAnswer& answer) {
        if (answer.error) {
            ads.raise(self, [error = *answer.error](BannerView& b) { fire(b.onBannerAdLoadFailed, error); });
            return;
        }
        // This has to come before raiseImpression(), which reads the paid value from the answer
        // stored here.
        ads.served(*self, answer);
        self->m_loaded = true;
        ads.raise(self, [](BannerView& b) { fire(b.onBannerAdLoaded); });
        ads.raiseImpression(self);
    });
}

bool FullScreenAd::canShowAd() const {
    return m_ads && !m_destroyed && m_state == State::Loaded && !m_ads->showingFullScreen();
}

void InterstitialAd::load(Ads& ads, std::string unitId, const AdRequest& request, LoadCallback callback) {
    std::shared_ptr<InterstitialAd> ad(new InterstitialAd(ads, AdFormat::Interstitial, std::move(unitId)));
    ads.loadFullScreen(std::move(ad), request, std::move(callback));
}

void InterstitialAd::show() {
    if (!m_ads) return;
    m_ads->show(std::static_pointer_cast<FullScreenAd>(shared_from_this()), {});
}

void RewardedAd::load(Ads& ads, std::string unitId, const AdRequest& request, LoadCallback callback) {
    std::shared_ptr<RewardedAd> ad(new RewardedAd(ads, AdFormat::Rewarded, std::move(unitId)));
    ads.loadFullScreen(std::move(ad), request, std::move(callback));
}

void RewardedAd::show(std::function<void(const Reward&)> onUserEarnedReward) {
    if (!m_ads) return;
    // An empty handler still needs the reward moment to pass: keep a no-op in its place.
    if (!onUserEarnedReward) onUserEarnedReward = [](const Reward&) {};
    m_ads->show(std::static_pointer_cast<FullScreenAd>(shared_from_this()), std::move(onUserEarnedReward));
}

// --- The SDK ----------------------------------------------------------------------------------------

Ads::Ads(Engine& engine, std::unique_ptr<AdNetwork> network) : m_engine(engine), m_network(std::move(network)) {}

Ads::~Ads() {
    // Handles the game still holds outlive the SDK: they turn inert instead of dangling.
    for (auto& weak : m_objects)
        if (auto ad = weak.lock()) ad->m_ads = nullptr;
}

void Ads::initialize(std::function<void(const InitializationStatus&)> onComplete) {
    if (m_initialized) {
        post([onComplete = std::move(onComplete), status = InitializationStatus{m_network->name(), true}] { fire(onComplete, status); });
        return;
    }
    m_initCallbacks.push_back(std::move(onComplete));
    // Only the first call starts the clock; later calls made while it runs just add their callback
    // and do not prolong the wait.
    if (!m_initStarted) {
        m_initStarted = true;
        m_initRemaining = m_network->initLatency();
    }
}

void Ads::setScreenSize(int width, int height) {
    m_screenW = std::max(1, width);
    m_screenH = std::max(1, height);
}

// New ads go to the end, so the list stays in creation order, which tap() relies on when it
// searches from the back. Expired entries are cleared out only here, so every other loop must cope
// with a lock() that yields null.
void Ads::track(const std::shared_ptr<AdObject>& ad) {
    std::erase_if(m_objects, [](const std::weak_ptr<AdObject>& w) { return w.expired(); });
    m_objects.push_back(ad);
}

void Ads::request(const std::shared_ptr<AdObject>& ad, const AdRequest& request, Finish finish) {
    if (!m_initStarted) initialize({});
    std::erase_if(m_pending, [&](const PendingLoad& p) { return p.ad == ad; });
    AdLoadRequest r{ad->m_format, ad->m_unitId, request};
    m_requests.push_back(r);
    AdAnswer answer = m_network->answer(r);
    const float latency = std::max(0.0f, answer.latency);
    m_pending.push_back({ad, std::move(answer), latency, std::move(finish)});
}

// The game gets its handle only through the callback, so until then the pending load and the
// queued event own the ad. On failure the callback receives a null ad and the error, on success
// the ad and a null error. The error pointer is valid only during the call.
template <class A>
void Ads::loadFullScreen(std::shared_ptr<A> ad, const AdRequest& request, typename A::LoadCallback callback) {
    track(ad);
    this->request(ad, request, [this, ad, callback = std::move(callback)](const AdAnswer& answer) {
        if (answer.error) {
            post([callback, error = *answer.error] { fire(callback, std::shared_ptr<A>(), &error); });
            return;
        }
        served(*ad, answer);
        post([callback, ad] { fire(callback, ad, static_cast<const AdError*>(nullptr)); });
    });
}

// The counter rises with each served ad, which keeps the response ids distinct: a network named
// "House" gives "House-3" and then "House-4".
void Ads::served(AdObject& ad, const AdAnswer& answer) {
    ad.m_answer = answer;
    ad.m_response = ResponseInfo{m_network->name() + "-" + std::to_string(++m_served), m_network->name()};
}

// Only a weak reference is queued, so an event does not keep its ad alive: if the last handle goes
// before delivery, the event is dropped.
template <class A, class F>
void Ads::raise(const std::shared_ptr<A>& ad, F fn) {
    std::weak_ptr<A> weak = ad;
    post([weak, fn = std::move(fn)] {
        if (auto a = weak.lock(); a && !a->m_destroyed) fn(*a);
    });
}

void Ads::raiseImpression(const std::shared_ptr<AdObject>& ad) {
    raise(ad, [](AdObject& a) { fire(a.onAdImpressionRecorded); });
    if (ad->m_answer.paid) raise(ad, [value = *ad->m_answer.paid](AdObject& a) { fire(a.onAdPaid, value); });
}

// In the direct mode the handler runs inside the caller and may call back into the SDK. State
// therefore has to be settled before an event is raised, as show() and close() do with m_showing
// and m_state.
void Ads::post(std::function<void()> event) {
    if (m_queueEvents) m_events.push_back(std::move(event));
    else event();
}

void Ads::show(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward) {
    if (ad->m_destroyed) return;
    if (!ad->canShowAd()) {
        const AdError error = m_showing ? AdError{AdErrorCode::AdShowing, "Another full-screen ad is on screen."}
                                        : AdError{AdErrorCode::AdNotReady, "The ad is not ready to be shown (not loaded, or already shown)."};
        raise(ad, [error](FullScreenAd& a) { fire(a.onAdFullScreenContentFailed, error); });
        return;
    }
    // An ad that fails to open is used up as well, so showing it again reports AdNotReady; the
    // game has to load a new one.
    if (ad->m_answer.openError) {
        ad->m_state = FullScreenAd::State::Used;
        raise(ad, [error = *ad->m_answer.openError](FullScreenAd& a) { fire(a.onAdFullScreenContentFailed, error); });
        return;
    }
    ad->m_state = FullScreenAd::State::Showing;
    const float countdown = std::max(0.0f, ad->m_answer.countdown);
    // m_showing has to be set before blockGameTouches(), which takes its state from it. An
    // interstitial arrives with an empty onReward, so its countdown ends without a reward.
    m_showing = Showing{ad, countdown, countdown, std::move(onReward)};
    blockGameTouches();
    raise(ad, [](FullScreenAd& a) { fire(a.onAdFullScreenContentOpened); });
    raiseImpression(ad);
}

float Ads::countdownLeft() const { return m_showing ? std::max(0.0f, m_showing->countdown) : 0.0f; }

bool Ads::closable() const {
    if (!m_showing) return false;
    // Rewarded ads can be left at any time (without the reward); interstitials once the countdown ends.
    return m_showing->ad->m_format == AdFormat::Rewarded || m_showing->countdown <= 0;
}

bool Ads::pressClose() {
    if (!closable()) return false;
    close();
    return true;
}

// Both blocks and releases, according to m_showing, so it must follow every change of m_showing;
// otherwise the game stays paused or keeps running behind an ad.
void Ads::blockGameTouches() const {
    if (Input* input = m_engine.service<Input>()) input->setTouchesBlocked(m_showing.has_value());
    // The game waits behind a full-screen ad as behind a pause menu: nothing may catch the player
    // while the ad has every finger.
    m_engine.holdPause(this, m_showing.has_value());
}

// Needs an ad on screen, which pressClose() ensures through closable(). The local copy keeps the
// ad alive after the reset, which may drop the last other reference.
void Ads::close() {
    auto ad = m_showing->ad;
    m_showing.reset();
    blockGameTouches();
    ad->m_state = FullScreenAd::State::Used;
    raise(ad, [](FullScreenAd& a) { fire(a.onAdFullScreenContentClosed); });
}

void Ads::forget(const AdObject& ad) {
    std::erase_if(m_pending, [&](const PendingLoad& p) { return p.ad.get() == &ad; });
    if (m_showing && m_showing->ad.get() == &ad) {
        m_showing.reset();
        blockGameTouches();
    }
}

// Returns true when an ad took the tap. A full-screen ad takes it wherever it lands, so banners
// are tried only when none is showing.
bool Ads::tap(Vec2 point) {
    if (m_showing) {
        raise(m_showing->ad, [](FullScreenAd& a) { fire(a.onAdClicked); });
        return true;
    }
    // The banner drawn last is on top.
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
        auto ad = it->lock();
        if (!ad || ad->m_format != AdFormat::Banner) continue;
        auto banner = std::static_pointer_cast<BannerView>(ad);
        if (banner->visible() && bannerRect(*banner).contains(point)) {
            raise(banner, [](BannerView& b) { fire(b.onAdClicked); });
            return true;
        }
    }
    return false;
}

void Ads::tickLoads(float dt) {
    std::vector<PendingLoad> due;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        it->remaining -= dt;
        if (it->remaining <= 0) {
            due.push_back(std::move(*it));
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
    // Finishing may run game code (when events are not queued), which may request more ads.
    for (PendingLoad& p : due) p.finish(p.answer);
}

// Yields one rectangle over the full screen width that encloses all visible banners, or nothing
// when there are none. With one banner at the top and one at the bottom it also spans the space
// between them.
std::optional<AdRect> Ads::bannerArea() const {
    std::optional<AdRect> area;
    for (const auto& weak : m_objects) {
        auto ad = weak.lock();
        if (!ad || ad->m_format != AdFormat::Banner) continue;
        const auto& banner = static_cast<const BannerView&>(*ad);
        if (!banner.visible()) continue;
        AdRect r = bannerRect(banner);
        r.min.x = 0;
        r.max.x = static_cast<float>(m_screenW);
        if (area) {
            area->min = glm::min(area->min, r.min);
            area->max = glm::max(area->max, r.max);
        } else {
            area = r;
        }
    }
    return area;
}

// The allowance scales with the screen: at a density of 2 a finger may stray 20 pixels and still
// tap.
float Ads::tapSlop() const { return 10 * density(); }

void Ads::readFingers() {
    const Input* input = m_engine.service<Input>();
    if (!input) return;
    setScreenSize(input->screenWidth(), input->screenHeight());
    for (const Touch& t : input->rawTouches()) {
        if (t.phase == TouchPhase::Began) {
            if (const auto c = closeControl(); c && c->contains(t.position)) {
                // Closing acts on touch-down and records no press, so lifting the same finger
                // cannot count as a tap on a banner underneath.
                pressClose();
                continue;
            }
            bool onBanner = false;
            for (const auto& weak : m_objects) {
                auto ad = weak.lock();
                if (ad && ad->m_format == AdFormat::Banner) {
                    auto& banner = static_cast<BannerView&>(*ad);
                    onBanner = onBanner || (banner.visible() && bannerRect(banner).contains(t.position));
                }
            }
            if (m_showing || onBanner) m_presses.push_back({t.fingerId, t.position, m_showing.has_value()});
            continue;
        }
        auto press = std::find_if(m_presses.begin(), m_presses.end(), [&](const Press& p) { return p.fingerId == t.fingerId; });
        if (press == m_presses.end()) continue;
        // A finger that slides off its spot is a drag (a look across the top of the screen), not a tap.
        const bool slid = glm::distance(t.position, press->start) > tapSlop();
        // A press counts only if it ends as it began, with or without a full-screen ad: a finger
        // put down on a banner just before an interstitial opens does not click the interstitial.
        const bool sameAd = press->onFullScreen == m_showing.has_value();
        if (slid || !sameAd || t.phase == TouchPhase::Canceled) {
            m_presses.erase(press);
        } else if (t.phase == TouchPhase::Ended) {
            m_presses.erase(press);
            tap(t.position);
        }
    }
    // Drops presses whose finger has vanished without a final phase being seen, so that a later
    // finger with the same id does not inherit them.
    std::erase_if(m_presses, [&](const Press& p) { return !input->findRawTouch(p.fingerId); });
}

void Ads::frameBegin(float dt) {
    // The order within the frame: initialisation, then answers (which may have waited for it), the
    // countdown, the player's fingers, and last the delivery of everything raised since the last frame.
    if (m_initStarted && !m_initialized) {
        m_initRemaining -= dt;
        if (m_initRemaining <= 0) {
            m_initialized = true;
            const InitializationStatus status{m_network->name(), true};
            // The list is emptied and m_initialized set before any callback runs, so a callback
            // that calls initialize() again is answered through post() instead of growing the list
            // being walked.
            for (auto& cb : std::exchange(m_initCallbacks, {}))
                post([cb = std::move(cb), status] { fire(cb, status); });
        }
    }
    if (m_initialized) tickLoads(dt);
    if (m_showing) {
        // The countdown may run below zero, which countdownLeft() hides. Taking onReward out as it
        // is raised keeps the reward from being given again in the following frames.
        m_showing->countdown -= dt;
        if (m_showing->countdown <= 0 && m_showing->onReward)
            raise(m_showing->ad, [onReward = std::exchange(m_showing->onReward, {})](FullScreenAd&) { onReward(Reward{}); });
    }
    readFingers();
    // The queue is swapped out first, so events raised by these handlers wait for the next frame:
    // an ad shown from its load callback reports its opening one frame later.
    for (auto& event : std::exchange(m_events, {})) event();
    reportInsets();
}

// The screen canvases keep clear of the banners: the input service tells them where they are.
void Ads::reportInsets() {
    Input* input = m_engine.service<Input>();
    if (!input) return;
    float top = 0, bottom = 0;
    for (const auto& weak : m_objects) {
        auto ad = weak.lock();
        if (!ad || ad->m_format != AdFormat::Banner) continue;
        const auto& banner = static_cast<const BannerView&>(*ad);
        if (!banner.visible()) continue;
        const AdRect r = bannerRect(banner);
        // y grows upwards, so a top banner's inset is measured down from the screen height: a
        // lower edge at 620 on a 720-pixel screen gives 100. A bottom banner's inset is simply its
        // upper edge. With no visible banner both stay 0, which clears earlier insets.
        if (banner.position() == AdPosition::Top) top = std::max(top, static_cast<float>(m_screenH) - r.min.y);
        else bottom = std::max(bottom, r.max.y);
    }
    input->setScreenInsets(top, bottom);
}

void Ads::render() {
    // Banners may have changed since frameBegin(), so the insets are reported again before
    // drawing.
    reportInsets();
    if (auto* overlay = m_engine.service<Overlay>()) drawOverlay(overlay->queue());
}

}  // namespace lt
