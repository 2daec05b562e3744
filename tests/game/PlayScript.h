#pragma once
// Plays a replay script (docs/replay-format.md) written inline in a test on a World, as
// `lasttrain --replay` plays a file: fingers, controls by level id, the joystick, and expectations.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

#include "runtime/input/Replay.h"
#include "runtime/scene/SceneManager.h"
#include "support/World.h"

namespace lt::test {

/// Runs `script` until it ends (at most `maxFrames` frames of 1/60 s); returns the failure of the
/// line that failed, "" when every line ran and every expectation held.
inline std::string playScript(World& w, std::string_view script, int maxFrames = 60 * 120) {
    ReplayScript parsed;
    std::string error;
    if (!ReplayScript::parse(script, "inline.replay", parsed, error)) return "does not parse: " + error;
    ReplayRunner runner(w.engine(), std::move(parsed));
    for (int i = 0; i < maxFrames && !runner.finished(); ++i) w.step();
    if (!runner.finished()) runner.stopEarly();
    return runner.failure();
}

/// Starts the game at the main menu and enters the town as a player does: Play, then a difficulty
/// (`mode`, "Easy" by default), behind the loading screen. The menu's ad service (the offline house-ad
/// network) comes along into the town. False when the town was not reached.
inline bool enterTownFromTheMenu(World& w, const std::string& mode = "Easy") {
    if (!w.loadLevel("MainMenu")) return false;
    std::string lower = mode;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const std::string failure = playScript(w, "wait 6s\ntap #play\nwait 3\ntap #" + lower + "\nwait 3\n");
    EXPECT_EQ(failure, "");
    for (int i = 0; i < 600 && w.scenes().activeBuildIndex() != 1; ++i) w.step();
    w.step(5);
    return w.scenes().activeBuildIndex() == 1;
}

}  // namespace lt::test
