/*
 * Decides on the device what each ad request gets, from the project's settings. SettingsReader
 * copies valid values into a config and collects a message for each bad one, and fromProject logs
 * those messages and builds the network regardless. From then on answer tests each request in a
 * fixed order: unit id, periodic failure, fill share. Its two counters make the outcome depend on
 * the order of requests, not on chance.
 */
#include "runtime/ads/OfflineNetwork.h"

#include <array>
#include <cmath>
#include <filesystem>

#include "runtime/core/Log.h"
#include "runtime/scene/Project.h"

namespace lt {

namespace {

struct Look {
    Color background, accent;
};
// House creatives take turns so consecutive ads look different.
constexpr std::array<Look, 3> kLooks{{
    {{0.08f, 0.09f, 0.14f, 1}, {0.95f, 0.62f, 0.15f, 1}},
    {{0.05f, 0.12f, 0.10f, 1}, {0.30f, 0.80f, 0.55f, 1}},
    {{0.14f, 0.06f, 0.08f, 1}, {0.90f, 0.30f, 0.35f, 1}},
}};

/// Reads one setting into `out` when it is there and valid; reports it otherwise.
class SettingsReader {
public:
    // Keeps a reference to errors, so that vector must outlive the reader.
    SettingsReader(const Project& project, std::vector<std::string>& errors)
        : m_file((std::filesystem::path(project.assetsDir) / "project.json").string()), m_errors(errors) {}

    void text(const Json& obj, const char* key, const std::string& pointer, std::string& out) {
        if (!obj.contains(key)) return;
        if (obj[key].is_string()) out = obj[key].get<std::string>();
        else report(pointer + "/" + key, obj[key], "expected the ad unit id as a text");
    }
    // Both lo and hi are allowed. For an integer T the JSON number must itself be an integer, so
    // 3.0 is refused for failEvery, while a float T takes 1 as well as 1.0. The range is tested on
    // the double, before the conversion, so a value too large for T is never converted.
    template <class T>
    void number(const Json& obj, const char* key, const std::string& pointer, T lo, T hi, const char* meaning, T& out) {
        if (!obj.contains(key)) return;
        const Json& v = obj[key];
        const bool whole = std::is_integral_v<T>;
        if (!v.is_number() || (whole && !v.is_number_integer()) || v.get<double>() < lo || v.get<double>() > hi ||
            !std::isfinite(v.get<double>())) {
            report(pointer + "/" + key, v, std::string("expected ") + meaning + "; keeping " + Json(out).dump());
            return;
        }
        out = v.get<T>();
    }
    // An absent object gives false without a message, since leaving it out just means the
    // defaults.
    bool object(const Json& parent, const char* key, const std::string& pointer) {
        if (!parent.contains(key)) return false;
        if (parent[key].is_object()) return true;
        report(pointer + "/" + key, parent[key], "expected an object");
        return false;
    }

private:
    void report(const std::string& pointer, const Json& value, const std::string& what) {
        m_errors.push_back(m_file + ": " + pointer + ": " + value.dump() + " is not valid: " + what);
    }
    std::string m_file;
    std::vector<std::string>& m_errors;
};

}  // namespace

OfflineNetworkConfig OfflineNetworkConfig::fromProject(const Project& project, std::vector<std::string>& errors) {
    OfflineNetworkConfig c;
    SettingsReader r(project, errors);
    if (!r.object(project.settings, "ads", "/settings")) return c;
    const Json& ads = project.settings["ads"];
    // The unit ids are read before the network object, so a project without one still gets its
    // ids.
    r.text(ads, "bannerId", "/settings/ads", c.bannerId);
    r.text(ads, "interstitialId", "/settings/ads", c.interstitialId);
    r.text(ads, "rewardedId", "/settings/ads", c.rewardedId);
    if (!r.object(ads, "network", "/settings/ads")) return c;
    const Json& n = ads["network"];
    const std::string p = "/settings/ads/network";
    r.number(n, "fillRate", p, 0.0f, 1.0f, "a share of requests from 0 to 1 (1 fills every request)", c.fillRate);
    r.number(n, "loadLatency", p, 0.0f, 60.0f, "seconds from 0 to 60", c.loadLatency);
    r.number(n, "failEvery", p, 0, 1000000, "a whole number of requests, 0 for no failures", c.failEvery);
    r.number(n, "countdown", p, 0.0f, 120.0f, "seconds from 0 to 120", c.countdown);
    return c;
}

std::unique_ptr<OfflineNetwork> OfflineNetwork::fromProject(const Project& project) {
    std::vector<std::string> errors;
    auto network = std::make_unique<OfflineNetwork>(OfflineNetworkConfig::fromProject(project, errors));
    for (const std::string& e : errors) Log::error(e);
    return network;
}

AdAnswer OfflineNetwork::answer(const AdLoadRequest& request) {
    AdAnswer a;
    a.countdown = m_config.countdown;
    const std::string& unit = request.format == AdFormat::Banner         ? m_config.bannerId
                              : request.format == AdFormat::Interstitial ? m_config.interstitialId
                                                                         : m_config.rewardedId;
    // This check comes before both counters, so a refused request shifts neither the failure
    // rhythm nor the fill pattern.
    if (request.unitId.empty() || (!unit.empty() && request.unitId != unit)) {
        a.error = AdError{AdErrorCode::InvalidRequest, request.unitId.empty()
                                                           ? std::string("The ad unit id is empty.")
                                                           : "\"" + request.unitId + "\" is not this app's " + formatName(request.format) + " ad unit."};
        return a;
    }
    a.latency = m_config.loadLatency;
    ++m_requests;
    // With failEvery 3, requests 3, 6 and 9 fail. The return comes before m_tries advances, so
    // such a failure uses up no turn in the fill pattern.
    if (m_config.failEvery > 0 && m_requests % m_config.failEvery == 0) {
        a.error = AdError{AdErrorCode::NetworkError, "Network error."};
        return a;
    }
    // Request n fills when n·fillRate crosses a whole number: fills spread evenly, the first one fills.
    ++m_tries;
    const double f = m_config.fillRate;
    // With fillRate 0.5 the rounded-up values after tries 0 to 3 are 0, 1, 1 and 2, so tries 1 and
    // 3 fill and try 2 does not. With 0 the value never rises and nothing fills.
    if (std::ceil(m_tries * f - 1e-9) <= std::ceil((m_tries - 1) * f - 1e-9)) {
        a.error = AdError{AdErrorCode::NoFill, "No fill."};
        return a;
    }
    const Look& look = kLooks[static_cast<size_t>(m_tries) % kLooks.size()];
    a.background = look.background;
    a.accent = look.accent;
    return a;
}

}  // namespace lt
