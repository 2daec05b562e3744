#pragma once
// Explicit registration of component types and scene-settings sections. Each folder has a
// register function that lists its types; the app and the tests call them all once.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/scene/Describe.h"

namespace lt {

class Engine;

/// A section of a level's "settings" object owned by one service ("physics", "render", "navmesh" …).
struct SettingsSection {
    std::string name;
    std::string doc;
    /// Checks the section's JSON, reporting problems through ctx (may run on a loader thread).
    std::function<void(const Json& value, ReadContext& ctx)> validate;
    /// Applies the section when the level is entered (main thread). Called with an empty object when
    /// a level has no such section, so that the service goes back to its defaults.
    std::function<void(Engine& engine, const Json& value)> apply;
    Json schema = Json::object();
};

/// A check that spans the objects of a level (one component's numbers against another's lists, say),
/// registered by whoever knows the rule; it reports through the LevelCheck (see LevelCheck.h).
struct LevelCheckEntry {
    std::string name;
    std::function<void(LevelCheck& level)> run;
};

class TypeRegistry {
public:
    /// The process-wide registry (component types are process-wide too).
    static TypeRegistry& global();

    /// Registers T under `name` with its field table from T::describe. Registering again is a no-op.
    template <class T>
    TypeInfo& add(const std::string& name) {
        if (auto it = m_byName.find(name); it != m_byName.end()) return *it->second;
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        ComponentType& type = componentType<T>();
        info->type = &type;
        Describe<T> d(*info);
        if constexpr (requires { T::describe(d); }) T::describe(d);
        type.name = name;
        type.fields = info.get();
        type.registered = true;
        type.cloneFields = &cloneDescribed;
        TypeInfo& ref = *info;
        m_order.push_back(info.get());
        m_byName.emplace(name, std::move(info));
        return ref;
    }
    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(const ComponentType& type) const;
    const std::vector<TypeInfo*>& types() const { return m_order; }

    void addSection(SettingsSection section);
    const SettingsSection* section(const std::string& name) const;
    const std::vector<SettingsSection>& sections() const { return m_sections; }

    /// Adds a check run on every level that is loaded or validated. Adding a name again is a no-op.
    void addLevelCheck(std::string name, std::function<void(LevelCheck& level)> run);
    const std::vector<LevelCheckEntry>& levelChecks() const { return m_levelChecks; }

    /// A JSON Schema of the level format with every registered component type.
    Json schema() const;

private:
    static void cloneDescribed(const Component& src, Component& dst, const CloneMap& map);
    std::map<std::string, std::unique_ptr<TypeInfo>> m_byName;
    std::vector<TypeInfo*> m_order;
    std::vector<SettingsSection> m_sections;
    std::vector<LevelCheckEntry> m_levelChecks;
};

}  // namespace lt
