#pragma once
#include <string>
#include <string_view>

#include "runtime/core/Handle.h"

namespace lt {

class Scene;
class GameObject;

/// The level object with this level-data id ("player", or "station/glass" inside a template instance;
/// no leading '#'), or nullptr. Falls back to an active object of that name for objects created in code.
GameObject* findLevelObject(const Scene& scene, std::string_view id);

/// Called by the level loader for every object it creates.
void registerLevelId(const Scene& scene, const std::string& id, Handle object);
/// Forgets the ids of a scene's previous level.
void clearLevelIds(const Scene& scene);

}  // namespace lt
