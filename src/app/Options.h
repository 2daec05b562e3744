#pragma once
#include <optional>
#include <string>
#include <vector>

namespace lt::app {

/// The command line of `lasttrain`.
struct Options {
    bool help = false;
    bool headless = false;
    std::string level;                 ///< --level NAME: start in this level instead of the main menu
    std::optional<long> frames;        ///< --frames N: run N frames and exit 0
    std::optional<unsigned long long> seed;
    std::string dataDir;               ///< --data-dir DIR: where progress and the log file live
    std::string assetsDir;             ///< --assets DIR (default: the shipped assets)
    std::vector<std::string> validate; ///< --validate FILE…
    bool printSchema = false;
    float dt = 1.0f / 60.0f;           ///< --dt S: fixed frame time of headless runs
    std::string replay;
    std::string record;
    bool autoplay = false;             ///< --autoplay: the bot plays the game through
    bool demo = false;                 ///< --demo: the level's recorded demo plays
    std::string mode;                  ///< --mode: the difficulty the bot picks in the menu
    std::string screenshot;
    int width = 1280;
    int height = 720;
    std::optional<int> quality;
    bool offline = false;
};

/// Parses argv; on a bad command line returns false with a message in `error`.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);
std::string usage();

}  // namespace lt::app
