#pragma once
// Polygon areas and flags of the baked navmesh, shared by the baker and the service's queries.
#include <cstdint>

namespace lt {

inline constexpr unsigned char kNavAreaGround = 0;  ///< every polygon: plain walkable ground
inline constexpr uint16_t kNavFlagWalk = 1;         ///< queries and the crowd accept polygons with it

/// What a path query found: a path to the end point, a path to the nearest reachable point only,
/// or no path (no mesh near either end).
enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

}  // namespace lt
