#pragma once
// Application services: opening web addresses, quitting, whether the device can reach the network, what
// the system says about the app's life (background, focus, low memory, termination: each saves the
// store at once), and the line that tells the player when progress is not being saved.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Service.h"

union SDL_Event;

namespace lt {

class Engine;
class Texture;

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
        bool interactive = false;  ///< a player is at the window: a last message at quit waits for them
    };
    /// How long news about saving (the store's announcements) stays on the screen, in real seconds.
    static constexpr double kAnnouncementSeconds = 6;
    /// Longest wait of the last message at quit.
    static constexpr std::chrono::seconds kLastMessageWait{12};
    /// Reachability answers are reused for this long, so a check every frame costs nothing.
    static constexpr std::chrono::seconds kReachabilityCache{3};
    /// Longest address handed on; longer ones are refused.
    static constexpr size_t kMaxUrlLength = 2048;

    App(Engine& engine, Setup setup);
    ~App() override;

    /// Events from the system about the app's life. Going to the background, losing focus, being
    /// minimised or hidden, a low-memory warning and termination may each be followed by the process
    /// being stopped or killed without another word, so each saves the store at once (Store::flush).
    /// SDL_QUIT and SDL_APP_TERMINATING also end the game after the current frame. Returns whether the
    /// event was one of these. Main thread (the frame loop's event polling).
    bool handleEvent(const SDL_Event& event);

    /// What the player is being told about saving, shown over the game: the store's problem while it
    /// lasts, else its latest news for kAnnouncementSeconds; empty when there is nothing to say.
    const std::string& notice() const { return m_notice; }
    /// The last message at quit when changes could not be saved (also logged); empty otherwise.
    const std::string& lastMessage() const { return m_lastMessage; }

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
    /// Picks this frame's notice and queues it on the overlay, above the UI and the ads.
    void endOfFrame() override;
    /// After the store's last save (it was added before the app): when changes were lost, says so; a
    /// window shows it over the last frame until a key, a tap or kLastMessageWait.
    void shutdown() override;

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
    struct Font;
    void queueNotice();
    void showLastMessage();
    std::unique_ptr<Font> m_font;
    std::string m_notice;
    std::string m_news;
    double m_newsUntil = 0;
    std::string m_lastMessage;
    bool m_cached = false;
    Reachability m_reachability = Reachability::NotReachable;
    Clock::time_point m_checkedAt{};
};

}  // namespace lt
