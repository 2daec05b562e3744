// The store's commit hook (the browser build copies the data folder to IndexedDB in it): called once
// per commit that wrote to the file, with the file already up to date, and never for a commit that
// had nothing to write or could not write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <sqlite3.h>

#include "runtime/core/Log.h"
#include "runtime/store/Store.h"

namespace fs = std::filesystem;
using namespace lt;

namespace {

struct TempDir {
    std::string path;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "lasttrain-hook-XXXXXX").string();
        path = mkdtemp(tmpl.data()) ? tmpl : "";
    }
    ~TempDir() { fs::remove_all(path); }
};

/// The value of `key` as another connection reads the file, or -1 when absent.
int readBack(const std::string& dir, const std::string& key) {
    sqlite3* db = nullptr;
    int v = -1;
    if (sqlite3_open_v2((fs::path(dir) / Store::kFileName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM progress WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW) v = sqlite3_column_int(s, 0);
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return v;
}

}  // namespace

TEST(StoreCommitHook, RunsAfterEachCommitThatWroteWithTheFileUpToDate) {
    Log::setStderr(false);
    TempDir dir;
    std::string err;
    auto store = Store::open(dir.path, err);
    ASSERT_TRUE(store->persistent()) << err;
    int calls = 0;
    int seen = -2;
    store->setCommitHook([&] {
        ++calls;
        seen = readBack(dir.path, "Scene");
    });

    store->endOfFrame();  // a frame that wrote nothing
    store->commit();
    EXPECT_EQ(calls, 0);

    store->setInt("Scene", 1);
    store->endOfFrame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, 1) << "the hook sees the committed value in the file";

    store->setInt("Scene", 1);  // the same value again changes nothing in the file
    store->endOfFrame();
    store->deleteAll();
    store->endOfFrame();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen, -1);

    store->setCommitHook({});
    store->setInt("Scene", 2);
    store->commit();
    EXPECT_EQ(calls, 2);
}

TEST(StoreCommitHook, IsNotCalledForAStoreKeptInMemory) {
    Log::setStderr(false);
    TempDir dir;
    // A plain file where the data folder should be: the store cannot create it and keeps memory only.
    const std::string blocked = (fs::path(dir.path) / "not-a-folder").string();
    { std::ofstream(blocked) << "x"; }
    std::string err;
    auto store = Store::open(blocked, err);
    ASSERT_FALSE(store->persistent());
    int calls = 0;
    store->setCommitHook([&] { ++calls; });
    store->setInt("Scene", 1);
    store->commit();
    EXPECT_EQ(calls, 0);
}
