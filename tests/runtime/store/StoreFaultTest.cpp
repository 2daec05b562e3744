// The store under faults: a damaged file, a full disk (at the start and during play), a read-only data
// folder, another program holding the lock. In each, nothing committed is lost, the player is told
// (the store's problem, the app's notice, the log), and saving resumes when the fault goes away.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "FaultyDisk.h"
#include "runtime/app/App.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/input/Input.h"
#include "runtime/render/Overlay.h"
#include "runtime/store/Store.h"
#include "runtime/store/StoreFile.h"

namespace fs = std::filesystem;
using namespace lt;
using lt::test::SmallDisk;

namespace {

/// The services that save and tell: the store, and the app that shows its notice on the overlay.
struct Game {
    Engine engine;
    Store* store = nullptr;
    App* app = nullptr;
    std::string openError;

    Game(const std::string& dir, const Store::Options& options) {
        engine.addService(std::make_unique<Input>());
        engine.addService(std::make_unique<Overlay>());
        store = &engine.addService(Store::open(dir, openError, options));
        app = &engine.addService(std::make_unique<App>(engine, App::Setup{}));
    }
    void frame() { engine.frame(0.02f); }
    /// Whether the last frame put the notice on the screen.
    bool noticeShown() {
        for (const OverlayItem& i : engine.service<Overlay>()->queue().items())
            if (i.layer >= 100 && i.texture) return true;
        return false;
    }
};

/// The Yard's progress after the basement: what a player has to lose.
const std::map<std::string, int> kSaved = {
    {"BasementOpen", 1}, {"SavePlayerPos", 1}, {"SavePlayerScale", 1}, {"YorbNoM", 2}, {"D2", 2}, {"D7", 7}, {"Scene", 2}};
/// That progress and the two keys a run writes on while saving fails, once both have got out.
const std::map<std::string, int> kSavedAndBoth = [] {
    auto keys = kSaved;
    keys["PutTrainPart"] = 1;
    keys["PutLiver"] = 1;
    return keys;
}();

class StoreFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setStderr(false);
        std::string tmpl = (fs::temp_directory_path() / "lasttrain-faults-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        options.vfs = SmallDisk::get().kVfsName;
    }
    void TearDown() override {
        SmallDisk::get().unlimited();
        lt::test::undoFolderFault(dir);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    /// An empty data folder for the next case of a table.
    void fresh() {
        lt::test::undoFolderFault(dir);
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir);
    }

    std::string file() const { return dir + "/progress.db"; }
    std::unique_ptr<Game> start() { return std::make_unique<Game>(dir, options); }
    /// A save as a finished run leaves it.
    void seed(const std::map<std::string, int>& keys = kSaved) {
        std::string err;
        auto s = Store::open(dir, err);
        ASSERT_TRUE(err.empty()) << err;
        for (const auto& [k, v] : keys) s->setInt(k, v);
    }
    /// The file's rows as the next start of the game reads them, with no fault in the way.
    std::map<std::string, int> reopened() {
        SmallDisk::get().unlimited();
        std::string err;
        auto s = Store::open(dir, err);
        EXPECT_TRUE(err.empty()) << err;
        std::map<std::string, int> out;
        for (const auto& [k, v] : kSaved)
            if (s->hasKey(k)) out[k] = s->getInt(k);
        for (const char* k : {"Later", "PutLiver", "PutTrainPart"})
            if (s->hasKey(k)) out[k] = s->getInt(k);
        return out;
    }
    /// Damaged files moved aside (not counting their -wal and -shm files, which go with them).
    int movedAside() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            n += name.find(".corrupt-") != std::string::npos && !name.ends_with("-wal") && !name.ends_with("-shm");
        }
        return n;
    }
    /// Runs `body` with the data folder read-only: in this process where it can make it so, else (root
    /// that may not mount) in a child process that gives up root first and reports its failures.
    void withReadOnlyFolder(const std::function<void(const std::string& how)>& body) {
        const std::string how = lt::test::makeReadOnly(dir);
        if (!how.empty()) return body(how);
        if (geteuid() != 0) GTEST_SKIP() << "cannot make a read-only folder here";
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            if (!lt::test::becomeNobody(dir)) _exit(77);
            const std::string asNobody = lt::test::makeReadOnly(dir);
            if (asNobody.empty()) _exit(77);
            body(asNobody + ", as the user nobody");
            std::fflush(stdout);
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot make a read-only folder here";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the case failed in a child process running as the user nobody (its failures are above)";
    }
    static void expectSaved(const Store& s, const std::map<std::string, int>& keys) {
        for (const auto& [k, v] : keys) EXPECT_EQ(s.getInt(k, -1), v) << k;
    }

    std::string dir;
    Store::Options options;
    Log::Capture log;
};

