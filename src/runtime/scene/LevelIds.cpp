/*
 * Keeps one process-wide table per scene from level-data ids to object handles. A lookup drops a
 * leading '#' and tries the table; when the id is missing or its handle no longer resolves, it
 * searches the scene by name, with find before findIncludingInactive. Tables are keyed by the
 * scene's address.
 */
#include "runtime/scene/LevelIds.h"

#include <map>
#include <mutex>
#include <unordered_map>

#include "runtime/core/Scene.h"

namespace lt {

namespace {
std::map<const Scene*, std::unordered_map<std::string, Handle>>& idMaps() {
    static std::map<const Scene*, std::unordered_map<std::string, Handle>> m;
    return m;
}
}  // namespace

GameObject* findLevelObject(const Scene& scene, std::string_view id) {
    if (!id.empty() && id.front() == '#') id.remove_prefix(1);
    auto& maps = idMaps();
    if (auto it = maps.find(&scene); it != maps.end()) {
        if (auto h = it->second.find(std::string(id)); h != it->second.end())
            if (GameObject* o = scene.resolve(h->second)) return o;
    }
    if (GameObject* o = scene.find(id)) return o;
    return scene.findIncludingInactive(id);
}

void registerLevelId(const Scene& scene, const std::string& id, Handle object) { idMaps()[&scene][id] = object; }

void clearLevelIds(const Scene& scene) { idMaps().erase(&scene); }

}  // namespace lt
