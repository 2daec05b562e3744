#pragma once
// The built-in network: house ads made on the device, so ads work with no network access. Its fill
// rate, latency, failures and countdown come from project.json ("settings": {"ads": {…}}).
#include <memory>
#include <string>
#include <vector>

#include "runtime/ads/AdNetwork.h"

namespace lt {

struct Project;

struct OfflineNetworkConfig {
    float fillRate = 1;        ///< share of requests that get an ad, 0…1, spread evenly (the first fills)
    float loadLatency = 0.5f;  ///< real seconds from a request to its answer
    int failEvery = 0;         ///< every n-th request fails with a network error; 0: none
    float countdown = 5;       ///< seconds before a rewarded ad's reward or an interstitial's close control
    /// The app's ad units ("bannerId", "interstitialId", "rewardedId"); a request for another unit of
    /// that format fails as an invalid request. Empty: any unit id is served.
    std::string bannerId, interstitialId, rewardedId;

    /// Reads settings.ads of the project. Each problem becomes a "file: /pointer: message" line in
    /// `errors`, and that value keeps its default.
    static OfflineNetworkConfig fromProject(const Project& project, std::vector<std::string>& errors);
};

class OfflineNetwork final : public AdNetwork {
public:
    explicit OfflineNetwork(OfflineNetworkConfig config) : m_config(std::move(config)) {}
    /// The network as the project configures it; problems with the settings go to the log as errors.
    static std::unique_ptr<OfflineNetwork> fromProject(const Project& project);
    std::string name() const override { return "HouseAds"; }
    AdAnswer answer(const AdLoadRequest& request) override;
    const OfflineNetworkConfig& config() const { return m_config; }

private:
    OfflineNetworkConfig m_config;
    int m_requests = 0;  ///< valid requests so far (failEvery counts these)
    int m_tries = 0;     ///< requests that reached the fill decision (fillRate spreads over these)
};

}  // namespace lt
