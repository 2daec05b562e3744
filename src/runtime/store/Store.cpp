#include "runtime/store/Store.h"

#include <pwd.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "runtime/core/Log.h"
#include "runtime/store/StoreFile.h"

namespace lt {

namespace fs = std::filesystem;
using store::Fault;
using store::StoreFile;

namespace {

bool sameValue(int a, int b) { return a == b; }
bool sameValue(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool sameValue(const std::string& a, const std::string& b) { return a == b; }

Store::Problem problemOf(Fault fault) {
    switch (fault) {
    case Fault::None: return Store::Problem::None;
    case Fault::DiskFull: return Store::Problem::DiskFull;
    case Fault::ReadOnly: return Store::Problem::ReadOnly;
    case Fault::InUse: return Store::Problem::InUse;
    case Fault::NoFolder: return Store::Problem::NoFolder;
    case Fault::Damaged:
    case Fault::CannotWrite: break;
    }
    return Store::Problem::CannotWrite;
}

}  // namespace

Store::Store() = default;

Store::~Store() {
    if (unsavedCount() > 0 && (!m_shutDown || m_freshWrites)) shutdown();
}

std::unique_ptr<Store> Store::open(const std::string& dataDir, std::string& error, const Options& options) {
    error.clear();
    std::unique_ptr<Store> store(new Store());
    store->m_dir = dataDir;
    store->m_path = (fs::path(dataDir) / kFileName).string();
    store->m_options = options;
    store->m_openErrors = &error;
    store->connect(true, kFlushLockWaitMs);
    store->m_openErrors = nullptr;
    return store;
}

void Store::report(const std::string& line, bool warning) {
    if (warning)
        Log::warning(line);
    else
        Log::error(line);
    if (m_openErrors) *m_openErrors += (m_openErrors->empty() ? "" : "\n") + line;
}

/// Opens the file for writing: at the start (`first`, which also loads what it can read) and again
/// at later commits after it had to be given up. Damage is dealt with on the way.
bool Store::connect(bool first, int lockWaitMs) {
    if (const store::Outcome made = StoreFile::makeFolder(m_dir); !made.ok()) {
        setProblem(problemOf(made.fault), made.reason);
        return false;
    }
    // A backup copy that a killed run had staged but not yet put in place.
    if (StoreFile::finishRestore(m_path))
        report("progress store: finished putting the backup copy in place of the damaged " + m_path, true);

    store::Contents contents;
    store::Outcome outcome;
    auto file = StoreFile::open(m_path, m_options.vfs, lockWaitMs, contents, outcome);
    bool damaged = outcome.fault == Fault::Damaged;
    if (damaged) {
        const store::Outcome blocked = recoverDamaged(outcome.reason);
        if (blocked.ok()) {
            damaged = false;
            file = StoreFile::open(m_path, m_options.vfs, lockWaitMs, contents, outcome);
            // What is there now is a copy checked a moment ago or a new file: a failure now is not damage.
            if (outcome.fault == Fault::Damaged) outcome.fault = Fault::CannotWrite;
            // Later in a run, memory is newer than any backup: when it holds all there was, all of it
            // goes into the replacement.
            if (!first && !m_fileMayHoldMore) {
                markAllDirty();
                m_wipePending = true;
            }
        } else {
            outcome = blocked;  // the problem now is what keeps the damaged file from being replaced
        }
    }
    if (first) {
        std::string unread;
        if (!contents.read && !damaged) {
            // Read what was saved without writing anything beside it, so the player keeps their
            // progress for this run even though it cannot be saved.
            const store::Outcome r = StoreFile::read(m_path, m_options.vfs, contents);
            damaged = r.fault == Fault::Damaged;
            if (!r.ok()) unread = r.reason;
        }
        if (damaged) {
            // Damaged, and it cannot be replaced yet: play on with the backup copy, if it is good.
            const std::string backup = backupPath();
            const store::Outcome r = StoreFile::read(backup, m_options.vfs, contents);
            report(r.ok() ? "progress store: playing on with the backup copy " + backup + " of " + StoreFile::modified(backup) +
                                " until the damaged file can be replaced"
                          : "progress store: " + m_path + " is damaged and there is no good backup copy (" +
                                r.reason + "); the game starts without progress");
            if (r.ok())
                m_announcement = "Your saved progress is damaged; the game plays on with the copy from the start of "
                                 "a level (" + StoreFile::modified(backup) + ").";
            unread.clear();
        }
        if (!unread.empty()) {
            report("progress store: the saved progress in " + m_path + " cannot be read either (" + unread +
                   "); the game starts without it and leaves the file as it is");
        }
        for (auto& [key, value] : contents.values) m_values[key].value = std::move(value);
        m_fileMayHoldMore = contents.read ? contents.strayRows : StoreFile::exists(m_path);
    } else {
        m_fileMayHoldMore = m_fileMayHoldMore || contents.strayRows;
    }
    if (!file) {
        setProblem(problemOf(outcome.fault), m_path + ": " + outcome.reason);
        return false;
    }
    m_file = std::move(file);
    return true;
}

/// Replaces a file that SQLite found damaged with a checked copy of the backup, or with nothing when
/// there is no good backup. None when done; otherwise what keeps the file where it is for now.
store::Outcome Store::recoverDamaged(const std::string& reason) {
    const std::string backup = backupPath();
    const store::Outcome staged = StoreFile::stageRestore(backup, m_path, m_options.vfs);
    if (!staged.ok() && staged.fault != Fault::Damaged) {
        // The backup is good but cannot be copied now (a full disk): leave everything as it is and
        // try again at the next commit, rather than start afresh and later overwrite the backup.
        report("progress store: " + m_path + " is damaged (" + reason + "), and the backup copy cannot be put in its "
               "place yet (" + staged.reason + ")");
        return staged;
    }
    std::string movedTo, why;
    if (!StoreFile::moveAside(m_path, movedTo, why)) {
        StoreFile::dropRestore(m_path);
        report("progress store: " + m_path + " is damaged (" + reason + ") and could not be moved aside (" + why +
               "); it is left as it is");
        return {StoreFile::folderWritable(m_dir) ? Fault::CannotWrite : Fault::ReadOnly,
                "cannot move the damaged file aside: " + why};
    }
    if (staged.ok()) {
        // A copy that cannot take the file's name now is put in place by the next attempt.
        if (!StoreFile::finishRestore(m_path))
            return {Fault::CannotWrite, "cannot rename " + StoreFile::restoringPath(m_path)};
        const std::string when = StoreFile::modified(backup);
        report("progress store: " + m_path + " is damaged (" + reason + "); moved it to " + movedTo +
                   " and went back to the backup copy " + backup + " of " + when,
               true);
        m_announcement = "Your saved progress was damaged; the game went back to the copy from the start of a level (" +
                         when + ").";
    } else {
        report("progress store: " + m_path + " is damaged (" + reason + "); moved it to " + movedTo +
               " and started with an empty store" +
               (StoreFile::exists(backup) ? " (the backup copy cannot be used: " + staged.reason + ")" : ""));
        m_announcement = "Your saved progress was damaged and no good copy of it was found; the game starts afresh.";
    }
    return {};
}

std::string Store::backupPath() const { return (fs::path(m_dir) / kBackupName).string(); }

std::string Store::describe(Problem problem) {
    switch (problem) {
    case Problem::None: return {};
    case Problem::DiskFull: return "the disk is full";
    case Problem::ReadOnly: return "the data folder is read-only";
    case Problem::InUse: return "another program is using the save file";
    case Problem::NoFolder: return "the data folder cannot be created";
    case Problem::CannotWrite: return "the save file cannot be written";
    }
    return {};
}

std::string Store::problemText() const {
    switch (m_problem) {
    case Problem::None: return {};
    case Problem::DiskFull: return "Progress is not being saved: the disk is full. Free some space; the game keeps trying.";
    case Problem::ReadOnly: return "Progress will not be saved: the data folder is read-only.";
    case Problem::InUse:
        return "Progress is not saved yet: another program is using the save file. The game keeps trying.";
    case Problem::NoFolder: return "Progress will not be saved: the data folder cannot be created.";
    case Problem::CannotWrite: return "Progress is not being saved: the save file cannot be written. The game keeps trying.";
    }
    return {};
}

std::string Store::takeAnnouncement() { return std::exchange(m_announcement, {}); }

void Store::setProblem(Problem problem, const std::string& detail) {
    // Logged once per problem, however many commits it fails.
    if (problem == m_problem) return;
    m_problem = problem;
    const bool never = problem == Problem::ReadOnly || problem == Problem::NoFolder;
    report("progress store: cannot save progress: " + describe(problem) + " (" + detail + "); " +
           (never ? "progress will not be saved unless that changes; changes are kept in memory until the game quits"
                  : "changes are kept in memory and saved as soon as that works again"));
}

void Store::clearProblem() {
    if (m_problem == Problem::None) return;
    m_problem = Problem::None;
    Log::info("progress store: saving to " + m_path + " works again");
    m_announcement = "Progress is being saved again.";
}

std::string Store::defaultDataDir() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "lasttrain").string();
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || !*home) return "lasttrain";
    return (fs::path(home) / ".local/share/lasttrain").string();
}

