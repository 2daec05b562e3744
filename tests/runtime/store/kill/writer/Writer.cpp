// store_kill_writer DATA_DIR ACK_FD [LAST_STEP]: plays the Yard's store writes (YardChain.h) through
// the real engine and store, from the step the store holds, one frame per step, and after each frame's
// commit writes the step (8 bytes) to ACK_FD. The kill test kills it at random moments.
// Exit codes: 0 LAST_STEP reached; 3 the store reported a problem at open; 4 a commit did not save.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "../YardChain.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/store/Store.h"

using namespace lt;

namespace {

/// The writes as the game makes them, through the level's progress keys.
struct StoreSink {
    game::LevelProgress progress;
    void setInt(const std::string& k, int v) { progress.setInt(k, v); }
    void setFloat(const std::string& k, float v) { progress.setFloat(k, v); }
    void cakeSlots(const std::vector<int>& slots) { progress.writeCakeSlots(slots); }
    void milestone(const char* key, int cakes, const std::vector<int>& slots) { progress.writeMilestone(key, cakes, slots); }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: store_kill_writer DATA_DIR ACK_FD [LAST_STEP]\n");
        return 2;
    }
    const int ack = std::atoi(argv[2]);
    const long last = argc > 3 ? std::atol(argv[3]) : 10'000'000;
    Engine engine;
    std::string err;
    Store& store = engine.addService(Store::open(argv[1], err));
    if (!err.empty()) {
        std::fprintf(stderr, "store_kill_writer: the store reported at open: %s\n", err.c_str());
        return 3;
    }
    StoreSink sink{game::LevelProgress(store, test::yard::kLevel)};
    long s = static_cast<long>(sink.progress.getFloat(game::keys::kPlayerX));
    engine.notifySceneLoaded();  // starting again is a level start: the backup copy is refreshed
    while (s < last) {
        ++s;
        if (test::yard::levelStartsBefore(s)) {
            engine.notifySceneUnloaded();
            engine.notifySceneLoaded();
        }
        test::yard::frame(sink, s);
        engine.frame(0.02f);  // the end of the frame commits
        if (store.unsavedCount() != 0) {
            std::fprintf(stderr, "store_kill_writer: frame %ld did not save\n", s);
            return 4;
        }
        if (write(ack, &s, sizeof s) != static_cast<ssize_t>(sizeof s)) return 5;
    }
    return 0;
}
