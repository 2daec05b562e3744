#pragma once

namespace lt {

/// Registers NavMeshAgent, NavMeshObstacle and the level's "navigation" settings section.
void registerNavTypes();

}  // namespace lt
