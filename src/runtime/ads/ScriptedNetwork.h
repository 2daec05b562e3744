#pragma once
// A network for tests: each request gets the next scripted answer of its format, and unscripted
// requests the format's fallback (an ad at once, by default).
#include <deque>
#include <map>
#include <string>

#include "runtime/ads/AdNetwork.h"

namespace lt {

class ScriptedNetwork final : public AdNetwork {
public:
    /// An ad after `latency` seconds.
    static AdAnswer fill(float latency = 0, float countdown = 5);
    /// A failed load after `latency` seconds.
    static AdAnswer fail(std::string message = "No fill.", float latency = 0, AdErrorCode code = AdErrorCode::NoFill);

    /// Queues the answer to the next unanswered request of `format`.
    void script(AdFormat format, AdAnswer answer) { m_script[format].push_back(std::move(answer)); }
    /// What requests of `format` get once the script has run out.
    AdAnswer& fallback(AdFormat format) { return m_fallback[format]; }
    /// Scripted answers not used yet.
    size_t pending(AdFormat format) const;

    float initDelay = 0;  ///< real seconds that initialisation takes

    std::string name() const override { return "Scripted"; }
    float initLatency() const override { return initDelay; }
    AdAnswer answer(const AdLoadRequest& request) override;

private:
    std::map<AdFormat, std::deque<AdAnswer>> m_script;
    std::map<AdFormat, AdAnswer> m_fallback;
};

}  // namespace lt
