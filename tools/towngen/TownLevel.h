#pragma once
// The benchmark town as a level file: the static town and the resting boxes, plus the player and the
// trigger boxes under the inactive object "actors", which the benchmark switches on when its actors
// arrive. lasttrain-towngen writes it; assets/levels/BenchTown.json is its output for the default seed.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "TownLayout.h"

namespace lt::town {

constexpr uint32_t kDefaultSeed = 12345;

/// The level JSON of `layout` (made from `seed`, which the level's comment records).
nlohmann::ordered_json townLevel(const Layout& layout, uint32_t seed);
/// The level file's text: the JSON above, one object a line, newline at the end.
std::string townLevelText(uint32_t seed);

}  // namespace lt::town
