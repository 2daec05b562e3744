/*
 * Hides a link's button at start unless the build setting it names holds a real address. start()
 * reads the setting and asks isRealAddress, which lets App::checkURL vet the form first and then
 * compares the host cut out by lowerHost with the reserved names. MainMenu::openLink asks the same
 * function again before it opens anything.
 */
#include "game/menu/LinkButton.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "runtime/app/App.h"
#include "runtime/scene/Project.h"

namespace lt::game {

namespace {
std::string lowerHost(const std::string& address) {
    // checkURL has vetted the form: "scheme://[user@]host[:port][/?#...]".
    std::string_view rest(address);
    // Needs the vetted form: without "//", find gives npos, and npos + 2 wraps to 1.
    rest.remove_prefix(rest.find("//") + 2);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    // An IPv6 host keeps its brackets and leaves early, since the port cut below would split it at
    // one of its own colons.
    if (!authority.empty() && authority.front() == '[') return std::string(authority.substr(0, authority.find(']') + 1));
    std::string host(authority.substr(0, authority.rfind(':')));
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    while (!host.empty() && host.back() == '.') host.pop_back();
    return host;
}

bool endsWithLabel(const std::string& host, std::string_view name) {
    return host == name || (host.size() > name.size() && host.ends_with(name) && host[host.size() - name.size() - 1] == '.');
}
}  // namespace

bool LinkButton::isRealAddress(const std::string& address) {
    std::string reason;
    if (!App::checkURL(address, reason)) return false;
    const std::string host = lowerHost(address);
    // Names set aside for examples, documentation and tests never lead to a real page.
    constexpr std::array<std::string_view, 8> reserved{"example.com", "example.net", "example.org", "example",
                                                       "test",        "invalid",     "localhost",   "local"};
    return !host.empty() && std::none_of(reserved.begin(), reserved.end(), [&](std::string_view r) { return endsWithLabel(host, r); });
}

void LinkButton::start() {
    if (!isRealAddress(Project::setting(setting))) gameObject().setActive(false);
}

void LinkButton::describe(Describe<LinkButton>& d) {
    d.doc("an outbound link's button: hidden when the build setting holds no real address");
    d.field("setting", &LinkButton::setting, "the build setting with the address, a JSON pointer (\"/links/privacyPolicy\")");
}

}  // namespace lt::game
