// Saves that survive kill -9. Two programs are killed at random moments, over and over, each time on
// the data folder the last run left: a fast loop of the Yard's milestone writes through the real engine
// and store (store_kill_writer: thousands of commits a second, so kills land inside commits,
// checkpoints and backup refreshes), and the game itself playing the Yard's chain from its replay.
// After each kill the folder is opened as the next start of the game would open it: the store must
// report nothing, no file may have been moved aside, and no key may be older than before. The writer
// also says which frames it had committed: each of those must be there, whole. Seeded and bounded;
// LT_KILL_SEED and LT_KILL_COUNT change the seed and the number of writer kills.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "YardChain.h"
#include "runtime/core/Log.h"
#include "runtime/store/Store.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace lt;
using Clock = std::chrono::steady_clock;

namespace {

unsigned long envNumber(const char* name, unsigned long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoul(v, nullptr, 10) : fallback;
}

/// A child process with its standard output and error in `logFile`, and `ackFd` (when not -1) as its
/// file descriptor 3.
pid_t spawn(const std::vector<std::string>& args, const std::string& logFile, int ackFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (ackFd >= 0) posix_spawn_file_actions_adddup2(&actions, ackFd, 3);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::string tail(const std::string& file) {
    std::FILE* f = std::fopen(file.c_str(), "r");
    if (!f) return {};
    std::string all;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
    std::fclose(f);
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

int movedAside(const std::string& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().find(".corrupt-") != std::string::npos;
    return n;
}

class KillTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setStderr(false);
        std::string tmpl = (fs::temp_directory_path() / "lasttrain-kill-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        dir = root + "/data";
        fs::create_directories(dir);
        runLog = root + "/runs.log";
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(root);
        else std::printf("kept %s for a look\n", root.c_str());
    }

    /// Opens `folder` as the game's next start would; the store must have nothing to report.
    std::unique_ptr<Store> reopen(const std::string& folder) {
        std::string err;
        auto s = Store::open(folder, err);
        EXPECT_TRUE(err.empty()) << err;
        EXPECT_EQ(movedAside(folder), 0);
        return s;
    }

    /// The step of the chain a store holds (0 before its first frame).
    static long stepOf(Store& s) {
        return static_cast<long>(game::LevelProgress(s, test::yard::kLevel).getFloat(game::keys::kPlayerX));
    }
    /// Every key of the chain as `expected` has it after its step.
    static void expectChain(Store& s, const test::yard::Expected& expected, const char* what) {
        const game::LevelProgress level(s, test::yard::kLevel);
        for (const std::string& name : test::yard::allNames()) {
            const std::string k = level.key(name);
            const auto it = expected.values.find(name);
            if (it == expected.values.end()) {
                EXPECT_FALSE(s.hasKey(k)) << what << ": " << k << " at step " << expected.step;
            } else if (const int* i = std::get_if<int>(&it->second)) {
                EXPECT_EQ(s.getInt(k, -1), *i) << what << ": " << k << " at step " << expected.step;
            } else {
                EXPECT_EQ(s.getFloat(k, -1), std::get<float>(it->second)) << what << ": " << k << " at step " << expected.step;
            }
        }
    }

    std::string root, dir, runLog;
};

}  // namespace

// The fast loop: ≥ 200 kills by default.
TEST_F(KillTest, KilledDuringTheYardsMilestoneWritesNoCommittedFrameIsLostOrHalfWritten) {
    const unsigned long seed = envNumber("LT_KILL_SEED", 20261226);
    const int kills = static_cast<int>(envNumber("LT_KILL_COUNT", 240));
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> killAfterUs(0, 60'000);
    test::yard::Expected expected, backup;
    long lastFound = 0, ackedTotal = 0;
    int withLog = 0, unacknowledged = 0, checked = 0, finishedEarly = 0;

    for (int k = 0; k < kills; ++k) {
        int ack[2];
        ASSERT_EQ(pipe2(ack, O_CLOEXEC), 0);
        const pid_t pid = spawn({LT_KILL_WRITER, dir, "3"}, runLog, ack[1]);
        close(ack[1]);
        ASSERT_GT(pid, 0);
        // Read the acknowledgements while waiting for the moment, so the writer never blocks on a full pipe.
        const auto killAt = Clock::now() + std::chrono::microseconds(killAfterUs(random));
        long acked = 0;
        std::string pending;
        auto drain = [&](int timeoutMs) {
            pollfd p{ack[0], POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) return false;
            char buf[4096];
            const ssize_t n = read(ack[0], buf, sizeof buf);
            if (n <= 0) return false;
            pending.append(buf, static_cast<size_t>(n));
            while (pending.size() >= sizeof(long)) {
                std::memcpy(&acked, pending.data(), sizeof(long));
                pending.erase(0, sizeof(long));
            }
            return true;
        };
        while (Clock::now() < killAt) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(killAt - Clock::now()).count();
            drain(static_cast<int>(std::max<long>(0, left)));
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        while (drain(0)) {
        }
        close(ack[0]);
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            ++finishedEarly;
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "the writer stopped by itself (status " << status << ") before kill " << k << ":\n" << tail(runLog);
        }
        ackedTotal += acked > lastFound ? acked - lastFound : 0;

        // Every other kill leaves the folder as it is for the next writer, whose own start then finds
        // the log the kill left (and must report nothing: it exits with 3 otherwise).
        if (k % 2 == 1 && k + 1 < kills) continue;
        ++checked;
        withLog += fs::exists(dir + "/progress.db-wal") && fs::file_size(dir + "/progress.db-wal") > 0;
        auto s = reopen(dir);
        const long found = stepOf(*s);
        ASSERT_GE(found, acked) << "kill " << k << ": a committed frame is missing";
        ASSERT_GE(found, lastFound) << "kill " << k << ": the save went back in time";
        unacknowledged += found > acked;  // killed between a commit and its acknowledgement
        expected.advanceTo(found);
        expectChain(*s, expected, "progress.db");
        lastFound = found;
        s.reset();
        if (HasFailure()) return;

        // The backup copy: a whole, older state of the same chain.
        if (fs::exists(dir + "/progress.db.bak")) {
            const std::string look = root + "/backup";
            fs::remove_all(look);
            fs::create_directories(look);
            fs::copy_file(dir + "/progress.db.bak", look + "/progress.db");
            auto b = reopen(look);
            const long at = stepOf(*b);
            ASSERT_LE(at, found);
            ASSERT_GE(at, backup.step) << "kill " << k << ": the backup went back in time";
            backup.advanceTo(at);
            expectChain(*b, backup, "progress.db.bak");
            if (HasFailure()) return;
        }
    }
    EXPECT_GT(lastFound, 200) << "the writer hardly ran; the kills tested little";
    std::printf("[  FIGURES ] seed %lu: %d kills, %d checks (%d with a log left to recover), %ld frames committed, "
                "%d kills between a commit and its acknowledgement, %d runs ended before their kill\n",
                seed, kills, checked, withLog, lastFound, unacknowledged, finishedEarly);
}

// The game itself, killed while it plays the Yard's chain headless. Each run starts from its level data
// ("Mode" is "Hard", so nothing is restored and the replay plays the whole chain each time) on the
// folder the kills left; milestone flags, once set, stay set.
TEST_F(KillTest, TheGameKilledDuringTheYardChainKeepsItsMilestones) {
    const unsigned long seed = envNumber("LT_KILL_SEED", 20261226);
    const int kills = static_cast<int>(envNumber("LT_KILL_GAME_COUNT", 30));
    std::mt19937_64 random(seed);
    {
        std::string err;
        Store::open(dir, err)->setString(game::keys::kMode, "Hard");
    }
    auto play = [&](const std::string& data) {
        return std::vector<std::string>{LT_LASTTRAIN, "--headless", "--level", "Yard", "--seed", "1", "--data-dir", data,
                                        "--replay", LT_SOURCE_DIR "/tests/game/yard/yard-to-lever.replay"};
    };
    auto playToTheEnd = [&](const std::string& data) {
        const pid_t pid = spawn(play(data), runLog, -1);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status);
    };
    // How long an undisturbed run takes here (in a folder of its own), so that the kills spread over
    // the whole of it.
    const auto t0 = Clock::now();
    ASSERT_TRUE(playToTheEnd(root + "/timing")) << tail(runLog);
    const auto runUs = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
    std::uniform_int_distribution<long> killAfterUs(0, runUs * 9 / 10);
    std::vector<std::string> flags = {game::keys::kSavePlayerPos, game::keys::kSavePlayerScale};
    for (const char* m : test::yard::kMilestones) flags.emplace_back(m);
    for (std::string& f : flags) f = game::keys::levelPrefix(test::yard::kLevel) + f;
    std::map<std::string, int> seen;
    const std::vector<std::string> run = play(dir);
    int killed = 0;
    for (int k = 0; k < kills; ++k) {
        const pid_t pid = spawn(run, runLog, -1);
        ASSERT_GT(pid, 0);
        usleep(static_cast<useconds_t>(killAfterUs(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        killed += WIFSIGNALED(status);
        auto s = reopen(dir);
        EXPECT_EQ(s->getString(game::keys::kMode), "Hard");
        for (const auto& f : flags) {
            EXPECT_GE(s->getInt(f), seen[f]) << f << " went back after kill " << k;
            seen[f] = s->getInt(f);
        }
        if (HasFailure()) {
            std::printf("%s\n", tail(runLog).c_str());
            return;
        }
    }
    // And the chain still plays to its end on what the kills left.
    ASSERT_TRUE(playToTheEnd(dir)) << tail(runLog);
    auto s = reopen(dir);
    for (const auto& f : flags) EXPECT_EQ(s->getInt(f), 1) << f << " after the last, undisturbed run";
    std::printf("[  FIGURES ] seed %lu: the game killed %d times in %d runs over its %.2f s Yard chain\n", seed, killed,
                kills, static_cast<double>(runUs) / 1e6);
}
