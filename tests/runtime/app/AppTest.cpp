// Application services: which addresses are opened, quitting, and network reachability (the system
// query's decision, its cache and the offline switch).
#include <gtest/gtest.h>

#include "runtime/app/App.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"

using namespace lt;

namespace {

// Checks the App service on a fresh Engine for each test: which URLs openURL accepts, how a quit
// is passed on, and how network reachability is decided, cached and overridden. Opened addresses
// pile up in openedURLs and refusals go to the captured log, so the tests judge openURL by its
// result and by both records. The routing decision is a static function fed with table text, which
// lets the cases describe networks that this machine does not have. The tests of the cache and the
// offline switch put a probe in place of the system query.
struct AppTest : ::testing::Test {
    Engine engine;
    // Members are built in the order they are declared, so engine has to stay above app, whose
    // initialiser uses it. The engine takes the unique_ptr; app is just a reference to the service
    // it holds.
    App& app = engine.addService(std::make_unique<App>(engine, App::Setup{}));
    Log::Capture log;
    AppTest() { Log::setStderr(false); }
};

}  // namespace

TEST_F(AppTest, OnlyHttpAndHttpsAddressesWithAHostAreOpened) {
    struct Case {
        const char* url;
        bool opens;
    };
    // The scheme matches in either case, and user, port and IPv6 literal are allowed. The refused
    // ones each break one rule, for example no "//", an empty host, a space, or port 99999 above
    // the limit of 65535. The backslash case is ambiguous: parsers disagree on whether its host is
    // evil.com or good.com.
    const Case cases[] = {
        {"https://lasttrain.example.com/privacy", true},
        {"HTTP://video.example.com/watch?v=1#t=30", true},
        {"https://user@example.com:8443/path", true},
        {"http://[2001:db8::1]/", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"lasttrain.example.com/privacy", false},
        {"https:lasttrain.example.com", false},
        {"https:///path", false},
        {"https://exa mple.com/", false},
        {"https://example.com/\nInjected log line", false},
        {"https://example.com:99999/", false},
        {"https://evil.com\\@good.com/", false},
        {"mailto:someone@example.com", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // Without this, the refusal logged for an earlier case would satisfy the check for a later
        // one.
        log.clear();
        EXPECT_EQ(app.openURL(c.url), c.opens) << c.url;
        if (!c.opens) EXPECT_TRUE(log.contains("App: refused to open")) << c.url;
    }
    // Headless: recorded in order, never handed to the system.
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"https://lasttrain.example.com/privacy",
                                                          "HTTP://video.example.com/watch?v=1#t=30",
                                                          "https://user@example.com:8443/path", "http://[2001:db8::1]/"}));
    // A refused address cannot forge a log line.
    log.clear();
    app.openURL("javascript:x\nFake line");
    // An unescaped newline would split the entry in two; here it must arrive as the text \x0A.
    // This is an ASSERT because the next line indexes the first entry.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("javascript:x\\x0AFake line"), std::string::npos) << log.lines()[0];
}

TEST_F(AppTest, QuitEndsTheGameAfterTheFrame) {
    EXPECT_FALSE(engine.quitRequested());
    app.quit();
    EXPECT_TRUE(engine.quitRequested());
}

TEST(Reachability, DecidedByADefaultRouteOnAnInterfaceThatIsUp) {
    const std::string v4Header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    // Destination and mask are both zero, so the row matches every address: a default route. The
    // local-only row has a non-zero destination and mask and therefore covers one subnet.
    const std::string v4Default = v4Header + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    const std::string v4LocalOnly = v4Header + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    const std::string v4Carrier = v4Header + "wwan0\t00000000\t0100000A\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    const std::string zero(32, '0');
    const std::string v6Default = zero + " 00 " + zero + " 00 fd000000000000000000000000000001 00000400 00000002 00000000 00000003     wlan0\n";
    // This row also has an all-zero destination with prefix length 00, so a check of the
    // destination alone would take it for a default route.
    const std::string v6Reject = zero + " 00 " + zero + " 00 " + zero + " ffffffff 00000001 00000000 00200200       lo\n";
    struct Case {
        const char* what;
        std::string v4, v6;
        std::vector<std::string> up;
        Reachability expected;
    };
    // The first two cases differ only in the list of interfaces that are up, so a route counts
    // only if its interface is in that list. wwan0 stands for the carrier, eth0 and wlan0 for a
    // local network, and the local one wins when both have a default route.
    const Case cases[] = {
        {"wired default route", v4Default, "", {"eth0"}, Reachability::ReachableViaLocalNetwork},
        {"default route on a downed interface", v4Default, "", {}, Reachability::NotReachable},
        {"only the local subnet", v4LocalOnly, "", {"eth0"}, Reachability::NotReachable},
        {"mobile data", v4Carrier, "", {"wwan0"}, Reachability::ReachableViaCarrier},
        {"Wi-Fi beats mobile data", v4Carrier, v6Default, {"wwan0", "wlan0"}, Reachability::ReachableViaLocalNetwork},
        {"IPv6 only", v4Header, v6Default, {"wlan0"}, Reachability::ReachableViaLocalNetwork},
        {"IPv6 reject route on loopback", v4Header, v6Reject, {"eth0"}, Reachability::NotReachable},
        {"no tables at all", "", "", {"eth0"}, Reachability::NotReachable},
    };
    for (const Case& c : cases) EXPECT_EQ(App::fromRouteTables(c.v4, c.v6, c.up), c.expected) << c.what;
    App::probeSystem();  // the real query runs without error on this machine, whatever it answers
}

TEST_F(AppTest, ReachabilityIsCachedAndAProbeReplacesTheSystem) {
    int probes = 0;
    app.setProbe([&] {
        ++probes;
        return Reachability::ReachableViaCarrier;
    });
    EXPECT_EQ(app.internetReachability(), Reachability::ReachableViaCarrier);
    EXPECT_EQ(app.internetReachability(), Reachability::ReachableViaCarrier);
    // Two queries but one probe call: the second answer came from the cache.
    EXPECT_EQ(probes, 1);
    // Setting a probe must also drop the cached answer, or the next query would still say
    // ReachableViaCarrier.
    app.setProbe([] { return Reachability::NotReachable; });  // losing the network
    EXPECT_EQ(app.internetReachability(), Reachability::NotReachable);
}

TEST(AppOffline, ReportsNotReachableWhateverTheSystemSays) {
    Engine engine;
    App& app = engine.addService(std::make_unique<App>(engine, App::Setup{.headless = true, .offline = true}));
    // The probe claims a network, so NotReachable can only come from the offline switch.
    app.setProbe([] { return Reachability::ReachableViaLocalNetwork; });
    EXPECT_EQ(app.internetReachability(), Reachability::NotReachable);
}
