#pragma once
// Application services: opening web addresses, quitting, and whether the device can reach the network.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Service.h"

namespace lt {

class Engine;

/// How the device reaches the internet, as the operating system reports it.
enum class Reachability {
    NotReachable,
    ReachableViaCarrier,       ///< a mobile data link (wwan, ppp, rmnet interfaces)
    ReachableViaLocalNetwork,  ///< Wi-Fi or a wired network
};

class App final : public Service {
public:
    struct Setup {
        bool headless = true;  ///< record opened addresses instead of handing them to the system
        bool offline = false;  ///< report the network as unreachable whatever the system says
    };
    /// Reachability answers are reused for this long, so a check every frame costs nothing.
    static constexpr std::chrono::seconds kReachabilityCache{3};
    /// Longest address handed on; longer ones are refused.
    static constexpr size_t kMaxUrlLength = 2048;

    App(Engine& engine, Setup setup);

    /// Hands `url` to the system's browser through SDL_OpenURL (which starts the desktop's opener
    /// directly, never through a shell) when it is an http or https address with a host; anything
    /// else is refused with a log line. Headless runs record the address instead of opening it.
    /// Returns whether the address was handed on (or recorded).
    bool openURL(std::string_view url);
    /// Addresses accepted by openURL in headless runs, oldest first.
    const std::vector<std::string>& openedURLs() const { return m_opened; }
    /// Whether openURL would accept `url`; otherwise `reason` says why not in a player-neutral way.
    static bool checkURL(std::string_view url, std::string& reason);

    /// Ends the game after the current frame.
    void quit();

    /// The network as the system reports it (cached for kReachabilityCache; `offline` forces
    /// NotReachable). Never waits for the network.
    Reachability internetReachability();

    using Probe = std::function<Reachability()>;
    /// Replaces the system query (tests, recorded demos); an empty probe restores it. Drops the cache.
    void setProbe(Probe probe);
    /// The system query: a non-loopback interface that is up and carries a default route (IPv4 or
    /// IPv6), read from /proc/net and getifaddrs.
    static Reachability probeSystem();
    /// The decision of probeSystem from the text of /proc/net/route and /proc/net/ipv6_route and the
    /// names of the interfaces that are up and running.
    static Reachability fromRouteTables(std::string_view ipv4Routes, std::string_view ipv6Routes,
                                        const std::vector<std::string>& upInterfaces);

private:
    using Clock = std::chrono::steady_clock;
    Engine& m_engine;
    Setup m_setup;
    std::vector<std::string> m_opened;
    Probe m_probe;
    bool m_cached = false;
    Reachability m_reachability = Reachability::NotReachable;
    Clock::time_point m_checkedAt{};
};

}  // namespace lt
