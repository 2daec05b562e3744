/*
 * Connects objects and components to their scene: state is changed here, and the scene is told
 * when the change matters to play. An added component belongs to its object before the scene
 * registers it. The functions at the end let Ref turn a target into a scene and handle, and back
 * into a pointer through the scene's lookup.
 */
#include "runtime/core/GameObject.h"

#include "runtime/core/Engine.h"
#include "runtime/core/Scene.h"

namespace lt {

GameObject::GameObject(Scene& scene, std::string name)
    : m_scene(&scene), m_name(std::move(name)), m_transform(*this) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    const Transform* p = m_transform.parent();
    // A root has no parent to hide it, so it counts as having an active one.
    m_scene->propagateActive(*this, p ? p->gameObject().activeInHierarchy() : true);
    // Must follow the propagation, because the scheduler judges each owner by its active state in
    // the hierarchy.
    if (!active) m_scene->routines().dropInactive();
}

void GameObject::dontDestroyOnLoad() {
    // Only a root survives on its own; a child survives with its root.
    if (m_transform.parent()) {
        // The mark always lands on the root, whichever descendant asked for it.
        m_transform.root()->gameObject().dontDestroyOnLoad();
        return;
    }
    m_survivesLoads = true;
}

void GameObject::setLayer(int layer) {
    // Only the low five bits count, so layer 33 is stored as 1, and setting 33 on an object in
    // layer 1 changes nothing.
    if (m_layer == (layer & 31)) return;
    m_layer = layer & 31;
    if (m_inPlay) m_scene->noteMoved(m_transform);
}

Component& GameObject::addComponent(const ComponentType& type) {
    return addComponent(type.create(), type);
}

Component& GameObject::addComponent(std::unique_ptr<Component> c, const ComponentType& type) {
    Component& ref = *c;
    // Type and ownership are set before registration, so the scene receives a component that is
    // already in the object's list.
    ref.m_type = &type;
    m_components.push_back(std::move(c));
    m_scene->registerComponent(*this, ref);
    return ref;
}

// --- Component -------------------------------------------------------------------------------------

void Component::setEnabled(bool on) {
    if (m_enabled == on) return;
    m_enabled = on;
    // Outside active play only the flag changes; no activation or deactivation is passed to the
    // scene.
    if (!m_object->m_inPlay || !m_object->m_activeInHierarchy || m_destroying) return;
    if (on)
        m_scene->activateComponent(*this);
    else
        m_scene->deactivateComponent(*this);
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && m_object->m_activeInHierarchy && m_object->m_inPlay && !m_destroying;
}

void Component::startRoutine(Routine&& routine) { m_scene->routines().start(*this, std::move(routine)); }

void Component::invokeFn(std::function<void()> fn, float seconds) {
    m_scene->routines().invoke(*this, std::move(fn), seconds);
}

const Time& Component::time() const { return m_scene->time(); }
Service* Component::serviceByKey(const void* key) const { return m_scene ? m_scene->serviceByKey(key) : nullptr; }

// --- Handle resolution for Ref ---------------------------------------------------------------------

GameObject* resolveObject(const Scene* scene, Handle h) { return scene ? scene->resolve(h) : nullptr; }
Component* resolveComponent(const Scene* scene, Handle h) { return scene ? scene->resolveComponent(h) : nullptr; }
Scene* sceneOf(const GameObject& o) { return &o.scene(); }
Handle handleOf(const GameObject& o) { return o.handle(); }
Scene* sceneOf(const Component& c) { return c.m_scene; }  // null for a component outside any scene
Handle handleOf(const Component& c) { return c.handle(); }

}  // namespace lt
