#pragma once
// Replay scripts: timed input (fingers, controls by level object id, keys, the joystick) and
// expectations about the game's state, in the line format of docs/replay-format.md. A script runs as
// an input stage, so its lines take effect at the start of a frame, before the frame's events apply.
// The recorder writes a session's input in the same format.
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/input/Input.h"

namespace lt {

class Engine;

/// Compares two numbers as a script's expectations do: `op` is ==, !=, <, <=, > or >=, and the two
/// count as equal within 1e-4 of the larger of 1 and |b|.
bool compareNumbers(double a, const std::string& op, double b);

/// One line of a script, split into words ("quoted text" is one word and keeps its quotes).
struct ReplayLine {
    int number = 0;  ///< 1-based line number in the file
    std::string text;
    std::vector<std::string> words;
};

struct ReplayScript {
    std::string fileName;
    std::vector<ReplayLine> lines;  ///< commands only (no blank or comment lines)

    /// Parses and checks every line; false with every problem in `error` ("file:line: message").
    static bool parse(std::string_view text, const std::string& fileName, ReplayScript& out, std::string& error);
    static bool load(const std::string& path, ReplayScript& out, std::string& error);
};

/// Plays a script on an engine (which must have an Input service); it adds itself to the input's
/// stages and must not outlive the engine.
class ReplayRunner final : public InputStage {
public:
    ReplayRunner(Engine& engine, ReplayScript script);
    ~ReplayRunner() override;
    ReplayRunner(const ReplayRunner&) = delete;
    ReplayRunner& operator=(const ReplayRunner&) = delete;

    void beforeEvents(Input& input, float dt) override;

    /// The script has run to its end or stopped at a failed line.
    bool finished() const { return m_done; }
    bool failed() const { return !m_failure.empty(); }
    /// "file:line: text: what was found" of the line that failed; empty when none did.
    const std::string& failure() const { return m_failure; }
    /// The run ends before the script did (a frame limit): a failure naming the line it waits at.
    void stopEarly();
    int exitCode() const { return failed() ? 1 : 0; }
    /// Asks the engine to quit once the script has ended (the app's --replay).
    bool quitWhenDone = false;

private:
    void end();
    bool run(const ReplayLine& line, Input& input, std::string& why);
    bool expect(const ReplayLine& line, std::string& why);
    void fail(const ReplayLine& line, const std::string& why);
    Vec2 toScreen(Vec2 p) const;

    Engine& m_engine;
    ReplayScript m_script;
    size_t m_next = 0;
    long m_frame = 0;
    long m_resumeFrame = 0;
    double m_clock = 0;   // real time seen by the script: the sum of frame times
    double m_resumeTime = 0;
    bool m_done = false;
    std::string m_failure;
    Vec2 m_recordedScreen{0};  // "screen W H": positions are scaled from this size
    std::vector<std::pair<std::string, int>> m_pressed;  // control object id → its finger
    size_t m_playsAtStart = 0;  // the audio record's length when the script started

    int m_sink = 0;
    mutable std::mutex m_logMutex;
    std::vector<std::string> m_log;  // lines written since the last "expect log" consumed them
};

/// Writes every input event a session applies, one frame after another, as a replay script.
class InputRecorder final : public InputStage {
public:
    /// False in ok() (with `error`) when the file cannot be written.
    InputRecorder(Input& input, const std::string& path, std::string& error);
    ~InputRecorder() override;
    bool ok() const { return static_cast<bool>(m_out); }
    void afterEvents(Input& input, float dt) override;

private:
    Input& m_input;
    std::ofstream m_out;
    long m_frame = 0;
    long m_lastFrame = 0;
};

/// --replay and --record for the app.
class ReplaySession {
public:
    /// Either path may be empty. Null with `error` when the script does not parse or the record file
    /// cannot be written.
    static std::unique_ptr<ReplaySession> open(Engine& engine, const std::string& replayPath,
                                               const std::string& recordPath, std::string& error);
    ~ReplaySession();
    /// The replay has ended (passed or failed); the app stops there.
    bool finished() const { return m_runner && m_runner->finished(); }
    /// Ends the session: a replay cut short fails. The exit code: 0, or 1 when the replay failed.
    int finish();

private:
    ReplaySession() = default;
    std::unique_ptr<ReplayRunner> m_runner;
    std::unique_ptr<InputRecorder> m_recorder;
};

}  // namespace lt
