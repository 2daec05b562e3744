#pragma once
#include <cstdint>
#include <type_traits>

namespace lt {

class Scene;
class GameObject;
class Component;

/// A slot in one of the scene's slot maps plus the generation it was issued with. Generation 0 is none.
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool isNone() const { return generation == 0; }
    bool operator==(const Handle&) const = default;
};

GameObject* resolveObject(const Scene* scene, Handle h);
Component* resolveComponent(const Scene* scene, Handle h);
Scene* sceneOf(const GameObject& o);
Handle handleOf(const GameObject& o);
Scene* sceneOf(const Component& c);
Handle handleOf(const Component& c);

/// A handle to a scene object or component that reads as none once its target has been destroyed.
/// Components hold these, never raw pointers, across frames.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { *this = target; }
    Ref(T& target) { *this = &target; }

    Ref& operator=(T* target) {
        if (!target) {
            m_scene = nullptr;
            m_handle = {};
        } else {
            m_scene = sceneOf(*target);
            m_handle = handleOf(*target);
        }
        return *this;
    }

    /// The target, or nullptr when none was set or it has been destroyed.
    T* get() const {
        if (m_handle.isNone()) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return resolveObject(m_scene, m_handle);
        } else {
            // The type was checked when the handle was set.
            return static_cast<T*>(resolveComponent(m_scene, m_handle));
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool isSet() const { return !m_handle.isNone(); }
    void reset() { *this = nullptr; }

    bool operator==(const Ref& o) const { return m_handle == o.m_handle && m_scene == o.m_scene; }
    bool operator==(const T* p) const { return get() == p; }

    Handle handle() const { return m_handle; }
    Scene* scene() const { return m_scene; }

private:
    Scene* m_scene = nullptr;
    Handle m_handle;
};

}  // namespace lt
