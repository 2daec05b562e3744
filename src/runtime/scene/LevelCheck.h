#pragma once
// Checks of level data beyond the type of each field: a component type's own rules about its values
// (`d.check(...)` in its describe) and rules that span objects (TypeRegistry::addLevelCheck), such as
// a slot number against another component's lists. They run once every field of a level has been
// read, in the loader (a level with errors is never entered) and so in --validate. An error refuses
// the level; a warning only tells the author (the validator prints it, the loader logs it).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/Math.h"

namespace lt {

class Component;
struct TypeInfo;

/// One component of the level being checked.
struct CheckedComponent {
    const Component* values = nullptr;  ///< a stand-in holding the level's field values; references stay unresolved
    const TypeInfo* type = nullptr;
    size_t object = 0;                  ///< the object's place in the expanded level (parents first)
    size_t index = 0;                   ///< the component's place on its object
};

class LevelCheck {
public:
    virtual ~LevelCheck() = default;

    /// Every component of the level, in file order.
    virtual const std::vector<CheckedComponent>& components() const = 0;
    /// The components of type T (or derived), in file order.
    template <class T>
    std::vector<std::pair<const T*, const CheckedComponent*>> all() const {
        std::vector<std::pair<const T*, const CheckedComponent*>> out;
        for (const CheckedComponent& c : components())
            if (const T* t = dynamic_cast<const T*>(c.values)) out.emplace_back(t, &c);
        return out;
    }

    /// A problem at `field` of `c` ("stringA/3" reaches into a list; empty: the component itself).
    virtual void error(const CheckedComponent& c, std::string_view field, const std::string& message) = 0;
    /// A remark that does not refuse the level.
    virtual void warning(const CheckedComponent& c, std::string_view field, const std::string& message) = 0;
    /// "file: /pointer" of `field` of `c`: where level data wrote it, or the component when it is left
    /// at the type's default. For messages that point at a second place.
    virtual std::string where(const CheckedComponent& c, std::string_view field = {}) const = 0;
    /// Whether level data writes `field` of `c` (rather than leaving the type's default).
    virtual bool written(const CheckedComponent& c, std::string_view field) const = 0;

    /// The world transform of c's object as the level places it.
    virtual Mat4 world(const CheckedComponent& c) const = 0;
    /// Whether c starts in play: it is enabled, and its object and every object above it are active.
    virtual bool startsActive(const CheckedComponent& c) const = 0;
    /// The components of c's object and of every object above it, c's own object first.
    virtual std::vector<const CheckedComponent*> lineage(const CheckedComponent& c) const = 0;
    /// A section of the level's "settings", or null when the level leaves it out.
    virtual const nlohmann::json* settings(std::string_view section) const = 0;
};

/// What a component type's own check sees: its component and where to report.
class ComponentCheck {
public:
    ComponentCheck(LevelCheck& level, const CheckedComponent& c) : m_level(level), m_c(c) {}
    void error(std::string_view field, const std::string& message) { m_level.error(m_c, field, message); }
    void warning(std::string_view field, const std::string& message) { m_level.warning(m_c, field, message); }
    bool written(std::string_view field) const { return m_level.written(m_c, field); }
    LevelCheck& level() const { return m_level; }

private:
    LevelCheck& m_level;
    const CheckedComponent& m_c;
};

}  // namespace lt
