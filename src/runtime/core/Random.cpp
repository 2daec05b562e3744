/*
 * Produces all random numbers from one global 64-bit state that each draw advances, so the same
 * seed and the same order of calls repeat the same results.
 */
#include "runtime/core/Random.h"

#include <cmath>

namespace lt {

namespace {
// PCG-XSH-RR 64/32.
uint64_t g_state = 0x853c49e6748fea9bULL;
constexpr uint64_t kInc = 0xda3e39cb94b95bdbULL;
}  // namespace

void Random::seed(uint64_t seed) {
    g_state = 0;
    next();
    g_state += seed;
    next();
}

uint32_t Random::next() {
    const uint64_t old = g_state;
    g_state = old * 6364136223846793005ULL + kInc;
    const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by the top five bits of the old state. The mask turns the left shift of 32,
    // undefined when the rotation is 0, into a shift of 0.
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

int Random::range(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    // Widened first, since the distance between two ints can overflow an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hiExclusive) - lo);
    // Rejection keeps every value equally likely.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    // For a span of 6, 2^32 leaves a remainder of 4, so the four highest draws are thrown away and
    // drawn again.
    uint64_t r;
    do r = next();
    while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Random::value() { return static_cast<float>(next()) / 4294967295.0f; }

float Random::range(float lo, float hiInclusive) {
    const float v = lo + (hiInclusive - lo) * value();
    // Rounding could push the result just past a bound; the clamp also works when the bounds come
    // in reversed.
    return hiInclusive >= lo ? std::fmin(std::fmax(v, lo), hiInclusive) : std::fmin(std::fmax(v, hiInclusive), lo);
}

}  // namespace lt
