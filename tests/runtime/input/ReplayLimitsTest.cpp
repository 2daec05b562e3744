// Replay scripts from outside: files that are not scripts, and numbers past what a script may ask for,
// are refused with the line and what is valid.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/input/Replay.h"

namespace fs = std::filesystem;
using namespace lt;

TEST(ReplayLimits, NumbersPastTheLimitsAreRefusedAtTheirLine) {
    struct Case {
        std::string line;
        const char* words;
    };
    // 99999999999 is past a 32-bit int, while 1e3 is a small number whose notation a finger id
    // does not accept. The 1000 open brackets check that a deeply nested value ends in a message
    // too.
    const Case cases[] = {
        {"wait 99999999999999999999", "wait takes a number of frames"},  // past a long
        {"wait 9223372036854775807", "at most 1000000000"},            // frame + wait overflowed
        {"wait 1000000001", "at most 1000000000"},
        {"wait 1e300s", "at most 1000000000"},
        {"down 99999999999 10 10", "down takes a finger id"},
        {"cancel 1e3", "cancel takes a finger id"},
        {"expect field #a T.f == " + std::string(1000, '['), "is not JSON"},
    };
    for (const Case& c : cases) {
        ReplayScript s;
        std::string error;
        EXPECT_FALSE(ReplayScript::parse(c.line, "t.replay", s, error)) << c.line;
        // rfind from position 0 can match only at the very start, so nothing may come before the
        // file name and line.
        EXPECT_EQ(error.rfind("t.replay:1: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.words), std::string::npos) << error;
    }
    ReplayScript s;
    std::string error;
    // Values exactly at the limits pass. The limit holds for one line, not the sum: the second
    // wait takes this script past 1000000000 frames.
    EXPECT_TRUE(ReplayScript::parse("wait 1000000000\nwait 2.5s\ndown 2147483647 1 1\n", "t.replay", s, error)) << error;
}

TEST(ReplayLimits, OnlyRegularFilesOfASaneSizeAreRead) {
    std::string dir = (fs::temp_directory_path() / "lasttrain-replay-XXXXXX").string();
    // mkdtemp writes the real name over the X's inside dir, so the paths below can be built only
    // after it.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string pipe = dir + "/pipe.replay", big = dir + "/big.replay";
    // Opening a pipe that has no writer blocks a plain read, so a loader that did not check the
    // file type first would hang here.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    { std::ofstream(big) << "wait 1\n"; }
    // 64 << 20 is 67108864, so the file is one byte over the limit.
    fs::resize_file(big, (size_t{64} << 20) + 1);
    const std::pair<std::string, const char*> cases[] = {
        {"/dev/zero", "not a regular file"},
        {pipe, "not a regular file"},
        {dir, "a folder, not a file"},
        {big, "more than the 67108864"},
        {dir + "/missing.replay", "does not exist"},
    };
    for (const auto& [path, words] : cases) {
        ReplayScript s;
        std::string error;
        EXPECT_FALSE(ReplayScript::load(path, s, error)) << path;
        EXPECT_NE(error.find(path + ": cannot read the replay script: "), std::string::npos) << error;
        EXPECT_NE(error.find(words), std::string::npos) << error;
    }
    fs::remove_all(dir);
}
