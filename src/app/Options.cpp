/*
 * Turns the command line into an Options value and holds the help text. parseOptions walks argv
 * once from left to right: its local need() fetches the value after a flag, and number() converts
 * whole numbers. It stops at the first fault and leaves a message in `error`. Rules that involve
 * two options are checked after the walk, so the order of flags on the command line does not
 * matter to them.
 */
#include "app/Options.h"

#include <charconv>
#include <cstdlib>

namespace lt::app {

// The defaults and ranges quoted here are plain text: the values in force are the initialisers in
// Options.h and the checks in parseOptions, so change them together.
std::string usage() {
    return R"(lasttrain: a first-person adventure for touch screens

usage: lasttrain [options]

  --headless            run without window, GPU or sound (frames step a fixed --dt)
  --level NAME          start in assets/levels/NAME.json instead of the main menu
  --frames N            run N frames, then exit 0
  --dt SECONDS          frame time of headless runs (default 0.016667)
  --seed N              seed of the random source (default: the clock)
  --data-dir DIR        where progress (progress.db) and the log file live
                        (default: $XDG_DATA_HOME/lasttrain or ~/.local/share/lasttrain)
  --assets DIR          the assets folder (default: the one the game was built with)
  --replay FILE         play a script of input events and expectations; exit 0 when all are met
  --record FILE         write this session's input as a script
  --autoplay            a bot plays the game through from the main menu with the on-screen controls
                        (each level's plan: assets/levels/NAME.goals.json), in real time in a window;
                        seed 1 unless --seed is given, a fresh temporary data folder unless
                        --data-dir is; exit 0 when it reaches the end, 1 naming the goal it was stuck at
  --mode MODE           the difficulty the bot picks in the menu: Easy (default), Medium or Hard
  --demo                play the level's recorded demo (assets/demos/NAME.replay; the town's opening
                        by default) through the on-screen controls, with seed 1 unless --seed is given
  --screenshot FILE     after --frames N (or a --replay that ends sooner), write the last frame as a PNG
  --size WxH            window size in pixels (default 1280x720)
  --quality N           graphics quality 0-4 for this run
  --offline             act as if the network were unreachable
  --validate FILE...    check level files; print every error, exit 1 if any
  --print-schema        print a JSON Schema of the level format
  --help                this text
)";
}

