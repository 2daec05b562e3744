#pragma once
// What the asset generators share: their command line, [--list | --check] [--out DIR], and reading
// back a file they wrote to see whether it is current.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace lt::generator {

struct Options {
    bool list = false;             ///< --list: say what the generator makes, and write nothing
    bool check = false;            ///< --check: compare the files with what it makes, and write nothing
    std::filesystem::path out;     ///< --out DIR: where the files go (the caller's default until then)
};

/// Reads `argv` into `options`. --list ends the reading (it alone decides what runs). On an argument it
/// does not know, prints the usage of `program` and returns false: the program exits with 2.
inline bool readOptions(int argc, char** argv, const char* program, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--list") {
            options.list = true;
            return true;
        }
        if (a == "--check") options.check = true;
        else if (a == "--out" && i + 1 < argc) options.out = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--list | --check] [--out DIR]\n", program);
            return false;
        }
    }
    return true;
}

/// The bytes of `file`: empty when it is missing or cannot be read.
inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace lt::generator