/// The full disks a test runs on: always the VFS shim; a real tmpfs too where this machine can mount
/// one (the data folder is then the mount itself).
struct DiskKind {
    const char* name;
    bool real;
};
const DiskKind kDisks[] = {{"an SQLite VFS that acts as a small disk", false}, {"a size-limited tmpfs", true}};

/// Makes the data folder's disk leave `free` bytes after the seed; false when the kind is not available.
bool fillDisk(const DiskKind& kind, const std::string& dir, long long free, const std::function<void()>& seed) {
    if (!kind.real) {
        seed();
        SmallDisk::get().leaveFree(dir, free);
        return true;
    }
    // tmpfs counts whole pages: seed first into a disk just big enough, then fill what is left.
    if (lt::test::mountSmallDisk(dir, 1 << 20).empty()) return false;
    seed();
    std::ofstream fill(dir + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (fill.write(block.data(), static_cast<std::streamsize>(block.size())) && fill.flush()) {
    }
    fill.close();
    // Give back `free` bytes from the filler (rounded to pages, as the filesystem counts).
    const auto size = fs::file_size(dir + "/filler");
    fs::resize_file(dir + "/filler", size > static_cast<uintmax_t>(free) ? size - static_cast<uintmax_t>(free) : 0);
    return true;
}

void freeDisk(const DiskKind& kind, const std::string& dir) {
    if (kind.real)
        fs::remove(dir + "/filler");
    else
        SmallDisk::get().unlimited();
}

}  // namespace

