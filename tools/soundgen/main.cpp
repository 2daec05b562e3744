// lasttrain-soundgen: writes the game's generated sounds to assets/audio/<name>.wav.
//   lasttrain-soundgen [--out DIR]   write every shipped sound (default: the built-in assets folder)
//   lasttrain-soundgen --check [--out DIR]   exit 1 if a file there differs from what the generator makes
//   lasttrain-soundgen --list        name, length and description of every sound
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Generator.h"
#include "runtime/audio/Synth.h"

namespace fs = std::filesystem;
using namespace lt;

int main(int argc, char** argv) {
    generator::Options options{.out = fs::path(LT_ASSETS_DIR) / "audio"};
    if (!generator::readOptions(argc, argv, "lasttrain-soundgen", options)) return 2;
    if (options.list) {
        for (const synth::Info& s : synth::catalogue())
            std::printf("%-14s %5.2f s%s%s  %s\n", s.name, s.seconds, s.loopable ? " loop" : "", s.shipped ? "" : " (not shipped)",
                        s.description);
        return 0;
    }
    const fs::path& out = options.out;
    const bool check = options.check;
    std::error_code ec;
    if (!check) fs::create_directories(out, ec);
    int failures = 0;
    size_t total = 0;
    for (const synth::Info& s : synth::catalogue()) {
        if (!s.shipped) continue;
        synth::Sound sound;
        std::string error;
        if (!synth::render(s.name, {}, sound, error)) {
            std::fprintf(stderr, "%s: %s\n", s.name, error.c_str());
            ++failures;
            continue;
        }
        const std::vector<uint8_t> wav = synth::encodeWav(sound);
        total += wav.size();
        const fs::path file = out / (std::string(s.name) + ".wav");
        if (check) {
            if (generator::readFile(file) != std::string(wav.begin(), wav.end())) {
                std::fprintf(stderr, "%s differs from the generator's output: run lasttrain-soundgen\n", file.string().c_str());
                ++failures;
            }
            continue;
        }
        std::ofstream f(file, std::ios::binary);
        f.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        if (!f) {
            std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
            ++failures;
        }
    }
    if (!failures) std::printf("%s %zu bytes of sound in %s\n", check ? "checked" : "wrote", total, out.string().c_str());
    return failures ? 1 : 0;
}
