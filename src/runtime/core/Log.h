#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lt {

/// Plain log lines. They go to every sink (standard error and the log file in the app; a Capture in
/// tests). Safe to call from loader threads.
class Log {
public:
    enum class Level { Info, Warning, Error };
    static void info(std::string_view line);
    static void warning(std::string_view line);
    static void error(std::string_view line);
    static void write(Level level, std::string_view line);

    using Sink = std::function<void(Level, std::string_view)>;
    /// Adds a sink; returns an id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);
    /// Whether lines also go to standard error (on by default).
    static void setStderr(bool on);

    /// Collects every line written while it lives.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        std::vector<std::string> lines() const;
        bool contains(std::string_view text) const;  ///< some line contains text
        int count(std::string_view line) const;      ///< lines exactly equal to line
        void clear();
    private:
        int m_sink;
        mutable std::mutex m_mutex;
        std::vector<std::string> m_lines;
    };
};

}  // namespace lt
