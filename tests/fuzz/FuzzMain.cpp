// libFuzzer's entry points for the level fuzz target (the sanitizer build of tools/test).
#include <cstddef>
#include <cstdint>

#include "LevelFuzz.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lt::fuzz::runLevelInput(data, size);
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    return lt::fuzz::mutateLevel(data, size, maxSize, seed, &LLVMFuzzerMutate);
}
