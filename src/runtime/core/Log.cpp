/*
 * Sends each line to standard error, if that is on, and then to the registered sinks in the order
 * they were added. One mutex guards the sink list, the id counter and the switch, so lines from
 * several threads are delivered one at a time. Capture is a sink with its own mutex, which lets
 * its lines be read while other threads log.
 */
#include "runtime/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace lt {

namespace {
struct Sinks {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool toStderr = true;
};
Sinks& sinks() {
    static Sinks s;
    return s;
}
}  // namespace

void Log::info(std::string_view line) { write(Level::Info, line); }
void Log::warning(std::string_view line) { write(Level::Warning, line); }
void Log::error(std::string_view line) { write(Level::Error, line); }

void Log::write(Level level, std::string_view line) {
    Sinks& s = sinks();
    // The lock stays held while the sinks run, so a sink must not log or add or remove sinks
    // itself: the mutex is not recursive.
    std::lock_guard lock(s.mutex);
    if (s.toStderr) {
        const char* prefix = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
        // The explicit length is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    }
    for (auto& [id, sink] : s.sinks) sink(level, line);
}

int Log::addSink(Sink sink) {
    Sinks& s = sinks();
    std::lock_guard lock(s.mutex);
    // Ids only count up, so a removed sink's id is not handed to a later one.
    const int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    Sinks& s = sinks();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& e) { return e.first == id; });
}

void Log::setStderr(bool on) {
    Sinks& s = sinks();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

Log::Capture::Capture() {
    m_sink = addSink([this](Level, std::string_view line) {
        std::lock_guard lock(m_mutex);
        m_lines.emplace_back(line);
    });
}

// Removal waits for the mutex that write holds, so no delivery can still be using this object when
// its members are destroyed.
Log::Capture::~Capture() { removeSink(m_sink); }

std::vector<std::string> Log::Capture::lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

bool Log::Capture::contains(std::string_view text) const {
    std::lock_guard lock(m_mutex);
    return std::any_of(m_lines.begin(), m_lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

int Log::Capture::count(std::string_view line) const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count(m_lines.begin(), m_lines.end(), line));
}

void Log::Capture::clear() {
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}

}  // namespace lt