template <class T>
const T* Store::find(const std::string& key) const {
    const auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : std::get_if<T>(&it->second.value);
}

template <class T, class V>
void Store::write(const std::string& key, V&& value) {
    auto [it, inserted] = m_values.try_emplace(key);
    Entry& e = it->second;
    T* current = std::get_if<T>(&e.value);
    // Rewriting the same value changes nothing in the file (a milestone held for several frames writes
    // its bundle every frame).
    if (!inserted && current && sameValue(*current, value)) return;
    if (current)
        *current = std::forward<V>(value);
    else
        e.value.template emplace<T>(std::forward<V>(value));
    if (!e.dirty) {
        e.dirty = true;
        m_dirty.push_back(&*it);
    }
    m_freshWrites = true;
}

void Store::setInt(const std::string& key, int value) { write<int>(key, value); }
void Store::setFloat(const std::string& key, float value) { write<float>(key, value); }
void Store::setString(const std::string& key, const std::string& value) { write<std::string>(key, value); }

int Store::getInt(const std::string& key, int def) const {
    const int* v = find<int>(key);
    return v ? *v : def;
}

float Store::getFloat(const std::string& key, float def) const {
    const float* v = find<float>(key);
    return v ? *v : def;
}

std::string Store::getString(const std::string& key, const std::string& def) const {
    const std::string* v = find<std::string>(key);
    return v ? *v : def;
}

