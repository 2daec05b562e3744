// Runs level inputs through the fuzz target without libFuzzer:
//   fuzz_level_corpus PATH...                      every file (folders: every file inside) once
//   fuzz_level_corpus --mutate N --seed S PATH...  then N seeded mutations of them, as the fuzzer
//                                                  would make (a build without clang's libFuzzer)
// An input that is not refused or loaded cleanly aborts with what went wrong, naming the input.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "LevelFuzz.h"

namespace fs = std::filesystem;

namespace {
size_t ownBytes(uint8_t* data, size_t size, size_t maxSize) {
    static unsigned counter = 0;
    return lt::fuzz::mutateBytes(data, size, maxSize, ++counter);
}
}  // namespace

int main(int argc, char** argv) {
    long mutations = 0;
    unsigned seed = 1;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--mutate" && i + 1 < argc) mutations = std::atol(argv[++i]);
        else if (a == "--seed" && i + 1 < argc) seed = static_cast<unsigned>(std::atol(argv[++i]));
        else if (fs::is_directory(a))
            for (const auto& e : fs::directory_iterator(a)) inputs.push_back(e.path());
        else inputs.emplace_back(a);
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "usage: fuzz_level_corpus [--mutate N] [--seed S] FILE-OR-FOLDER...\n");
        return 2;
    }
    std::vector<std::string> texts;
    for (const fs::path& p : inputs) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        texts.push_back(ss.str());
        std::fprintf(stderr, "%s\n", p.string().c_str());
        lt::fuzz::runLevelInput(reinterpret_cast<const uint8_t*>(texts.back().data()), texts.back().size());
    }
    std::mt19937 rng(seed);
    constexpr size_t kMaxLen = 262144;
    std::vector<uint8_t> buf(kMaxLen);
    for (long m = 0; m < mutations; ++m) {
        const size_t from = std::uniform_int_distribution<size_t>(0, texts.size() - 1)(rng);
        const std::string& t = texts[from];
        const size_t size = std::min(t.size(), kMaxLen);
        std::copy(t.begin(), t.begin() + static_cast<long>(size), buf.begin());
        const unsigned s = static_cast<unsigned>(rng());
        const size_t n = lt::fuzz::mutateLevel(buf.data(), size, kMaxLen, s, &ownBytes);
        if (std::getenv("LT_FUZZ_VERBOSE")) std::fprintf(stderr, "mutation %ld of %s (seed %u)\n", m, inputs[from].string().c_str(), s);
        lt::fuzz::runLevelInput(buf.data(), n);
    }
    std::printf("%zu inputs and %ld mutations refused or loaded cleanly\n", inputs.size(), mutations);
    return 0;
}
