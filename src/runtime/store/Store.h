#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "runtime/core/Service.h"

namespace lt {

namespace store {
class StoreFile;
struct Outcome;
}

/// The game's persistent key-value store: one flat map from case-sensitive text keys to a 32-bit int,
/// a 32-bit float or a text, kept in `<dataDir>/progress.db` (SQLite, WAL, synchronous NORMAL).
///
/// Writes apply at once in memory and are visible to every later read. The file is brought up to date
/// in one transaction at the end of every frame that wrote, when a scene is unloaded, when the app
/// goes to the background or is warned of low memory (see App), and when the game quits, so a crash
/// loses at most the frame that was running; frames that only read do no I/O.
/// A key holds one type: writing it with another type replaces it, and reading it as another type gives
/// the reader's default, as does reading an absent key. Main thread only.
///
/// Saving never costs a frame more than a few milliseconds and never throws anything away: when the
/// disk is full, the folder is read-only, another program holds the file's lock or the file cannot be
/// opened, the changes stay in memory, problem() says why, and later commits try again (the file is
/// opened again if it had to be given up). Only a file that SQLite reads and finds malformed, or that
/// is not a progress database, is moved aside; the store then goes back to its backup copy
/// `progress.db.bak`, which is refreshed at each level start while saving works.
class Store final : public Service {
public:
    /// The file inside the data folder, and its older good copy beside it.
    static constexpr const char* kFileName = "progress.db";
    static constexpr const char* kBackupName = "progress.db.bak";
    /// Longest wait for another program's lock in a frame's commit, and when the game may be stopped
    /// soon (flush: background, low memory, quit).
    static constexpr int kFrameLockWaitMs = 3;
    static constexpr int kFlushLockWaitMs = 500;
    /// While saving fails, frames that write nothing try again this often.
    static constexpr std::chrono::milliseconds kRetryInterval{1000};

    /// Why saving does not work at the moment.
    enum class Problem {
        None,
        DiskFull,     ///< the data folder's disk has no room
        ReadOnly,     ///< the folder or the file cannot be written
        InUse,        ///< another program holds the file's lock
        NoFolder,     ///< the data folder cannot be created
        CannotWrite,  ///< any other failure to open or write the file (see the log)
    };

    struct Options {
        std::string vfs;  ///< the SQLite VFS for the files (empty: the system's); tests inject faults with it
    };

    /// Opens `<dataDir>/progress.db`, creating the folder and the file as needed. Always returns a
    /// working store. A file that is not a readable progress database is moved aside to
    /// `progress.db.corrupt-YYYYMMDD-HHMMSS` (with its -wal and -shm files) and replaced by a checked
    /// copy of `progress.db.bak` when there is one, else the store starts empty. A file that cannot be
    /// opened for writing is read all the same where possible and kept for a later commit. Such
    /// problems are logged by the store itself; `error` receives the same text, empty when all is well.
    static std::unique_ptr<Store> open(const std::string& dataDir, std::string& error, const Options& options);
    static std::unique_ptr<Store> open(const std::string& dataDir, std::string& error) {
        return open(dataDir, error, Options{});
    }
    /// The user's data folder: $XDG_DATA_HOME/lasttrain, else ~/.local/share/lasttrain.
    static std::string defaultDataDir();

    ~Store() override;  ///< flushes what is pending
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    void setInt(const std::string& key, int value);
    int getInt(const std::string& key, int def = 0) const;
    void setFloat(const std::string& key, float value);
    float getFloat(const std::string& key, float def = 0) const;
    void setString(const std::string& key, const std::string& value);
    std::string getString(const std::string& key, const std::string& def = "") const;
    /// Removes every key (a write like the others: the file follows at the next commit).
    void deleteAll();
    /// Whether the key holds a value of any type (tools and tests; the game never asks).
    bool hasKey(const std::string& key) const;

    /// Writes what changed since the last commit in one transaction, waiting at most kFrameLockWaitMs
    /// for a lock; does nothing when nothing changed. A failed commit keeps everything in memory for
    /// the next one (logged once per problem). Returns whether nothing is left unsaved.
    bool commit();
    /// The same, waiting up to kFlushLockWaitMs for a lock: for moments after which the game may be
    /// stopped without warning.
    bool flush();

    /// Called after each commit that wrote to the file and after each refresh of the backup copy (the
    /// browser build copies the data folder to the page's storage there). An empty function removes it.
    void setCommitHook(std::function<void()> hook) { m_commitHook = std::move(hook); }

    /// Whether the file is open for writing (false: changes wait in memory; see problem()).
    bool persistent() const { return m_file != nullptr; }
    /// The database file; empty when the data folder could not even be named.
    const std::string& path() const { return m_path; }

    /// Changes not in the file yet: one per key written, and one for a wipe.
    int unsavedCount() const { return static_cast<int>(m_dirty.size()) + (m_wipePending ? 1 : 0); }
    /// What keeps progress from being saved now (None when the last attempt worked).
    Problem problem() const { return m_problem; }
    /// The problem in a few plain words for the player ("the disk is full"); empty for None.
    static std::string describe(Problem problem);
    /// One sentence for the player about the current problem; empty when saving works.
    std::string problemText() const;
    /// News for the player that is told once (the save was damaged and the backup was used, saving works
    /// again); empty when there is none. Taking it clears it.
    std::string takeAnnouncement();

    /// Commits when this frame wrote (so frames that only read do no I/O), and while saving fails,
    /// tries again every kRetryInterval.
    void endOfFrame() override;
    void sceneUnloaded() override { commit(); }
    /// A level starts: refreshes the backup copy when the file has changed since the last one.
    void sceneLoaded() override;
    /// Flushes, and logs what could not be saved.
    void shutdown() override;

private:
    using Value = std::variant<int, float, std::string>;
    struct Entry {
        Value value;
        bool dirty = false;  ///< listed in m_dirty, not yet in the file
    };
    using Map = std::unordered_map<std::string, Entry>;
    using Clock = std::chrono::steady_clock;

    Store();
    template <class T>
    const T* find(const std::string& key) const;
    template <class T, class V>
    void write(const std::string& key, V&& value);
    bool save(int lockWaitMs);
    bool connect(bool first, int lockWaitMs);
    store::Outcome recoverDamaged(const std::string& reason);
    void setProblem(Problem problem, const std::string& detail);
    void clearProblem();
    void markAllDirty();
    void report(const std::string& line, bool warning = false);
    std::string backupPath() const;

    Map m_values;
    /// Entries written since the last commit. Map nodes never move, so the pointers stay valid until
    /// the entries are erased, which only deleteAll does (and it empties this list too).
    std::vector<Map::value_type*> m_dirty;
    bool m_wipePending = false;  ///< deleteAll since the last commit: the table is emptied first
    bool m_freshWrites = false;  ///< written since the last commit attempt
    /// The file may hold rows that memory does not (rows no key can hold, or a file that could not be
    /// read when the game started), so a wipe must reach it even when memory is empty.
    bool m_fileMayHoldMore = false;
    bool m_backupStale = true;   ///< the file changed since the backup was last written
    bool m_backupWarned = false;
    bool m_shutDown = false;
    std::unique_ptr<store::StoreFile> m_file;  ///< null while the file is not open for writing
    std::string m_dir;
    std::string m_path;
    Options m_options;
    Problem m_problem = Problem::None;
    std::string m_announcement;
    std::string* m_openErrors = nullptr;  ///< open()'s `error` while it runs
    Clock::time_point m_lastAttempt{};
    std::function<void()> m_commitHook;
};

}  // namespace lt
