// The benchmark town must be the same town the bare-library floor builds, seed for seed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "TownLayout.h"

using namespace lt::town;

namespace {

// Returns what the command prints to standard output. The result is empty if the pipe cannot be
// opened, and the exit status is dropped, so callers must judge by the text.
std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

TEST(TownLayout, HasTheCountsAndTheLoopOfTheWorkload) {
    const Layout l = makeLayout(12345);
    EXPECT_EQ(l.buildings.size(), 120u);
    EXPECT_EQ(l.props.size(), 200u);
    EXPECT_EQ(l.boxes.size(), 200u);
    EXPECT_EQ(l.triggers.size(), 30u);
    const std::string csv = layoutCsv(l);
    // 120 + 200 + 200 + 30 entries give 550 lines, and the text has one more.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 551);
    for (const Box& b : l.props) EXPECT_GE(loopDistance(b.c[0], b.c[2]), 2.5);
    double x, z, hx, hz;
    // A side is 67.5 long, so this point lies 10 past the first corner.
    loopPoint(67.5 + 10, x, z, hx, hz);  // second side: x = L, heading +z
    EXPECT_DOUBLE_EQ(x, kLoop);
    EXPECT_DOUBLE_EQ(z, -kLoop + 10);
    EXPECT_EQ(hz, 1);
}

#ifdef LT_TOWN_LAYOUT_REF
TEST(TownLayout, MatchesTheReferenceGeneratorForEverySeedChecked) {
    // The seeds take in both ends of the 32-bit range, and 2654435761 would not fit a signed int.
    for (uint32_t seed : {0u, 1u, 12345u, 2654435761u, 4294967295u}) {
        const std::string ours = layoutCsv(makeLayout(seed));
        const std::string ref = run(std::string(LT_TOWN_LAYOUT_REF) + " " + std::to_string(seed));
        // Stops here if the reference printed nothing, rather than reporting a layout mismatch.
        ASSERT_FALSE(ref.empty());
        EXPECT_EQ(ours, ref) << "seed " << seed;
    }
}
#endif

TEST(TownLayout, KeepsTheMd5OfTheDefaultSeed) {
    char path[] = "/tmp/lasttrain-town-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string csv = layoutCsv(makeLayout(12345));
    ASSERT_EQ(write(fd, csv.data(), csv.size()), static_cast<ssize_t>(csv.size()));
    close(fd);
    // md5sum prints 32 hex digits before the file name. The digest covers the CSV text, so a
    // change in number formatting fails this too.
    EXPECT_EQ(run(std::string("md5sum ") + path).substr(0, 32), "8fb07d238f9d187b6dbf408f31bcc550");
    unlink(path);
}

}  // namespace