namespace {
// The whole string must be the number: for "12x" from_chars stops at the x, so r.ptr is not e and
// the result is false. An empty string, a leading space or plus sign, and a value too large for T
// fail too.
template <class T>
bool number(const std::string& s, T& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}
}  // namespace

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    // `i` is the loop's own index, taken by reference, so the loop goes on after the value. A
    // value may start with a dash, which lets "--frames -5" reach its range check.
    auto need = [&](int& i, const std::string& flag, std::string& value) {
        if (i + 1 >= argc) {
            error = flag + " needs a value";
            return false;
        }
        value = argv[++i];
        // An empty value would quietly mean "none" (the main menu for --level, no script for --replay).
        if (value.empty()) {
            error = flag + " needs a value, and \"\" is empty" +
                    (flag == "--level" ? std::string(": name a level of assets/levels/ (--level Town)") : std::string());
            return false;
        }
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::string v;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--print-schema") o.printSchema = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--demo") o.demo = true;
        else if (a == "--offline") o.offline = true;
        else if (a == "--level") {
            if (!need(i, a, o.level)) return false;
        } else if (a == "--mode") {
            if (!need(i, a, o.mode)) return false;
            // The match is exact, so "easy" is refused.
            if (o.mode != "Easy" && o.mode != "Medium" && o.mode != "Hard") {
                error = "--mode needs Easy, Medium or Hard, found \"" + o.mode + "\"";
                return false;
            }
        } else if (a == "--data-dir") {
            if (!need(i, a, o.dataDir)) return false;
        } else if (a == "--assets") {
            if (!need(i, a, o.assetsDir)) return false;
        } else if (a == "--replay") {
            if (!need(i, a, o.replay)) return false;
        } else if (a == "--record") {
            if (!need(i, a, o.record)) return false;
        } else if (a == "--screenshot") {
            if (!need(i, a, o.screenshot)) return false;
        } else if (a == "--frames") {
            // Parsed into a local, so o.frames is set only once the value has passed. 0 is
            // accepted and differs from leaving the option out: the run then ends before its first
            // frame.
            long n = 0;
            if (!need(i, a, v)) return false;
            if (!number(v, n) || n < 0) {
                error = "--frames needs a whole number of frames, found \"" + v + "\"";
                return false;
            }
            o.frames = n;
        } else if (a == "--seed") {
            // from_chars takes no minus sign for an unsigned type, so "-1" fails in number()
            // without a range check.
            unsigned long long n = 0;
            if (!need(i, a, v)) return false;
            if (!number(v, n)) {
                error = "--seed needs a whole number, found \"" + v + "\"";
                return false;
            }
            o.seed = n;
        } else if (a == "--dt") {
            if (!need(i, a, v)) return false;
            char* end = nullptr;
            const float dt = std::strtof(v.c_str(), &end);
            // *end is the first character strtof did not use, so "0.5s" is refused. The range is
            // written as a negated test so that "nan", for which both comparisons are false, is
            // refused as well; 1 is allowed and 0 is not.
            if (!end || *end || !(dt > 0 && dt <= 1)) {
                error = "--dt needs a frame time in seconds between 0 and 1, found \"" + v + "\"";
                return false;
            }
            o.dt = dt;
        } else if (a == "--quality") {
            int q = 0;
            if (!need(i, a, v)) return false;
            if (!number(v, q) || q < 0 || q > 4) {
                error = "--quality needs a level from 0 to 4, found \"" + v + "\"";
                return false;
            }
            o.quality = q;
        } else if (a == "--size") {
            if (!need(i, a, v)) return false;
            const size_t x = v.find('x');
            int w = 0, h = 0;
            // "800x600" splits at index 3 into 800 and 600. With "800x600x2" the second part is
            // "600x2", which number() refuses. The conversions come before the limits because
            // those read w and h.
            if (x == std::string::npos || !number(v.substr(0, x), w) || !number(v.substr(x + 1), h) || w < 160 ||
                h < 120 || w > 8192 || h > 8192) {
                error = "--size needs WIDTHxHEIGHT in pixels (at least 160x120), found \"" + v + "\"";
                return false;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--validate") {
            // Takes every argument up to the next one that begins with "--": "a.json b.json
            // --offline" gives two files. rfind with position 0 tests only the start of the
            // string.
            while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) {
                if (!*argv[i + 1]) {
                    error = "--validate needs level files, and \"\" is empty";
                    return false;
                }
                o.validate.emplace_back(argv[++i]);
            }
            // The loop takes nothing when --validate comes last or another option follows it
            // directly.
            if (o.validate.empty()) {
                error = "--validate needs at least one level file";
                return false;
            }
        } else {
            // Arguments without a dash end up here too, since file names are read only after
            // --validate.
            error = "unknown option \"" + a + "\" (see --help)";
            return false;
        }
    }
    // main stores the demo's own file in o.replay, and with the bot the exit code comes from the
    // bot and not from the script.
    if ((o.autoplay || o.demo) && !o.replay.empty()) {
        error = std::string(o.autoplay ? "--autoplay" : "--demo") + " plays by itself: leave out --replay";
        return false;
    }
    if (o.autoplay && o.demo) {
        error = "--autoplay (the bot) and --demo (a recorded demo) are two ways to watch: choose one";
        return false;
    }
    // need() refuses empty values, so an empty mode means the option was not given; main then uses
    // Easy.
    if (!o.mode.empty() && !o.autoplay) {
        error = "--mode is the difficulty the bot picks in the menu: it goes with --autoplay";
        return false;
    }
    return true;
}

}  // namespace lt::app
