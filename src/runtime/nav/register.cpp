/*
 * Feeds the global type registry with the navigation components, a settings section and a level
 * check. Both section callbacks parse through NavBakeSettings::fromJson: validation hands it the
 * context and drops the result, while applying passes nullptr and keeps the result.
 */
#include "runtime/nav/register.h"

#include "runtime/core/Engine.h"
#include "runtime/nav/NavMeshAgent.h"
#include "runtime/nav/NavMeshObstacle.h"
#include "runtime/nav/NavService.h"
#include "runtime/scene/TypeRegistry.h"

namespace lt {

void registerNavTypes() {
    TypeRegistry& r = TypeRegistry::global();
    r.add<NavMeshAgent>("NavMeshAgent");
    r.add<NavMeshObstacle>("NavMeshObstacle");
    SettingsSection s;
    s.name = "navigation";
    s.doc = "navmesh bake settings: agent size, climb and slope, voxel and tile sizes";
    s.validate = [](const Json& value, ReadContext& ctx) { NavBakeSettings::fromJson(value, &ctx); };
    s.apply = [](Engine& engine, const Json& value) {
        // An engine without a NavService skips the settings.
        if (auto* nav = engine.service<NavService>()) nav->setSettings(NavBakeSettings::fromJson(value, nullptr));
    };
    s.schema = NavBakeSettings::schema();
    r.addSection(std::move(s));
    r.addLevelCheck("navmesh bake budget", &checkNavBakeBudget);
}

}  // namespace lt
