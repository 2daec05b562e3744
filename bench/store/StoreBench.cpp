// What saving costs a frame.
//   BM_CommitMilestone        the commit at the end of a frame that reached a milestone (five keys)
//   BM_CommitRawSqlite        the floor: the same five upserts in one transaction on bare SQLite
//   BM_CommitWhileLocked      the same commit while another connection holds the write lock: it gives up
//                             after Store::kFrameLockWaitMs and keeps the changes for later
//   BM_BackupAtLevelStart     refreshing progress.db.bak (a copy, a sync and a rename)
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "runtime/core/Log.h"
#include "runtime/store/Store.h"

using namespace lt;
namespace fs = std::filesystem;

namespace {

struct Folder {
    std::string path;
    Folder() {
        std::string t = (fs::temp_directory_path() / "lasttrain-bench-XXXXXX").string();
        path = mkdtemp(t.data());
    }
    ~Folder() { fs::remove_all(path); }
};

/// A store of its own in a fresh folder, with the log kept off the console.
struct OpenStore {
    Folder folder;
    std::unique_ptr<Store> store;
    OpenStore() {
        Log::setStderr(false);
        std::string err;
        store = Store::open(folder.path, err);
    }
};

void writeBundle(Store& s, int i) {
    s.setInt("BasementOpen", 1);
    s.setInt("SavePlayerPos", 1);
    s.setInt("SavePlayerScale", 1);
    s.setInt("YorbNoM", i);  // a new value each time, so every commit writes
    s.setInt("SaveYorbcake", 1);
}

void BM_CommitMilestone(benchmark::State& state) {
    OpenStore fresh;
    Store* s = fresh.store.get();
    int i = 0;
    for (auto _ : state) {
        writeBundle(*s, ++i);
        s->commit();
    }
}
BENCHMARK(BM_CommitMilestone)->Unit(benchmark::kMicrosecond);

void BM_CommitRawSqlite(benchmark::State& state) {
    Folder f;
    sqlite3* db = nullptr;
    sqlite3_open((f.path + "/raw.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE p(k TEXT PRIMARY KEY, v) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* up = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO p VALUES(?1, ?2)", -1, &up, nullptr);
    const char* keys[] = {"BasementOpen", "SavePlayerPos", "SavePlayerScale", "YorbNoM", "SaveYorbcake"};
    int i = 0;
    for (auto _ : state) {
        ++i;
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const char* k : keys) {
            sqlite3_bind_text(up, 1, k, -1, SQLITE_STATIC);
            sqlite3_bind_int(up, 2, i);
            sqlite3_step(up);
            sqlite3_reset(up);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(up);
    sqlite3_close(db);
}
BENCHMARK(BM_CommitRawSqlite)->Unit(benchmark::kMicrosecond);

void BM_CommitWhileLocked(benchmark::State& state) {
    OpenStore fresh;
    Store* s = fresh.store.get();
    writeBundle(*s, 0);
    s->commit();
    sqlite3* other = nullptr;
    sqlite3_open((fresh.folder.path + "/progress.db").c_str(), &other);
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    int i = 0;
    for (auto _ : state) {
        writeBundle(*s, ++i);
        benchmark::DoNotOptimize(s->commit());
    }
    state.counters["unsaved"] = s->unsavedCount();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}
BENCHMARK(BM_CommitWhileLocked)->Unit(benchmark::kMillisecond);

void BM_BackupAtLevelStart(benchmark::State& state) {
    OpenStore fresh;
    Store* s = fresh.store.get();
    int i = 0;
    for (auto _ : state) {
        writeBundle(*s, ++i);  // a change, so the level start has something to copy
        s->commit();
        s->sceneLoaded();
    }
}
BENCHMARK(BM_BackupAtLevelStart)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