// A file that SQLite reads and finds damaged is moved aside; the level-start backup takes its place, so
// only the progress since that level start is lost. Without a backup the game starts afresh.
TEST_F(StoreFaultTest, ADamagedFileIsMovedAsideAndTheBackupFromTheLevelStartComesBack) {
    struct Damage {
        const char* name;
        std::function<void(const std::string& path)> apply;
    };
    auto overwrite = [](const std::string& path, long offset, const std::string& bytes) {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(offset);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    const Damage damages[] = {
        {"replaced by text", [](const std::string& p) { std::ofstream(p, std::ios::binary) << "milk, eggs, cake"; }},
        {"cut short", [](const std::string& p) { fs::resize_file(p, 5000); }},
        {"a page of zeros", [&](const std::string& p) { overwrite(p, 4096, std::string(4096, '\0')); }},
        {"a bad header", [&](const std::string& p) { overwrite(p, 0, "SQLite format 2"); }},
        {"another program's database",
         [](const std::string& p) {
             fs::remove(p);
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE photos(id, data)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Damage& d : damages)
        for (bool withBackup : {true, false}) {
            SCOPED_TRACE(std::string(d.name) + (withBackup ? ", with a backup" : ", without a backup"));
            fresh();
            {
                auto game = start();
                for (const auto& [k, v] : kSaved) game->store->setInt(k, v);
                game->frame();
                if (withBackup) game->engine.notifySceneLoaded();  // a level starts: the backup is taken
                game->store->setInt("PutTrainPart", 1);           // later progress, in the file only
                game->frame();
                game->engine.shutdown();
            }
            // Big enough to have a second page to damage.
            ASSERT_GE(fs::file_size(file()), 8192u);
            d.apply(file());
            log.clear();

            auto game = start();
            EXPECT_EQ(movedAside(), 1);
            EXPECT_TRUE(game->store->persistent());
            EXPECT_EQ(game->store->problem(), Store::Problem::None);
            EXPECT_FALSE(game->store->hasKey("PutTrainPart"));
            if (withBackup) {
                expectSaved(*game->store, kSaved);
                EXPECT_TRUE(log.contains("went back to the backup copy")) << game->openError;
            } else {
                EXPECT_FALSE(game->store->hasKey("BasementOpen"));
                EXPECT_TRUE(log.contains("started with an empty store")) << game->openError;
            }
            game->frame();
            EXPECT_NE(game->app->notice().find("damaged"), std::string::npos);
            EXPECT_TRUE(game->noticeShown());
            game->store->setInt("Later", 1);
            game->frame();
            game->engine.shutdown();
            game.reset();
            auto back = reopened();
            EXPECT_EQ(back.count("Later"), 1u);
            EXPECT_EQ(back.count("BasementOpen"), withBackup ? 1u : 0u);
        }
}

// With a few kilobytes free, SQLite cannot make the file's shared-memory index: an I/O error, not damage.
// The save stays where it is, is read all the same, and is written to as soon as there is room.
TEST_F(StoreFaultTest, AFullDiskAtTheStartKeepsTheSaveAndSavesOnceThereIsRoom) {
    for (const DiskKind& kind : kDisks) {
        SCOPED_TRACE(kind.name);
        fresh();
        if (!fillDisk(kind, dir, 4096, [&] { seed(); })) {
            std::printf("[   NOTE   ] %s cannot be made here; only the VFS shim ran\n", kind.name);
            continue;
        }
        const auto size = fs::file_size(file());
        log.clear();
        auto game = start();
        EXPECT_EQ(movedAside(), 0);
        EXPECT_EQ(fs::file_size(file()), size);
        EXPECT_FALSE(game->store->persistent());
        EXPECT_EQ(game->store->problem(), Store::Problem::DiskFull) << game->openError;
        EXPECT_NE(game->openError.find("the disk is full"), std::string::npos) << game->openError;
        expectSaved(*game->store, kSaved);  // the player keeps their progress for this run

        game->store->setInt("PutTrainPart", 1);
        game->frame();
        EXPECT_EQ(game->store->unsavedCount(), 1);
        EXPECT_NE(game->app->notice().find("the disk is full"), std::string::npos);
        EXPECT_TRUE(game->noticeShown());

        freeDisk(kind, dir);
        game->store->setInt("PutLiver", 1);
        game->frame();  // the next commit opens the file and saves both
        EXPECT_TRUE(game->store->persistent());
        EXPECT_EQ(game->store->unsavedCount(), 0);
        EXPECT_TRUE(log.contains("works again"));
        game->frame();
        EXPECT_EQ(game->app->notice(), "Progress is being saved again.");
        game->engine.shutdown();
        game.reset();

        EXPECT_EQ(reopened(), kSavedAndBoth);
        lt::test::undoFolderFault(dir);
    }
}

// The disk fills during play: every change stays in memory, the problem is logged once and shown, each
// commit tries again; at quit whatever is still unsaved is named, on the screen and in the log.
TEST_F(StoreFaultTest, AFullDiskDuringPlayLosesNothingSavedAndNamesWhatIsLostAtQuit) {
    for (const DiskKind& kind : kDisks)
        for (bool spaceComesBack : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) + (spaceComesBack ? ", then space is freed" : ", full until quit"));
            fresh();
            std::unique_ptr<Game> game;
            if (!fillDisk(kind, dir, 0, [&] {
                    game = start();
                    for (const auto& [k, v] : kSaved) game->store->setInt(k, v);
                    game->frame();
                })) {
                std::printf("[   NOTE   ] %s cannot be made here; only the VFS shim ran\n", kind.name);
                continue;
            }
            ASSERT_EQ(game->store->unsavedCount(), 0);
            log.clear();
            for (int k = 1; k <= 25; ++k) {
                game->store->setFloat("Checkpoint" + std::to_string(k), static_cast<float>(k));
                game->frame();
            }
            EXPECT_EQ(game->store->unsavedCount(), 25);
            EXPECT_EQ(game->store->problem(), Store::Problem::DiskFull);
            int reports = 0;
            for (const auto& line : log.lines()) reports += line.find("cannot save progress") != std::string::npos;
            EXPECT_EQ(reports, 1);
            EXPECT_TRUE(game->noticeShown());
            EXPECT_FLOAT_EQ(game->store->getFloat("Checkpoint25"), 25.0f);

            if (spaceComesBack) {
                freeDisk(kind, dir);
                EXPECT_TRUE(game->store->commit());
            }
            game->engine.shutdown();
            if (spaceComesBack) {
                EXPECT_TRUE(game->app->lastMessage().empty());
            } else {
                EXPECT_EQ(game->app->lastMessage(),
                          "25 changes to your progress could not be saved (the disk is full) and will be lost.");
                EXPECT_TRUE(log.contains("progress store: 25 changes could not be saved"));
            }
            game.reset();
            // What was committed before the disk filled is all there, whatever happened after.
            std::string err;
            freeDisk(kind, dir);
            auto s = Store::open(dir, err);
            EXPECT_TRUE(err.empty()) << err;
            expectSaved(*s, kSaved);
            EXPECT_EQ(s->hasKey("Checkpoint25"), spaceComesBack);
            s.reset();
            lt::test::undoFolderFault(dir);
        }
}

// A read-only data folder: the save is read and played with, the player is told that progress will
// not be saved, and the file is left exactly as it was. With a log left by a killed run too.
TEST_F(StoreFaultTest, AReadOnlyFolderShowsTheSaveAndSaysProgressWillNotBeSaved) {
    for (bool killedBefore : {false, true}) {
        SCOPED_TRACE(killedBefore ? "a killed run left its log" : "the last run ended cleanly");
        fresh();
        seed();
        if (killedBefore) {
            // A run that commits and is killed before it can fold its log back into the file.
            const pid_t pid = fork();
            if (pid == 0) {
                std::string err;
                auto s = Store::open(dir, err);
                s->setInt("PutTrainPart", 1);
                s->commit();
                _exit(0);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            ASSERT_GT(fs::file_size(file() + "-wal"), 0u);
        }
        withReadOnlyFolder([&](const std::string& how) {
            log.clear();
            auto game = start();
            EXPECT_EQ(movedAside(), 0) << how;
            EXPECT_EQ(game->store->problem(), Store::Problem::ReadOnly) << game->openError;
            EXPECT_NE(game->openError.find("progress will not be saved"), std::string::npos) << game->openError;
            EXPECT_FALSE(log.contains("cannot be read"));
            expectSaved(*game->store, kSaved);
            EXPECT_EQ(game->store->getInt("PutTrainPart"), killedBefore ? 1 : 0);
            game->store->setInt("PutLiver", 1);
            game->frame();
            EXPECT_EQ(game->app->notice(), "Progress will not be saved: the data folder is read-only.");
            EXPECT_TRUE(game->noticeShown());
            game->engine.shutdown();
            EXPECT_NE(game->app->lastMessage().find("1 change to your progress could not be saved"), std::string::npos);
            game.reset();

            lt::test::undoFolderFault(dir);
            auto expected = kSaved;
            if (killedBefore) expected["PutTrainPart"] = 1;
            EXPECT_EQ(reopened(), expected);
        });
        if (IsSkipped()) return;
    }
}

// Another program holding the write lock (a save editor, a backup tool) costs a frame no more than a
// short wait: the commit gives up at once, the changes wait in memory, and go out after the lock.
TEST_F(StoreFaultTest, ALockHeldByAnotherProgramNeverHoldsUpAFrame) {
    seed();
    auto game = start();
    ASSERT_TRUE(game->store->persistent()) << game->openError;
    auto holder = std::make_unique<lt::test::LockHolder>(file());
    ASSERT_TRUE(holder->holding());
    // The other program lets go after a while. A commit that waited for it would save; one that
    // does not wait keeps its changes for later.
    std::thread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        holder->release();
    });
    game->store->setInt("PutTrainPart", 1);
    game->frame();
    const int unsaved = game->store->unsavedCount();
    const Store::Problem problem = game->store->problem();
    const std::string notice = game->app->notice();
    letGo.join();
    EXPECT_EQ(unsaved, 1);
    EXPECT_EQ(problem, Store::Problem::InUse);
    EXPECT_NE(notice.find("another program is using the save file"), std::string::npos);
    EXPECT_EQ(game->store->getInt("PutTrainPart"), 1);

    game->store->setInt("PutLiver", 1);
    game->frame();
    EXPECT_EQ(game->store->unsavedCount(), 0);
    EXPECT_EQ(game->store->problem(), Store::Problem::None);
    game->engine.shutdown();
    game.reset();
    EXPECT_EQ(reopened(), kSavedAndBoth);
}

