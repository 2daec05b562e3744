#pragma once
// The level loader's fuzz target: one input is the text of a level file. It is prepared as the game
// prepares a level (the shipped assets' templates and assets resolve as usual); a level that prepares
// is built in a fresh headless engine with every service, like the game's, and runs its first frames.
// The input must be refused cleanly or load cleanly: a fault that escapes the loader's checks as an
// "internal error", or a level that prepares but is refused when built, aborts the process, so that
// the fuzzer (or the corpus test) records it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace lt::fuzz {

/// Runs one input. Returns normally when it was refused or loaded cleanly; aborts otherwise.
void runLevelInput(const uint8_t* data, size_t size);

/// A byte-level mutation (libFuzzer's LLVMFuzzerMutate, or the corpus runner's own).
using ByteMutator = size_t (*)(uint8_t* data, size_t size, size_t maxSize);

/// Mutates a level in place, mostly through its JSON structure (numbers past every range, references
/// empty and odd, values of the wrong type, deep nesting, huge scales and positions, copies and
/// deletions, template instances), otherwise through `bytes` (flips, truncation). Returns the new size.
size_t mutateLevel(uint8_t* data, size_t size, size_t maxSize, unsigned seed, ByteMutator bytes);

/// The corpus runner's byte mutator: flips, inserts, deletes, copies and truncates with JSON tokens.
size_t mutateBytes(uint8_t* data, size_t size, size_t maxSize, unsigned seed);

}  // namespace lt::fuzz
