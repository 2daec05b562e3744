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
    return type.registered ? static_cast<const TypeInfo*>(type.fields) : nullptr;
}

void TypeRegistry::addSection(SettingsSection section) {
    for (auto& s : m_sections)
        if (s.name == section.name) return;
    m_sections.push_back(std::move(section));
}

const SettingsSection* TypeRegistry::section(const std::string& name) const {
    for (const auto& s : m_sections)
        if (s.name == name) return &s;
    return nullptr;
}

void TypeRegistry::cloneDescribed(const Component& src, Component& dst, const CloneMap& map) {
    const auto* info = static_cast<const TypeInfo*>(src.type().fields);
    if (!info) return;
    auto& s = const_cast<Component&>(src);
    for (const FieldInfo& f : info->fields) f.codec->copy(f.access(s), f.access(dst), map);
}

}  // namespace lt
