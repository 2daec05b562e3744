#include "runtime/store/Store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "runtime/core/Log.h"

namespace lt {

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

const char* const kMemoryOnly = "progress is kept in memory only and will be lost when the game quits";

enum class Outcome {
    Ok,
    Corrupt,      ///< not a readable progress database: move it aside and start afresh
    Unavailable,  ///< cannot be written (or is in use): carry on in memory
};

struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string reason;
    bool strayRows = false;
    bool loaded = false;  ///< every row was read (kept even when the file then turns out read-only)
};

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

/// Failures that say nothing about the file itself: it is busy or the machine is short of something.
bool transient(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM ||
           primary == SQLITE_FULL;
}

bool taken(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

/// Renames `path` and its companion files to `path.corrupt-YYYYMMDD-HHMMSS[-N]…`, never over an
/// existing file. Returns false (with `why`) when the main file could not be moved with all of them.
bool moveAside(const std::string& path, std::string& movedTo, std::string& why) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    static const char* const kCompanions[] = {"-wal", "-shm", "-journal"};

    const std::string base = path + ".corrupt-" + stamp;
    std::string target = base;
    for (int n = 2;; ++n) {
        bool free = !taken(target);
        for (const char* c : kCompanions) free = free && !taken(target + c);
        if (free) break;
        target = base + "-" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    movedTo = target;
    for (const char* c : kCompanions) {
        if (!taken(path + c)) continue;
        fs::rename(path + c, target + c, ec);
        if (ec) {
            why = std::string("moved the file, but not its ") + c + " file: " + ec.message();
            return false;
        }
    }
    return true;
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

bool sameValue(int a, int b) { return a == b; }
bool sameValue(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool sameValue(const std::string& a, const std::string& b) { return a == b; }

}  // namespace

/// The open database and its prepared statements.
struct Store::Db {
    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* wipe = nullptr;
    sqlite3_stmt* upsert = nullptr;
    bool failing = false;  ///< the last commit failed (logged once per run of failures)

    ~Db() {
        for (sqlite3_stmt* s : {begin, commit, rollback, wipe, upsert}) sqlite3_finalize(s);
        sqlite3_close(db);
    }

    /// Opens and checks `path`, loading its rows into `values`. Returns null unless the file can be
    /// written; `values` keeps what was read when the file is readable but not writable.
    static std::unique_ptr<Db> open(const std::string& path, Map& values, Attempt& result);
    /// Writes the store's pending changes in one transaction; false (logged) when that failed.
    bool write(const Store& store);

private:
    std::string error() const { return sqlite3_errmsg(db); }
    bool prepare(const char* sql, sqlite3_stmt*& stmt) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) == SQLITE_OK;
    }
    static int run(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc;
    }
    bool fail(int rc);
    void load(sqlite3_stmt* row, Map& values, Attempt& result);
};

