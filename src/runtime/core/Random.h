#pragma once
#include <cstdint>

namespace lt {

/// The game's one seedable random source (a 64-bit permuted congruential generator).
class Random {
public:
    static void seed(uint64_t seed);
    /// A whole number from lo to hiExclusive − 1, uniform; lo when the range is empty.
    static int range(int lo, int hiExclusive);
    /// A float from lo to hi, either bound included.
    static float range(float lo, float hiInclusive);
    /// A float in [0, 1].
    static float value();
    static uint32_t next();
};

}  // namespace lt
