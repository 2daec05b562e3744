// The command line: values that would quietly mean something else are refused with a clear line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

using namespace lt;

namespace {
// Builds an argv as main would receive it, with the program name first. The pointers are taken
// after the insert, which may move the strings, and they stay valid through the call because args
// is this function's own copy.
bool parse(std::vector<std::string> args, app::Options& o, std::string& error) {
    args.insert(args.begin(), "lasttrain");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return app::parseOptions(static_cast<int>(argv.size()), argv.data(), o, error);
}
}  // namespace

TEST(Options, EmptyValuesAreRefusedNotTakenForNone) {
    struct Case {
        std::vector<std::string> args;
        const char* words;
    };
    // An empty value and an absent one are separate cases: the last entry ends right after
    // --level, and its expected words omit the part about "" being empty.
    const Case cases[] = {
        {{"--level", ""}, "--level needs a value, and \"\" is empty: name a level"},  // started the main menu
        {{"--replay", ""}, "--replay needs a value"},                                  // ran without a script
        {{"--record", ""}, "--record needs a value"},
        {{"--data-dir", ""}, "--data-dir needs a value"},
        {{"--validate", "a.json", ""}, "--validate needs level files, and \"\" is empty"},
        {{"--level"}, "--level needs a value"},
    };
    for (const Case& c : cases) {
        app::Options o;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, error)) << c.words;
        EXPECT_NE(error.find(c.words), std::string::npos) << error;
    }
    // The same flags with real values must still parse.
    app::Options o;
    std::string error;
    ASSERT_TRUE(parse({"--level", "Town", "--replay", "x.replay"}, o, error)) << error;
    EXPECT_EQ(o.level, "Town");
}