std::unique_ptr<Store::Db> Store::Db::open(const std::string& path, Map& values, Attempt& result) {
    auto d = std::make_unique<Db>();
    d->path = path;
    const bool existed = taken(path);
    auto failed = [&](Outcome outcome, std::string reason) -> std::unique_ptr<Db> {
        result.outcome = outcome;
        result.reason = std::move(reason);
        return nullptr;
    };
    auto readFailed = [&](int rc) {
        return failed(transient(rc) ? Outcome::Unavailable : Outcome::Corrupt, d->error());
    };

    int rc = sqlite3_open_v2(path.c_str(), &d->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const std::string why = d->db ? d->error() : sqlite3_errstr(rc);
        return failed(existed && !transient(rc) ? Outcome::Corrupt : Outcome::Unavailable, why);
    }
    sqlite3_extended_result_codes(d->db, 1);
    sqlite3_busy_timeout(d->db, 2000);
    // Until the file has passed its checks, closing must not checkpoint a WAL into it: a damaged file is
    // moved aside exactly as it was found.
    sqlite3_db_config(d->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    std::string integrity;
    rc = each(d->db, "PRAGMA integrity_check", [&](sqlite3_stmt* s) {
        if (integrity.empty()) integrity = columnText(s, 0);
    });
    if (rc != SQLITE_OK) return readFailed(rc);
    if (integrity != "ok") return failed(Outcome::Corrupt, "integrity check failed: " + integrity);

    std::string objects;
    int version = -1;
    std::string columns;
    rc = each(d->db,
              "SELECT type || ' ' || name FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
              "ORDER BY name",
              [&](sqlite3_stmt* s) { objects += (objects.empty() ? "" : ", ") + columnText(s, 0); });
    if (rc == SQLITE_OK)
        rc = each(d->db, "PRAGMA user_version", [&](sqlite3_stmt* s) { version = sqlite3_column_int(s, 0); });
    if (rc == SQLITE_OK)
        rc = each(d->db, "PRAGMA table_info(progress)", [&](sqlite3_stmt* s) {
            columns += columnText(s, 1) + (sqlite3_column_int(s, 5) ? "* " : " ");
        });
    if (rc != SQLITE_OK) return readFailed(rc);
    const bool fresh = objects.empty() && version == 0;
    if (!fresh && (objects != "table progress" || version != kSchemaVersion || columns != "key* value "))
        return failed(Outcome::Corrupt, "not a progress database: it holds " +
                                            (objects.empty() ? std::string("no tables") : objects) +
                                            " at schema version " + std::to_string(version));

    if (!fresh) {
        rc = each(d->db, "SELECT key, value FROM progress", [&](sqlite3_stmt* s) { d->load(s, values, result); });
        if (rc != SQLITE_OK) return readFailed(rc);
    }
    result.loaded = true;

    // The file is ours from here on: closing may checkpoint it again.
    sqlite3_db_config(d->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (sqlite3_db_readonly(d->db, "main") == 1) return failed(Outcome::Unavailable, "the file is read-only");
    std::string mode;
    rc = each(d->db, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* s) { mode = columnText(s, 0); });
    if (rc != SQLITE_OK) return failed(Outcome::Unavailable, d->error());
    if (mode != "wal")
        Log::warning("progress store: " + path + " cannot use a write-ahead log here; using journal mode " + mode);
    if (sqlite3_exec(d->db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed(Outcome::Unavailable, d->error());
    if (fresh && sqlite3_exec(d->db, kCreateSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::string why = d->error();
        sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
        return failed(Outcome::Unavailable, why);
    }
    if (!d->prepare("BEGIN", d->begin) || !d->prepare("COMMIT", d->commit) ||
        !d->prepare("ROLLBACK", d->rollback) || !d->prepare("DELETE FROM progress", d->wipe) ||
        !d->prepare("INSERT OR REPLACE INTO progress(key, value) VALUES(?1, ?2)", d->upsert))
        return failed(Outcome::Unavailable, d->error());
    return d;
}

void Store::Db::load(sqlite3_stmt* s, Map& values, Attempt& result) {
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
        result.strayRows = true;
        Log::error(path + ": key \"" + key + "\" holds " + describeStored(s, 1) +
                   ", but a value must be a 32-bit integer, a 32-bit float or a text; the key is ignored and "
                   "reads give their default");
        return;
    }
    values[std::move(key)].value = std::move(value);
}

bool Store::Db::fail(int rc) {
    const std::string why = error();
    if (!sqlite3_get_autocommit(db)) run(rollback);
    if (!failing)
        Log::error("progress store: could not save to " + path + " (" + why +
                   "); the changes are kept in memory and saved with the next write");
    failing = true;
    return false;
}

bool Store::Db::write(const Store& store) {
    int rc = run(begin);
    if (rc != SQLITE_DONE) return fail(rc);
    if (store.m_wipePending && (rc = run(wipe)) != SQLITE_DONE) return fail(rc);
    for (const Map::value_type* e : store.m_dirty) {
        const std::string& key = e->first;
        // The statement only reads the bound memory while it runs, and the entries outlive that.
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const int* i = std::get_if<int>(&e->second.value)) {
            sqlite3_bind_int(upsert, 2, *i);
        } else if (const float* f = std::get_if<float>(&e->second.value)) {
            if (std::isnan(*f))
                sqlite3_bind_blob(upsert, 2, f, sizeof *f, SQLITE_STATIC);
            else
                sqlite3_bind_double(upsert, 2, *f);
        } else {
            const std::string& text = std::get<std::string>(e->second.value);
            sqlite3_bind_text(upsert, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        rc = run(upsert);
        if (rc != SQLITE_DONE) return fail(rc);
    }
    rc = run(commit);
    if (rc != SQLITE_DONE) return fail(rc);
    if (failing) Log::info("progress store: saving to " + path + " works again");
    failing = false;
    return true;
}

Store::Store() = default;

Store::~Store() { commit(); }

std::unique_ptr<Store> Store::open(const std::string& dataDir, std::string& error) {
    error.clear();
    std::unique_ptr<Store> store(new Store());
    auto report = [&](const std::string& line) {
        Log::error(line);
        error += (error.empty() ? "" : "\n") + line;
    };

    std::error_code ec;
    fs::create_directories(dataDir, ec);
    const std::string path = (fs::path(dataDir) / kFileName).string();
    store->m_path = path;
    if (ec) {
        report("progress store: cannot create the folder " + dataDir + " (" + ec.message() + "); " + kMemoryOnly);
        return store;
    }

    Attempt attempt;
    store->m_db = Db::open(path, store->m_values, attempt);
    if (attempt.outcome == Outcome::Corrupt) {
        std::string movedTo, why;
        if (!moveAside(path, movedTo, why)) {
            store->m_values.clear();
            report("progress store: " + path + " is not a readable progress database (" + attempt.reason +
                   ") and could not be moved aside (" + why + "); " +
                   (movedTo.empty() ? "it is left as it is and " : "the file went to " + movedTo + " and ") +
                   kMemoryOnly);
            return store;
        }
        report("progress store: " + path + " is not a readable progress database (" + attempt.reason +
               "); moved it to " + movedTo + " and started with an empty store");
        attempt = {};
        store->m_db = Db::open(path, store->m_values, attempt);
        if (attempt.outcome == Outcome::Corrupt) attempt.outcome = Outcome::Unavailable;
    }
    if (!attempt.loaded) store->m_values.clear();
    if (attempt.outcome != Outcome::Ok)
        report("progress store: cannot write " + path + " (" + attempt.reason + "); " + kMemoryOnly);
    store->m_strayRows = attempt.strayRows;
    return store;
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
    if (m_values.empty() && !m_strayRows) return;
    m_values.clear();
    m_dirty.clear();
    m_wipePending = true;
    m_freshWrites = true;
}

void Store::commit() {
    m_freshWrites = false;
    if (m_dirty.empty() && !m_wipePending) return;
    // On failure everything stays pending and goes out with the next commit.
    if (m_db && !m_db->write(*this)) return;
    if (m_db && m_commitHook) m_commitHook();
    for (Map::value_type* e : m_dirty) e->second.dirty = false;
    m_dirty.clear();
    if (m_wipePending) m_strayRows = false;
    m_wipePending = false;
}

void Store::endOfFrame() {
    if (m_freshWrites) commit();
}

}  // namespace lt
