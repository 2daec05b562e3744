/*
 * Vets web addresses before handing them to the system or browser, and works out how the device is
 * connected. openURL goes no further than checkURL for a refused address; an accepted one is
 * recorded in a headless run and opened otherwise. internetReachability keeps its last answer for
 * a short time and asks either the installed probe or probeSystem. Outside the browser,
 * probeSystem only gathers interface names and route text, and fromRouteTables decides from those
 * arguments alone, so the decision can be exercised with made-up tables.
 */
#include "runtime/app/App.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"

namespace lt {

namespace {

// Plain ASCII ranges, unlike the <cctype> functions, don't depend on the locale and accept
// negative char values, which bytes of UTF-8 text can be.
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

/// The address as a log line can show it: control characters and bytes outside ASCII as \xNN, and
/// cut short, so a hostile link cannot forge log lines.
std::string printable(std::string_view s) {
    std::string out;
    for (char ch : s.substr(0, 200)) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7f) {
            // Four characters such as \x0A plus the terminating zero.
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    if (s.size() > 200) out += "…";
    return out;
}

/// A host name (letters, digits, '-', '.', '_') or a bracketed IPv6 literal.
bool validHost(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') return false;
        return std::all_of(host.begin() + 1, host.end() - 1, [](char c) {
            return isDigit(c) || (lower(c) >= 'a' && lower(c) <= 'f') || c == ':' || c == '.';
        });
    }
    return std::all_of(host.begin(), host.end(),
                       [](char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_'; });
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool isCarrierInterface(std::string_view name) {
    // Prefixes, because the system numbers its interfaces: wwan0 and rmnet_data1 both match.
    for (std::string_view p : {"wwan", "ppp", "rmnet", "ccmni"})
        if (startsWith(name, p)) return true;
    return false;
}

std::string readFile(const char* path) {
    // A file that can't be opened yields an empty string, which fromRouteTables reads as a table
    // without routes.
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

bool App::checkURL(std::string_view url, std::string& reason) {
    if (url.empty()) {
        reason = "the address is empty";
        return false;
    }
    if (url.size() > kMaxUrlLength) {
        reason = "the address is longer than " + std::to_string(kMaxUrlLength) + " characters";
        return false;
    }
    for (char ch : url) {
        // Where char is signed, bytes from 0x80 up would be negative and fall under the 0x20 test;
        // as unsigned they pass here, though validHost still refuses them in a host.
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7f) {
            reason = "the address holds a space or a control character";
            return false;
        }
        // Browsers read a backslash as '/' in web addresses: "https://a.com\@b.com" opens a.com, not
        // the b.com that the host check below would see.
        if (ch == '\\') {
            reason = "the address holds a backslash (write it as %5C)";
            return false;
        }
    }
    const size_t colon = url.find(':');
    // "example.com/a" has no colon and stops here, while "localhost:8080" counts as having the
    // scheme "localhost" and is refused by the http/https test instead.
    const bool hasScheme = colon != std::string_view::npos && colon > 0 && isAlpha(url[0]) &&
                           std::all_of(url.begin(), url.begin() + static_cast<long>(colon),
                                       [](char c) { return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.'; });
    if (!hasScheme) {
        reason = "the address has no scheme; write it as https://host/path";
        return false;
    }
    std::string scheme;
    for (char c : url.substr(0, colon)) scheme += lower(c);
    if (scheme != "http" && scheme != "https") {
        reason = "only http and https addresses are opened, not \"" + scheme + ":\"";
        return false;
    }
    const std::string_view rest = url.substr(colon + 1);
    if (!startsWith(rest, "//")) {
        reason = "expected \"//\" and a host after \"" + scheme + ":\"";
        return false;
    }
    // The authority ends at the first '/', '?' or '#': "//host/a" finds the slash at 6 and takes 4
    // characters. With none of them, npos - 2 is still larger than the text, so substr takes all
    // the rest.
    std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    std::string_view host = authority;
    // A port follows the last ':' that is not inside an IPv6 literal.
    if (const size_t c = authority.rfind(':'); c != std::string_view::npos && authority.find(']', c) == std::string_view::npos) {
        const std::string_view port = authority.substr(c + 1);
        // The order matters: std::stoi throws on empty or overlong numbers, so it runs only on one
        // to five digits. 70000 gets that far and fails the range test.
        if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), isDigit) || std::stoi(std::string(port)) > 65535) {
            reason = "the port is not a number from 0 to 65535";
            return false;
        }
        host = authority.substr(0, c);
    }
    if (!validHost(host)) {
        reason = host.empty() ? "the address has no host"
                              : "the host may hold only letters, digits, '-', '.' and '_' (or an [IPv6] address)";
        return false;
    }
    return true;
}

bool App::openURL(std::string_view url) {
    std::string reason;
    if (!checkURL(url, reason)) {
        Log::warning("App: refused to open \"" + printable(url) + "\": " + reason);
        return false;
    }
    // A string_view need not end in a zero, which the C calls below rely on.
    const std::string address(url);
    if (m_setup.headless) {
        Log::info("App: open " + address + " (headless: recorded, not opened)");
        m_opened.push_back(address);
        return true;
    }
#ifdef __EMSCRIPTEN__
    // In a browser the address opens in a new tab, which gets no handle on the game's page.
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer'); }, address.c_str());
    Log::info("App: opened " + address + " in a new tab");
#else
    if (SDL_OpenURL(address.c_str()) != 0) {
        Log::warning("App: the system could not open " + address + ": " + SDL_GetError());
        return false;
    }
    Log::info("App: opened " + address);
#endif
    return true;
}

void App::quit() { m_engine.requestQuit(); }

Reachability App::internetReachability() {
    // Comes before the cache, so an offline run neither calls the probe nor changes the stored
    // answer.
    if (m_setup.offline) return Reachability::NotReachable;
    const Clock::time_point now = Clock::now();
    if (!m_cached || now - m_checkedAt >= kReachabilityCache) {
        m_reachability = m_probe ? m_probe() : probeSystem();
        m_checkedAt = now;
        m_cached = true;
    }
    return m_reachability;
}

void App::setProbe(Probe probe) {
    m_probe = std::move(probe);
    // With m_cached false, the next query asks the new probe whatever the age of the old answer.
    m_cached = false;
}

Reachability App::fromRouteTables(std::string_view ipv4Routes, std::string_view ipv6Routes,
                                  const std::vector<std::string>& upInterfaces) {
    std::vector<std::string> viaDefault;  // interfaces that carry a default route
    // /proc/net/route: Iface Destination Gateway Flags RefCnt Use Metric Mask … (hex, header first).
    std::istringstream v4{std::string(ipv4Routes)};
    std::string line;
    // Drops the header line; the IPv6 table has none, so its loop starts at the first line.
    std::getline(v4, line);
    while (std::getline(v4, line)) {
        std::istringstream f(line);
        std::string iface, dest, gateway, refcnt, use, metric, mask;
        unsigned flags = 0;
        if (!(f >> iface >> dest >> gateway >> std::hex >> flags >> refcnt >> use >> metric >> mask)) continue;
        if (dest == "00000000" && mask == "00000000" && (flags & 0x1)) viaDefault.push_back(iface);
    }
    // /proc/net/ipv6_route: dest prefix-length src src-length next-hop metric refcnt use flags iface.
    std::istringstream v6{std::string(ipv6Routes)};
    while (std::getline(v6, line)) {
        std::istringstream f(line);
        std::string dest, prefix, src, srcLen, hop, metric, refcnt, use, iface;
        unsigned flags = 0;
        if (!(f >> dest >> prefix >> src >> srcLen >> hop >> metric >> refcnt >> use >> std::hex >> flags >> iface)) continue;
        // A reject route can match every destination and still carry no traffic, so it doesn't
        // count as a way out.
        const bool up = flags & 0x1, reject = flags & 0x200;
        if (dest == std::string(32, '0') && prefix == "00" && up && !reject) viaDefault.push_back(iface);
    }
    bool carrier = false;
    for (const std::string& iface : viaDefault) {
        if (iface == "lo" || std::find(upInterfaces.begin(), upInterfaces.end(), iface) == upInterfaces.end()) continue;
        // A local network wins whatever the order: with default routes on rmnet0 and then wlan0,
        // the first only sets carrier and the second decides the answer.
        if (!isCarrierInterface(iface)) return Reachability::ReachableViaLocalNetwork;
        carrier = true;
    }
    return carrier ? Reachability::ReachableViaCarrier : Reachability::NotReachable;
}

Reachability App::probeSystem() {
#ifdef __EMSCRIPTEN__
    // A page knows what the browser tells it: whether it is online, and the kind of link where the
    // browser names it (Network Information API, where there is one).
    const int link = EM_ASM_INT({
        if (!navigator.onLine) return 0;
        const c = navigator.connection;
        return c && c.type === 'cellular' ? 1 : 2;
    });
    // The script yields 0 offline, 1 for a cellular link and 2 otherwise, so a browser that
    // doesn't name its link counts as a local network.
    return link == 0 ? Reachability::NotReachable
                     : link == 1 ? Reachability::ReachableViaCarrier : Reachability::ReachableViaLocalNetwork;
#else
    std::vector<std::string> up;
    ifaddrs* list = nullptr;
    // On failure the list of names stays empty, and the result is NotReachable whatever the routes
    // say.
    if (getifaddrs(&list) == 0) {
        for (ifaddrs* a = list; a; a = a->ifa_next) {
            const unsigned flags = a->ifa_flags;
            // getifaddrs returns an entry per address, so an interface with both IPv4 and IPv6
            // shows up repeatedly; the search keeps its name once.
            if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK) && a->ifa_name &&
                std::find(up.begin(), up.end(), a->ifa_name) == up.end())
                up.emplace_back(a->ifa_name);
        }
        // The names were copied into strings, so nothing in up points into the freed list.
        freeifaddrs(list);
    }
    return fromRouteTables(readFile("/proc/net/route"), readFile("/proc/net/ipv6_route"), up);
#endif
}

}  // namespace lt