// While saving fails, frames that write nothing still try again now and then, so the last changes get
// out once the fault is gone even if the player writes nothing more.
TEST_F(StoreFaultTest, FramesThatWriteNothingRetryASavePending) {
    seed();
    auto game = start();
    {
        lt::test::LockHolder holder(file());
        ASSERT_TRUE(holder.holding());
        game->store->setInt("PutTrainPart", 1);
        game->frame();
        ASSERT_EQ(game->store->unsavedCount(), 1);
    }
    const auto until = std::chrono::steady_clock::now() + Store::kRetryInterval * 3;
    while (game->store->unsavedCount() > 0 && std::chrono::steady_clock::now() < until) {
        game->frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(game->store->unsavedCount(), 0);
}

// A damaged file that cannot be replaced yet (the folder is read-only): the game plays on with the
// backup's progress, says that progress will not be saved, and replaces the file once it can.
TEST_F(StoreFaultTest, ADamagedFileInAReadOnlyFolderPlaysOnWithTheBackup) {
    {
        auto game = start();
        for (const auto& [k, v] : kSaved) game->store->setInt(k, v);
        game->frame();
        game->engine.notifySceneLoaded();
    }
    std::ofstream(file(), std::ios::binary) << "not a database any more";
    withReadOnlyFolder([&](const std::string& how) {
        {
            auto game = start();
            EXPECT_EQ(movedAside(), 0) << how;
            EXPECT_EQ(game->store->problem(), Store::Problem::ReadOnly) << game->openError;
            expectSaved(*game->store, kSaved);
            game->store->setInt("PutTrainPart", 1);
            game->frame();
            EXPECT_EQ(game->app->notice(), game->store->problemText());
            // The folder can be written again: the next commit replaces the damaged file and saves.
            lt::test::undoFolderFault(dir);
            game->store->setInt("PutLiver", 1);
            game->frame();
            EXPECT_EQ(game->store->unsavedCount(), 0);
            EXPECT_EQ(movedAside(), 1);
        }
        EXPECT_EQ(reopened(), kSavedAndBoth);
    });
}

// A run killed after it moved the damaged file aside but before the checked copy took its name: the
// next start puts the copy in place rather than starting afresh.
TEST_F(StoreFaultTest, ABackupCopyLeftHalfwayInPlaceIsFinishedAtTheNextStart) {
    seed();
    {
        auto game = start();
        game->store->setInt("YorbNoM", 3);
        game->frame();
        game->engine.notifySceneLoaded();
    }
    ASSERT_TRUE(store::StoreFile::stageRestore(dir + "/progress.db.bak", file(), "").ok());
    std::string movedTo, why;
    ASSERT_TRUE(store::StoreFile::moveAside(file(), movedTo, why)) << why;

    auto game = start();
    EXPECT_TRUE(game->store->persistent());
    EXPECT_EQ(game->store->getInt("YorbNoM"), 3);
    expectSaved(*game->store, {{"BasementOpen", 1}, {"D7", 7}});
    EXPECT_TRUE(log.contains("finished putting the backup copy in place"));
}
