#include "runtime/store/StoreFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "runtime/core/Log.h"

namespace lt::store {

namespace fs = std::filesystem;

namespace {

// Schema version 1: one table, and a value's SQLite storage class is its type (INTEGER int, REAL float,
// TEXT text). The value column has no declared type, so SQLite keeps every value exactly as bound.
// SQLite turns a NaN REAL into NULL, so a NaN float is kept as its 4 raw bytes in a BLOB instead.
constexpr int kSchemaVersion = 1;
constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

const char* const kCompanions[] = {"-wal", "-shm", "-journal"};

std::string columnText(sqlite3_stmt* s, int column) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

/// Runs `sql`, calling `row` for each result row; returns SQLITE_OK or the error code.
template <class F>
int each(sqlite3* db, const char* sql, F&& row) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) row(s);
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int run(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc;
}

bool taken(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string folderOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

/// Whether the folder takes new files and the file, if there is one, takes writes.
bool writable(const std::string& path) {
    if (access(folderOf(path).c_str(), W_OK) != 0) return false;
    return !taken(path) || access(path.c_str(), W_OK) == 0;
}

/// The fault behind a failed SQLite call on `path`. Only SQLite's own verdict on the file's content
/// makes it Damaged; an I/O error is never taken for damage.
Outcome classify(sqlite3* db, int rc, const std::string& path) {
    std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return {Fault::Damaged, why};
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return {Fault::InUse, why};
    case SQLITE_FULL: return {Fault::DiskFull, why};
    case SQLITE_READONLY: return {Fault::ReadOnly, why};
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN: {
        // SQLite records the system's error number for these two.
        const int err = db ? sqlite3_system_errno(db) : 0;
        if (err) why += std::string(" (") + std::strerror(err) + ")";
        if (err == ENOSPC || err == EDQUOT) return {Fault::DiskFull, why};
        if (err == EROFS || err == EACCES || err == EPERM || !writable(path)) return {Fault::ReadOnly, why};
        return {Fault::CannotWrite, why};
    }
    default: return {writable(path) ? Fault::CannotWrite : Fault::ReadOnly, why};
    }
}

/// A file name as an SQLite URI with `query`: the characters that URIs give a meaning are escaped.
std::string uriFor(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '%' || c == '?' || c == '#' || c <= 0x20 || c == 0x7f) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        } else {
            uri += ch;
        }
    }
    return uri + "?" + query;
}

std::string describeStored(sqlite3_stmt* s, int column) {
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER: return "the integer " + std::to_string(sqlite3_column_int64(s, column));
    case SQLITE_FLOAT: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "the number %.17g", sqlite3_column_double(s, column));
        return buf;
    }
    case SQLITE_BLOB: return "a blob of " + std::to_string(sqlite3_column_bytes(s, column)) + " bytes";
    case SQLITE_NULL: return "NULL";
    default: return "the text \"" + columnText(s, column) + "\"";
    }
}

void loadRow(sqlite3_stmt* s, const std::string& path, Contents& contents) {
    std::string key = columnText(s, 0);
    Value value;
    bool ok = true;
    switch (sqlite3_column_type(s, 1)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(s, 1);
        ok = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
        value = static_cast<int>(v);
        break;
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(s, 1);
        ok = !std::isfinite(v) || std::fabs(v) <= FLT_MAX;
        value = static_cast<float>(ok ? v : 0.0);
        break;
    }
    case SQLITE_TEXT: value = columnText(s, 1); break;
    case SQLITE_BLOB: {
        // Only a NaN float is stored as a blob (see the schema above).
        float f = 0;
        ok = sqlite3_column_bytes(s, 1) == static_cast<int>(sizeof f);
        if (ok) std::memcpy(&f, sqlite3_column_blob(s, 1), sizeof f);
        value = f;
        break;
    }
    default: ok = false;
    }
    if (!ok) {
        // Left in the file untouched: the game's next write of the key or a wipe replaces it.
        contents.strayRows = true;
        Log::error(path + ": key \"" + key + "\" holds " + describeStored(s, 1) +
                   ", but a value must be a 32-bit integer, a 32-bit float or a text; the key is ignored and "
                   "reads give their default");
        return;
    }
    contents.values[std::move(key)] = std::move(value);
}

