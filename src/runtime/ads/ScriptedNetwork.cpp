/*
 * Builds canned answers and hands them out one per request, first in, first out within each
 * format.
 */
#include "runtime/ads/ScriptedNetwork.h"

namespace lt {

AdAnswer ScriptedNetwork::fill(float latency, float countdown) {
    AdAnswer a;
    a.latency = latency;
    a.countdown = countdown;
    return a;
}

AdAnswer ScriptedNetwork::fail(std::string message, float latency, AdErrorCode code) {
    AdAnswer a;
    a.latency = latency;
    a.error = AdError{code, std::move(message)};
    return a;
}

// Searches with find, so asking about an unscripted format adds no empty queue.
size_t ScriptedNetwork::pending(AdFormat format) const {
    const auto it = m_script.find(format);
    return it == m_script.end() ? 0 : it->second.size();
}

AdAnswer ScriptedNetwork::answer(const AdLoadRequest& request) {
    auto& queue = m_script[request.format];
    // Returned as a copy, so the fallback can serve further requests.
    if (queue.empty()) return fallback(request.format);
    AdAnswer a = std::move(queue.front());
    queue.pop_front();
    return a;
}

}  // namespace lt
