#pragma once
// The value types of the ads SDK: formats, requests, errors, response information, paid values and
// rewards.
#include <cstdint>
#include <set>
#include <string>

namespace lt {

enum class AdFormat { Banner, Interstitial, Rewarded };
/// "banner", "interstitial", "rewarded".
const char* formatName(AdFormat format);

/// Why a load or a show failed.
enum class AdErrorCode {
    Internal = 0,
    InvalidRequest = 1,  ///< empty or unknown ad unit id
    NetworkError = 2,
    NoFill = 3,          ///< the network had no ad for this request
    AdNotReady = 4,      ///< show called on an ad that is not loaded, already shown or destroyed
    AdShowing = 5,       ///< another full-screen ad is on screen
};

struct AdError {
    AdErrorCode code = AdErrorCode::Internal;
    std::string message;
    /// "<message> (code <n>)", the text the game appends to its log lines.
    std::string toString() const;
};

/// What the network said about the ad it served.
struct ResponseInfo {
    std::string responseId;  ///< unique per served ad
    std::string network;     ///< the network (adapter) that filled the request
    std::string toString() const;
};

/// Revenue reported with an impression.
struct AdValue {
    int64_t value = 0;         ///< a whole amount (micros of the currency on real networks)
    std::string currencyCode;  ///< "USD", …
};

/// What the player earned by watching a rewarded ad to the end.
struct Reward {
    std::string type = "reward";
    double amount = 1;
};

/// One ad request. Keywords let the network pick relevant ads.
struct AdRequest {
    std::set<std::string> keywords;
};

/// A banner's size in density-independent units (one unit is one pixel on a 360-pixel-tall screen).
struct AdSize {
    int width = 320;
    int height = 50;
    /// The standard banner, 320 × 50.
    static constexpr AdSize banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

/// Passed to the initialisation callback.
struct InitializationStatus {
    std::string network;  ///< the network behind the SDK
    bool ready = true;
};

}  // namespace lt