/// Checks an open file (integrity and schema) and reads its rows. `fresh`: a new, empty file.
bool checkAndRead(sqlite3* db, const std::string& path, Contents& contents, Outcome& outcome, bool& fresh) {
    contents = {};
    auto failed = [&](Outcome o) {
        outcome = std::move(o);
        return false;
    };
    std::string integrity;
    int rc = each(db, "PRAGMA integrity_check", [&](sqlite3_stmt* s) {
        if (integrity.empty()) integrity = columnText(s, 0);
    });
    if (rc != SQLITE_OK) return failed(classify(db, rc, path));
    if (integrity != "ok") return failed({Fault::Damaged, "integrity check failed: " + integrity});

    std::string objects;
    int version = -1;
    std::string columns;
    rc = each(db,
              "SELECT type || ' ' || name FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
              "ORDER BY name",
              [&](sqlite3_stmt* s) { objects += (objects.empty() ? "" : ", ") + columnText(s, 0); });
    if (rc == SQLITE_OK)
        rc = each(db, "PRAGMA user_version", [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); });
    if (rc == SQLITE_OK)
        rc = each(db, "PRAGMA table_info(progress)", [&](sqlite3_stmt* s) {
            columns += columnText(s, 1) + (sqlite3_column_int(s, 5) ? "* " : " ");
        });
    if (rc != SQLITE_OK) return failed(classify(db, rc, path));
    fresh = objects.empty() && version == 0;
    if (!fresh && (objects != "table progress" || version != kSchemaVersion || columns != "key* value "))
        return failed({Fault::Damaged, "not a progress database: it holds " +
                                           (objects.empty() ? std::string("no tables") : objects) +
                                           " at schema version " + std::to_string(version)});
    if (!fresh) {
        rc = each(db, "SELECT key, value FROM progress", [&](sqlite3_stmt* s) { loadRow(s, path, contents); });
        if (rc != SQLITE_OK) {
            contents = {};
            return failed(classify(db, rc, path));
        }
    }
    contents.read = true;
    return true;
}

/// A connection that is closed when it goes out of scope; closing never checkpoints a log into the
/// file, so a file that is only being looked at stays exactly as it was found.
struct Look {
    sqlite3* db = nullptr;
    ~Look() { sqlite3_close(db); }
    int open(const std::string& name, int flags, const std::string& vfs) {
        const int rc = sqlite3_open_v2(name.c_str(), &db, flags, vfs.empty() ? nullptr : vfs.c_str());
        if (db) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
        return rc;
    }
};

bool syncPath(const std::string& path, bool folder) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

/// Writes a compact copy of `db`'s main database to `target` (through the connection's VFS), syncs it
/// and renames it to `final`. A failure leaves `final` as it was and removes the partial copy.
Outcome copyInto(sqlite3* db, const std::string& target, const std::string& final) {
    std::error_code ec;
    fs::remove(target, ec);  // a copy left half-written by a killed run
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(s, 1, target.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(s);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_OK) {
        Outcome o = classify(db, rc, target);
        fs::remove(target, ec);
        return o;
    }
    // SQLite does not sync the copy; the rename must not be able to reach the disk before the data.
    if (!syncPath(target, false)) {
        fs::remove(target, ec);
        return {Fault::CannotWrite, "could not sync " + target + ": " + std::strerror(errno)};
    }
    fs::rename(target, final, ec);
    if (ec) {
        fs::remove(target, ec);
        return {Fault::CannotWrite, "could not rename " + target + ": " + ec.message()};
    }
    syncPath(folderOf(final), true);
    return {};
}

}  // namespace

Outcome StoreFile::makeFolder(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!ec) return {};
    const bool readOnly = ec == std::errc::read_only_file_system || ec == std::errc::permission_denied;
    return {readOnly ? Fault::ReadOnly : Fault::NoFolder, "cannot create the folder " + dir + " (" + ec.message() + ")"};
}

