/*
 * Answers lookups by name or type, refuses duplicate sections and checks, copies described fields
 * between components, and turns the registered tables into a JSON Schema. Registration has to come
 * first: the lookups and schema() see just what has been added by the time they are called.
 * Component types live in two containers, a map that owns them and serves lookups by name, and a
 * list that keeps registration order for the schema.
 */
#include "runtime/scene/TypeRegistry.h"

namespace lt {

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry r;
    return r;
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(const ComponentType& type) const {
    // add() stores the TypeInfo in the untyped `fields` pointer, which is what makes this cast
    // valid; an unregistered type gives null.
    return type.registered ? static_cast<const TypeInfo*>(type.fields) : nullptr;
}

void TypeRegistry::addSection(SettingsSection section) {
    // The first section of a name wins and a later one is dropped silently. Adding can move the
    // vector's elements, so pointers from section() must not be kept across it.
    for (auto& s : m_sections)
        if (s.name == section.name) return;
    m_sections.push_back(std::move(section));
}

void TypeRegistry::addLevelCheck(std::string name, std::function<void(LevelCheck& level)> run) {
    for (const auto& c : m_levelChecks)
        if (c.name == name) return;
    m_levelChecks.push_back({std::move(name), std::move(run)});
}

const SettingsSection* TypeRegistry::section(const std::string& name) const {
    for (const auto& s : m_sections)
        if (s.name == name) return &s;
    return nullptr;
}

// Installed by add() as the type's cloneFields. The source's field table is used on both sides, so
// dst must be of the same component type.
void TypeRegistry::cloneDescribed(const Component& src, Component& dst, const CloneMap& map) {
    const auto* info = static_cast<const TypeInfo*>(src.type().fields);
    if (!info) return;
    auto& s = const_cast<Component&>(src);
    for (const FieldInfo& f : info->fields) f.codec->copy(f.access(s), f.access(dst), map);
}

}  // namespace lt

namespace lt {

Json TypeRegistry::schema() const {
    // One definition per component type; an object's "components" entries are any of them.
    Json defs = Json::object();
    Json anyComponent = Json::array();
    for (const TypeInfo* t : m_order) {
        Json props = Json::object();
        // The constant name keeps the oneOf branches apart: two types with identical fields still
        // never match the same entry.
        props["type"] = {{"const", t->name}};
        props["enabled"] = {{"type", "boolean"}};
        props["add"] = {{"type", "boolean"}, {"description", "append even when an instance's template already has this type"}};
        props["comment"] = {{"type", "string"}};
        for (const FieldInfo& f : t->fields) {
            Json s = f.codec->schema();
            if (!f.doc.empty()) s["description"] = f.doc;
            props[f.name] = s;
        }
        Json def = {{"type", "object"}, {"required", {"type"}}, {"properties", props}, {"additionalProperties", false}};
        if (!t->doc.empty()) def["description"] = t->doc;
        if (!t->ops.empty()) {
            std::string ops;
            // The separator goes before each name but the first, so "open" and "close" give "open,
            // close".
            for (const auto& o : t->ops) ops += (ops.empty() ? "" : ", ") + o.name;
            def["$comment"] = "operations for bindings: " + ops;
        }
        defs[t->name] = def;
        anyComponent.push_back({{"$ref", "#/$defs/" + t->name}});
    }
    Json vec3 = {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 3}, {"maxItems", 3}};
    // Shares one map with the type names, so a component type called "component" or "object" would
    // lose its definition here.
    defs["component"] = {{"oneOf", anyComponent}};
    // Refers to itself through "children" and "overrides", so nesting has no depth limit. Unlisted
    // keys are rejected, so a new object key must be added here too.
    defs["object"] = {
        {"type", "object"},
        {"properties",
         {{"id", {{"type", "string"}}},
          {"name", {{"type", "string"}}},
          {"tag", {{"type", "string"}}},
          {"layer", {{"type", {"string", "integer"}}}},
          {"active", {{"type", "boolean"}}},
          {"position", vec3},
          {"rotation", vec3},
          {"scale", vec3},
          {"template", {{"type", "string"}}},
          {"overrides", {{"type", "object"}, {"additionalProperties", {{"$ref", "#/$defs/object"}}}}},
          {"components", {{"type", "array"}, {"items", {{"$ref", "#/$defs/component"}}}}},
          {"children", {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}}},
          {"comment", {{"type", "string"}}}}},
        {"additionalProperties", false}};
    Json sections = Json::object();
    for (const auto& s : m_sections) {
        // A section without its own schema accepts any object.
        Json sc = s.schema.empty() ? Json{{"type", "object"}} : s.schema;
        if (!s.doc.empty()) sc["description"] = s.doc;
        sections[s.name] = sc;
    }
    return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
            {"title", "Last Train level"},
            {"type", "object"},
            {"properties",
             {{"$schema", {{"type", "string"}}},
              {"comment", {{"type", "string"}}},
              {"settings", {{"type", "object"}, {"properties", sections}, {"additionalProperties", false}}},
              {"objects", {{"type", "array"}, {"items", {{"$ref", "#/$defs/object"}}}}}}},
            {"additionalProperties", false},
            {"$defs", defs}};
}

}  // namespace lt
