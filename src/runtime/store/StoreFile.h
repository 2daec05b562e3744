#pragma once
// Everything the progress store does on the disk, in one place: the SQLite connection, its checks, the
// reads that work when the file cannot be written, the transaction that saves a frame's changes, the
// backup copy and the moves that deal with a damaged file. Store.cpp decides when; this file knows how.
// (A platform that must mirror the files elsewhere after each save hooks in after StoreFile::write.)
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lt::store {

using Value = std::variant<int, float, std::string>;

/// What stands in the way of a file operation. Only Damaged says anything about the file itself: SQLite
/// read it and found it malformed, not a database, or not a progress database. Every other fault is
/// about the machine (space, permissions, another program) and leaves the file as it is.
enum class Fault { None, Damaged, DiskFull, ReadOnly, InUse, NoFolder, CannotWrite };

struct Outcome {
    Fault fault = Fault::None;
    std::string reason;  ///< SQLite's or the system's words, for the log
    bool ok() const { return fault == Fault::None; }
};

/// The rows of a file as read.
struct Contents {
    std::unordered_map<std::string, Value> values;
    bool read = false;       ///< every readable row is in `values`
    bool strayRows = false;  ///< some rows hold values no key can have (logged, left in the file)
};

/// One change of a commit: the key and its new value.
using Row = std::pair<const std::string*, const Value*>;

class StoreFile {
public:
    /// Opens `path` (creating it when absent) for reading and writing and checks it. Fills `contents`
    /// whenever the rows could be read, even when the file then turns out not to be writable. Null,
    /// with `outcome` saying why, unless the file is ready for writes. `lockWaitMs` bounds every wait
    /// for another program's lock, now and in later writes unless they say otherwise.
    static std::unique_ptr<StoreFile> open(const std::string& path, const std::string& vfs, int lockWaitMs,
                                           Contents& contents, Outcome& outcome);
    /// Reads a file that cannot be opened for writing (a full disk, a read-only folder), without
    /// writing anything next to it: first with an exclusive lock, which needs no shared-memory file,
    /// then, when no write-ahead log is waiting, as an unchanging file. Damaged when SQLite finds it so.
    static Outcome read(const std::string& path, const std::string& vfs, Contents& contents);
    /// Renames `path` and its -wal, -shm and -journal files to `path.corrupt-YYYYMMDD-HHMMSS[-N]…`,
    /// never over another file. False, with `why`, when the main file or a companion could not move.
    static bool moveAside(const std::string& path, std::string& movedTo, std::string& why);
    /// A damaged file is replaced in three steps, each safe to be killed after: a checked copy of
    /// the backup is written to `path.restoring` (stageRestore), the damaged file is moved aside, and
    /// the copy is renamed to `path` (finishRestore; the store finishes a copy left staged at its next start).
    /// stageRestore: None when staged; Damaged when the backup is missing or not a good progress file;
    /// another fault when the copy could not be written.
    static Outcome stageRestore(const std::string& backupPath, const std::string& path, const std::string& vfs);
    /// Renames a staged copy to `path` when `path` is free; false when there was nothing to finish.
    static bool finishRestore(const std::string& path);
    /// Removes a staged copy that is not to be used.
    static void dropRestore(const std::string& path);
    static std::string restoringPath(const std::string& path) { return path + ".restoring"; }

    /// Creates the data folder as needed: NoFolder (or ReadOnly) when it cannot be.
    static Outcome makeFolder(const std::string& dir);
    static bool exists(const std::string& path);
    static bool folderWritable(const std::string& dir);
    /// When a file was last written, as local "YYYY-MM-DD HH:MM"; empty when unknown.
    static std::string modified(const std::string& path);

    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    /// One transaction: every row when `wipe` is false, else an empty table and then the rows. Waits
    /// at most `lockWaitMs` for another program's lock. On failure nothing of it is in the file.
    Outcome write(bool wipe, const std::vector<Row>& rows, int lockWaitMs);
    /// Replaces `backupPath` with a copy of what the file holds now (written beside it, synced, then
    /// renamed over it, so the old copy stays whole until the new one is).
    Outcome backup(const std::string& backupPath);

    const std::string& path() const { return m_path; }

private:
    StoreFile() = default;
    bool prepare(const char* sql, sqlite3_stmt*& stmt);

    std::string m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_rollback = nullptr;
    sqlite3_stmt* m_wipe = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
};

}  // namespace lt::store
