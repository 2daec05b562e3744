#pragma once
// The ad network behind the SDK: it decides, per request, whether an ad comes back, how long the
// answer takes and how the ad behaves when shown. The SDK (Ads.h) does everything else: ad objects,
// timing, the event queue, drawing and the close control.
#include <optional>
#include <string>

#include "runtime/ads/AdTypes.h"
#include "runtime/core/Math.h"

namespace lt {

/// One load request as the network sees it.
struct AdLoadRequest {
    AdFormat format = AdFormat::Banner;
    std::string unitId;
    AdRequest request;
};

/// The network's answer to one request.
struct AdAnswer {
    std::optional<AdError> error;      ///< set: the load fails with this error
    float latency = 0;                 ///< real seconds from the request (or from initialisation) to the answer
    std::optional<AdError> openError;  ///< full-screen ads: showing fails to open with this error
    std::optional<AdValue> paid;       ///< raised with the ad's impression
    float countdown = 5;               ///< full-screen ads: seconds before the reward (and the interstitial's close)
    Color background{0.08f, 0.09f, 0.14f, 1};  ///< the house creative's colours
    Color accent{0.95f, 0.62f, 0.15f, 1};
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    /// The network's name (in response information and the initialisation status).
    virtual std::string name() const = 0;
    /// Real seconds that initialisation takes.
    virtual float initLatency() const { return 0; }
    /// Answers a request; called once per request, in request order.
    virtual AdAnswer answer(const AdLoadRequest& request) = 0;
};

}  // namespace lt
