/*
 * Exercises the key-value store against real files in a throwaway folder, made afresh for each
 * test and removed after it. Values go in through one store and are mostly read back through a
 * second one opened on the same folder, so the checks reach what is on disk and not just what is
 * in memory. One test lets the engine's frames do the committing, and another opens a store where
 * no folder can exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/store/Store.h"

namespace fs = std::filesystem;
using namespace lt;

namespace {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setStderr(false);
        std::string tmpl = (fs::temp_directory_path() / "lasttrain-store-XXXXXX").string();
        // mkdtemp replaces the X's inside tmpl itself, so dir can take the name only after this
        // call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    // A failed expectation here marks the test as failed but still returns the store, so the
    // caller carries on.
    std::unique_ptr<Store> open() {
        std::string err;
        auto s = Store::open(dir, err);
        EXPECT_TRUE(s->persistent()) << err;
        return s;
    }
    // A missing log counts as 0, the same as an empty one.
    uintmax_t walSize() const {
        std::error_code ec;
        const auto n = fs::file_size(fs::path(dir) / "progress.db-wal", ec);
        return ec ? 0 : n;
    }

    std::string dir;
    Log::Capture log;
};

TEST_F(StoreTest, ValuesSurviveAReopenWithTheirTypes) {
    {
        // No commit is called in this block: the values must have reached the disk by the time the
        // store is destroyed at its end.
        auto s = open();
        s->setInt("PutLiver", 1);
        s->setFloat("Speed", 6.5f);
        s->setString("Difficulty", "Hard");
        s->setString("ünïcode key", "value with 'quotes'; DROP TABLE progress;");
        s->setInt("Replaced", 3);
        s->setFloat("Replaced", 0.25f);  // another type replaces the value
    }
    auto s = open();
    EXPECT_EQ(s->getInt("PutLiver"), 1);
    EXPECT_FLOAT_EQ(s->getFloat("Speed"), 6.5f);
    EXPECT_EQ(s->getString("Difficulty"), "Hard");
    EXPECT_EQ(s->getString("ünïcode key"), "value with 'quotes'; DROP TABLE progress;");
    EXPECT_FLOAT_EQ(s->getFloat("Replaced"), 0.25f);
    EXPECT_EQ(s->getInt("Replaced", -1), -1);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(StoreTest, AbsentKeysAndOtherTypesReadAsTheDefault) {
    auto s = open();
    s->setInt("i", 5);
    s->setString("t", "x");
    EXPECT_EQ(s->getInt("missing"), 0);
    EXPECT_EQ(s->getInt("missing", 7), 7);
    EXPECT_EQ(s->getInt("t", 9), 9);
    // The stored int 5 is not converted to 5.0; a type mismatch gives the default, 1.5.
    EXPECT_FLOAT_EQ(s->getFloat("i", 1.5f), 1.5f);
    EXPECT_EQ(s->getString("i", "d"), "d");
    EXPECT_EQ(s->getInt("I", -2), -2);  // keys are case-sensitive
}

TEST_F(StoreTest, FramesCommitWhatTheyWroteAndOnlyThat) {
    Engine e;
    auto& s = e.addService(open());
    s.setInt("Checkpoint", 2);
    e.frame(0.02f);
    {
        // Another reader sees the value as soon as the frame that wrote it has ended (a crash now
        // loses nothing).
        auto other = open();
        EXPECT_EQ(other->getInt("Checkpoint"), 2);
    }
    // Measured after the first frame's commit, so a later commit that appended to the log would
    // show as growth.
    const auto before = walSize();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s.getInt("Checkpoint"), 2);
        s.setInt("Checkpoint", 2);  // the same value again is no change
        e.frame(0.02f);
    }
    EXPECT_EQ(walSize(), before);
}

TEST_F(StoreTest, DeleteAllEmptiesTheFileToo) {
    {
        auto s = open();
        s->setInt("a", 1);
        s->setString("b", "2");
        // Puts both keys in the file first, so that deleteAll has stored rows to remove and not
        // just pending writes.
        s->commit();
        s->deleteAll();
        EXPECT_FALSE(s->hasKey("a"));
        s->setInt("after", 3);  // writes after the wipe survive it
    }
    auto s = open();
    EXPECT_FALSE(s->hasKey("a"));
    EXPECT_FALSE(s->hasKey("b"));
    EXPECT_EQ(s->getInt("after"), 3);
}

TEST_F(StoreTest, AFolderThatCannotBeMadeKeepsProgressInMemory) {
    // A regular file as the parent makes creating the folder fail whatever the user's permissions.
    const std::string blocker = dir + "/file";
    std::ofstream(blocker) << "x";
    std::string err;
    auto s = Store::open(blocker + "/sub", err);
    EXPECT_FALSE(s->persistent());
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(s->problem(), Store::Problem::NoFolder);
    EXPECT_NE(s->problemText().find("will not be saved"), std::string::npos);
    s->setInt("k", 4);
    EXPECT_EQ(s->getInt("k"), 4);
    EXPECT_FALSE(s->commit());  // nothing to write to: kept in memory, and no throw
    // The failed commit leaves k counted as unsaved.
    EXPECT_EQ(s->unsavedCount(), 1);
}

}  // namespace
