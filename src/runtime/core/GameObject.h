#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Transform.h"

namespace lt {

/// An entity of a level: a name, a tag, a layer (0–31), an active flag, a transform and components.
/// Created and destroyed through its Scene; destruction takes effect at the end of the frame.
class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Scene& scene() const { return *m_scene; }
    Handle handle() const { return m_handle; }
    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    /// Physics hears of a new layer as of a move (its queries filter by layer).
    void setLayer(int layer);

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    /// Shows or hides the object and its children. Hiding calls onDisable on what was active and stops
    /// the timed routines of the components below it for good.
    void setActive(bool active);

    /// Marks this root object to survive scene loads.
    void dontDestroyOnLoad();
    bool survivesLoads() const { return m_survivesLoads; }
    /// Set while the object waits for its end-of-frame destroy.
    bool destroyPending() const { return m_destroyPending; }

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    /// The first component that is a T (or derives from T), or nullptr.
    template <class T>
    T* getComponent() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_destroying) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_destroying) out.push_back(t);
        return out;
    }
    /// Searches this object, then its descendants depth first (active ones only unless asked).
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (T* t = getComponent<T>()) return t;
        for (Transform* c : m_transform.children()) {
            GameObject& o = c->gameObject();
            if (!includeInactive && !o.activeInHierarchy()) continue;
            if (T* t = o.getComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const Transform* t = &m_transform; t; t = t->parent())
            if (T* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }

    /// Adds a component of type T. During play it starts, runs its steps and gets its object's trigger
    /// events from the next frame on.
    template <class T>
    T& addComponent() {
        return static_cast<T&>(addComponent(componentType<T>()));
    }
    Component& addComponent(const ComponentType& type);
    /// Adds an already constructed component (for types that need constructor arguments).
    Component& addComponent(std::unique_ptr<Component> c, const ComponentType& type);

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    Scene* m_scene;
    Handle m_handle;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;  // set when the object enters play
    bool m_inPlay = false;             // false while a level is being built and after destroy
    bool m_survivesLoads = false;
    bool m_destroyPending = false;
    bool m_watchMoves = false;   // the physics service wants to hear of pose changes
    bool m_movedQueued = false;
    uint64_t m_sequence = 0;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
};

inline Transform& Component::transform() const { return m_object->transform(); }

template <class T>
T* Component::getComponent() const {
    return m_object->getComponent<T>();
}

}  // namespace lt
