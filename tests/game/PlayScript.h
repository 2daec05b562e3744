#pragma once
// Plays a replay script (docs/replay-format.md) written inline in a test on a World, as
// `lasttrain --replay` plays a file: fingers, controls by level id, the joystick, and expectations.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "runtime/input/Replay.h"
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

}  // namespace lt::test