bool Store::hasKey(const std::string& key) const { return m_values.find(key) != m_values.end(); }

void Store::deleteAll() {
    // An empty store wiped again (a level may wipe in every update step) has nothing to change.
    if (m_values.empty() && (m_wipePending || !m_fileMayHoldMore)) return;
    m_values.clear();
    m_dirty.clear();
    m_wipePending = true;
    m_freshWrites = true;
}

void Store::markAllDirty() {
    m_dirty.clear();
    for (auto& entry : m_values) {
        entry.second.dirty = true;
        m_dirty.push_back(&entry);
    }
}

bool Store::save(int lockWaitMs) {
    m_freshWrites = false;
    if (unsavedCount() == 0) return true;
    m_lastAttempt = Clock::now();
    if (!m_file && !connect(false, lockWaitMs)) return false;
    std::vector<store::Row> rows;
    rows.reserve(m_dirty.size());
    for (const Map::value_type* e : m_dirty) rows.emplace_back(&e->first, &e->second.value);
    const store::Outcome r = m_file->write(m_wipePending, rows, lockWaitMs);
    if (!r.ok()) {
        if (r.fault == Fault::Damaged) {
            // The file went bad under the game: give it up (the next attempt moves it aside), and when
            // memory holds all of it, write all of it anew.
            m_file.reset();
            if (!m_fileMayHoldMore) {
                markAllDirty();
                m_wipePending = true;
            }
        }
        // On failure everything stays pending and goes out with a later commit.
        setProblem(problemOf(r.fault), m_path + ": " + r.reason);
        return false;
    }
    for (Map::value_type* e : m_dirty) e->second.dirty = false;
    m_dirty.clear();
    if (m_wipePending) m_fileMayHoldMore = false;
    m_wipePending = false;
    m_backupStale = true;
    clearProblem();
    if (m_commitHook) m_commitHook();
    return true;
}

bool Store::commit() { return save(kFrameLockWaitMs); }

bool Store::flush() { return save(kFlushLockWaitMs); }

void Store::endOfFrame() {
    if (m_freshWrites || (unsavedCount() > 0 && Clock::now() - m_lastAttempt >= kRetryInterval)) commit();
}

void Store::sceneLoaded() {
    // Nothing to keep a copy of while the file is not healthy, unchanged, or empty.
    if (!m_backupStale || !m_file || m_problem != Problem::None) return;
    if (m_values.empty() && !m_fileMayHoldMore) return;
    if (!commit()) return;
    const std::string backup = backupPath();
    const store::Outcome r = m_file->backup(backup);
    if (r.ok()) {
        m_backupStale = false;
        m_backupWarned = false;
        if (m_commitHook) m_commitHook();
        return;
    }
    if (!m_backupWarned)
        Log::warning("progress store: could not refresh the backup copy " + backup + " (" + r.reason +
                     "); the older copy is kept");
    m_backupWarned = true;
}

void Store::shutdown() {
    m_shutDown = true;
    if (flush()) return;
    std::string keys;
    int listed = 0;
    for (const Map::value_type* e : m_dirty) {
        if (++listed > 12) {
            keys += ", …";
            break;
        }
        keys += (keys.empty() ? "\"" : ", \"") + e->first + "\"";
    }
    const int n = unsavedCount();
    Log::error("progress store: " + std::to_string(n) + (n == 1 ? " change" : " changes") +
               " could not be saved to " + m_path + " (" + describe(m_problem) + (n == 1 ? ") and is lost" : ") and are lost") +
               (keys.empty() ? "" : ": " + keys) + (m_wipePending ? (keys.empty() ? ": " : " and ") + std::string("the deletion of all progress") : ""));
}

}  // namespace lt