bool StoreFile::exists(const std::string& path) { return taken(path); }

bool StoreFile::folderWritable(const std::string& dir) { return access(dir.c_str(), W_OK) == 0; }

std::string StoreFile::modified(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
    return buf;
}

StoreFile::~StoreFile() {
    for (sqlite3_stmt* s : {m_begin, m_commit, m_rollback, m_wipe, m_upsert}) sqlite3_finalize(s);
    sqlite3_close(m_db);
}

bool StoreFile::prepare(const char* sql, sqlite3_stmt*& stmt) {
    return sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) == SQLITE_OK;
}

std::unique_ptr<StoreFile> StoreFile::open(const std::string& path, const std::string& vfs, int lockWaitMs,
                                           Contents& contents, Outcome& outcome) {
    contents = {};
    outcome = {};
    std::unique_ptr<StoreFile> f(new StoreFile());
    f->m_path = path;
    auto failed = [&](Outcome o) -> std::unique_ptr<StoreFile> {
        outcome = std::move(o);
        return nullptr;
    };
    const int rc = sqlite3_open_v2(path.c_str(), &f->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   vfs.empty() ? nullptr : vfs.c_str());
    sqlite3* db = f->m_db;
    if (rc != SQLITE_OK) {
        Outcome o = classify(db, rc, path);
        // Opening reads nothing yet, so it cannot find damage: only a read can.
        if (o.fault == Fault::Damaged) o.fault = Fault::CannotWrite;
        return failed(std::move(o));
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, lockWaitMs);
    // Until the file has passed its checks, closing must not checkpoint a log into it: a damaged file
    // is moved aside exactly as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    bool fresh = false;
    if (!checkAndRead(db, path, contents, outcome, fresh)) return nullptr;

    // The file is ours from here on: closing may checkpoint it again.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (sqlite3_db_readonly(db, "main") == 1) return failed({Fault::ReadOnly, "the file is read-only"});
    std::string mode;
    int r = each(db, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* s) { mode = columnText(s, 0); });
    if (r != SQLITE_OK) return failed(classify(db, r, path));
    if (mode != "wal")
        Log::warning("progress store: " + path + " cannot use a write-ahead log here; using journal mode " + mode);
    if ((r = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return failed(classify(db, r, path));
    if (fresh && (r = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) {
        Outcome o = classify(db, r, path);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return failed(std::move(o));
    }
    if (!f->prepare("BEGIN IMMEDIATE", f->m_begin) || !f->prepare("COMMIT", f->m_commit) ||
        !f->prepare("ROLLBACK", f->m_rollback) || !f->prepare("DELETE FROM progress", f->m_wipe) ||
        !f->prepare("INSERT OR REPLACE INTO progress(key, value) VALUES(?1, ?2)", f->m_upsert))
        return failed(classify(db, sqlite3_errcode(db), path));
    return f;
}

Outcome StoreFile::read(const std::string& path, const std::string& vfs, Contents& contents) {
    contents = {};
    Outcome first;
    bool fresh = false;
    {
        // With an exclusive lock SQLite keeps the log's index in its own memory, so it needs no -shm
        // file (the file a full disk or a read-only folder refuses).
        Look look;
        int rc = look.open(path, SQLITE_OPEN_READWRITE, vfs);
        if (rc == SQLITE_OK) rc = sqlite3_exec(look.db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) first = classify(look.db, rc, path);
        else if (checkAndRead(look.db, path, contents, first, fresh)) return {};
        if (first.fault == Fault::Damaged) return first;
    }
    // An unchanging file: no lock, no side files, and no log read, so only while no log waits.
    std::error_code ec;
    const std::string wal = path + "-wal";
    if (taken(wal) && fs::file_size(wal, ec) > 0) return first;
    Look look;
    Outcome second;
    int rc = look.open(uriFor(path, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs);
    if (rc != SQLITE_OK) return first;
    if (checkAndRead(look.db, path, contents, second, fresh)) return {};
    return second.fault == Fault::Damaged ? second : first;
}

bool StoreFile::moveAside(const std::string& path, std::string& movedTo, std::string& why) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);

    const std::string base = path + ".corrupt-" + stamp;
    std::string target = base;
    for (int n = 2;; ++n) {
        bool free = !taken(target);
        for (const char* c : kCompanions) free = free && !taken(target + c);
        if (free) break;
        target = base + "-" + std::to_string(n);
    }
    // The companions go first: a run killed halfway must never leave the damaged file's log beside
    // the file that replaces it.
    std::error_code ec;
    for (const char* c : kCompanions) {
        if (!taken(path + c)) continue;
        fs::rename(path + c, target + c, ec);
        if (ec) {
            why = std::string("could not move its ") + c + " file: " + ec.message();
            return false;
        }
    }
    fs::rename(path, target, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    movedTo = target;
    syncPath(folderOf(path), true);
    return true;
}

Outcome StoreFile::stageRestore(const std::string& backupPath, const std::string& path, const std::string& vfs) {
    if (!taken(backupPath)) return {Fault::Damaged, "there is no backup copy"};
    // The backup is written whole and renamed into place, so it never has a log of its own.
    Look look;
    int rc = look.open(uriFor(backupPath, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs);
    if (rc != SQLITE_OK) return classify(look.db, rc, backupPath);
    Contents contents;
    Outcome checked;
    bool fresh = false;
    if (!checkAndRead(look.db, backupPath, contents, checked, fresh)) return checked;
    if (fresh) return {Fault::Damaged, "the backup copy is empty"};
    const std::string staged = restoringPath(path);
    return copyInto(look.db, fs::absolute(staged).string() + "-new", staged);
}

bool StoreFile::finishRestore(const std::string& path) {
    std::error_code ec;
    if (taken(path) || !taken(restoringPath(path))) return false;
    fs::rename(restoringPath(path), path, ec);
    if (ec) return false;
    syncPath(folderOf(path), true);
    return true;
}

void StoreFile::dropRestore(const std::string& path) {
    std::error_code ec;
    fs::remove(restoringPath(path), ec);
}

Outcome StoreFile::write(bool wipe, const std::vector<Row>& rows, int lockWaitMs) {
    sqlite3_busy_timeout(m_db, lockWaitMs);
    auto fail = [&](int rc) {
        Outcome o = classify(m_db, rc, m_path);
        if (!sqlite3_get_autocommit(m_db)) run(m_rollback);
        return o;
    };
    // IMMEDIATE takes the write lock first, so a lock held elsewhere costs one short wait, not a
    // transaction thrown away halfway.
    int rc = run(m_begin);
    if (rc != SQLITE_DONE) return fail(rc);
    if (wipe && (rc = run(m_wipe)) != SQLITE_DONE) return fail(rc);
    for (const auto& [key, value] : rows) {
        // The statement only reads the bound memory while it runs, and the caller's values outlive that.
        sqlite3_bind_text(m_upsert, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
        if (const int* i = std::get_if<int>(value)) {
            sqlite3_bind_int(m_upsert, 2, *i);
        } else if (const float* f = std::get_if<float>(value)) {
            if (std::isnan(*f))
                sqlite3_bind_blob(m_upsert, 2, f, sizeof *f, SQLITE_STATIC);
            else
                sqlite3_bind_double(m_upsert, 2, *f);
        } else {
            const std::string& text = std::get<std::string>(*value);
            sqlite3_bind_text(m_upsert, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        rc = run(m_upsert);
        if (rc != SQLITE_DONE) return fail(rc);
    }
    rc = run(m_commit);
    if (rc != SQLITE_DONE) return fail(rc);
    return {};
}

Outcome StoreFile::backup(const std::string& backupPath) {
    sqlite3_busy_timeout(m_db, 0);
    return copyInto(m_db, fs::absolute(backupPath).string() + "-new", backupPath);
}

}  // namespace lt::store
