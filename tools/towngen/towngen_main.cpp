// lasttrain-towngen: writes the benchmark town of a seed as a level file.
//   lasttrain-towngen [--seed N] [--out FILE]     (default seed 12345, default output stdout)
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "TownLevel.h"

namespace {

// Returns the exit code 2, so main can return the call directly and a bad command line differs
// from a failed write, which exits with 1.
int usage(const char* why) {
    std::cerr << "lasttrain-towngen: " << why << "\nusage: lasttrain-towngen [--seed N] [--out FILE]\n"
              << "  --seed N    the town's seed, 0 to 4294967295 (12345)\n"
              << "  --out FILE  the level file to write (stdout)\n";
    return 2;
}

// strtoull accepts a minus sign and wraps the value round, so "-18446744073709551615" would come
// back as 1; an empty text would pass as 0. `seed` is written only on success.
bool parseSeed(const char* text, uint32_t& seed) {
    if (!*text || *text == '-') return false;
    // strtoull sets errno on overflow but never clears it, so an old error would reject a good
    // seed.
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (errno || *end || v > 0xffffffffull) return false;
    seed = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    uint32_t seed = lt::town::kDefaultSeed;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given last, without its value, falls through to the unknown-argument message.
        if (a == "--seed" && i + 1 < argc) {
            if (!parseSeed(argv[++i], seed)) return usage(("--seed: \"" + std::string(argv[i]) + "\" is not 0 to 4294967295").c_str());
        } else if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            return usage(("unknown argument \"" + a + "\"").c_str());
        }
    }
    const std::string text = lt::town::townLevelText(seed);
    if (out.empty()) {
        std::cout << text;
        return std::cout ? 0 : 1;
    }
    // Written beside the target and renamed over it, so a failed write never leaves half a level.
    const std::string tmp = out + ".tmp";
    {
        // Binary mode keeps the newlines as they are on every platform. The block around the
        // stream closes the file before it is renamed.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << text;
        // Pushes the buffered text out now, so that an error such as a full disk shows before the
        // old level is replaced.
        if (!f.flush()) {
            std::cerr << "lasttrain-towngen: cannot write " << tmp << ": " << std::strerror(errno) << "\n";
            std::remove(tmp.c_str());
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::cerr << "lasttrain-towngen: cannot replace " << out << ": " << std::strerror(errno) << "\n";
        std::remove(tmp.c_str());
        return 1;
    }
    return 0;
}
