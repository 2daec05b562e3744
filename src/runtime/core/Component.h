#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "runtime/core/Handle.h"
#include "runtime/core/Service.h"

namespace lt {

class Collider;
class Component;
class GameObject;
class Transform;
class Scene;
class Routine;
struct Time;
struct CloneMap;

/// Which steps a component type overrides; the frame loop only visits components that have a step.
enum StepBits : uint8_t {
    kStepUpdate = 1 << 0,
    kStepFixedUpdate = 1 << 1,
    kStepTrigger = 1 << 2,
};

/// What the runtime knows of one component type: how to make one, which steps it has, and (filled in
/// by the level loader's registration) its name and field table.
struct ComponentType {
    std::string name;                      ///< the type name used in level data
    std::unique_ptr<Component> (*create)() = nullptr;
    uint8_t steps = 0;                     ///< StepBits
    /// Copies the described fields of `src` into `dst` (same type), remapping references; set by the
    /// registration of the type's field table. Without it a copy starts from the type's defaults.
    void (*cloneFields)(const Component& src, Component& dst, const CloneMap& map) = nullptr;
    const void* fields = nullptr;          ///< the scene layer's field table, opaque to the core
    bool registered = false;
};

namespace detail {
template <class T>
constexpr uint8_t stepsOf();
}

/// The one ComponentType of T.
template <class T>
ComponentType& componentType() {
    static ComponentType type = [] {
        ComponentType t;
        t.name = typeid(T).name();
        if constexpr (std::is_default_constructible_v<T>) {
            t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        }
        t.steps = detail::stepsOf<T>();
        return t;
    }();
    return type;
}

/// Base of every behaviour. Fields are plain public members; steps are virtual and overridden public.
/// A component runs its steps only while it is enabled and its object is active in the hierarchy.
class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *m_object; }
    Transform& transform() const;
    Scene& scene() const { return *m_scene; }
    const ComponentType& type() const { return *m_type; }
    Handle handle() const { return m_handle; }

    bool enabled() const { return m_enabled; }
    /// Switches update and fixed steps; calls onEnable/onDisable at once when that changes activity.
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    /// Whether the start step has run (steps and trigger events are delivered from then on).
    bool hasStarted() const { return m_started; }

    template <class T>
    T* getComponent() const;

    /// Runs `routine` now up to its first wait; the runtime resumes it later (see Routine.h).
    void startRoutine(Routine&& routine);
    /// Calls `fn` on this component after `seconds` of game time (a delayed call by name).
    template <class T>
    void invoke(void (T::*fn)(), float seconds) {
        T* self = static_cast<T*>(this);
        invokeFn([self, fn] { (self->*fn)(); }, seconds);
    }
    void invokeFn(std::function<void()> fn, float seconds);

    const Time& time() const;
    /// A runtime service of the engine this component lives in, or nullptr.
    template <class S>
    S* service() const {
        return static_cast<S*>(serviceByKey(&detail::serviceKey<S>));
    }
    Service* serviceByKey(const void* key) const;

    // Steps. Game components override the ones they need (public).
    virtual void awake() {}      ///< when first active, after level data has been applied
    virtual void onEnable() {}   ///< each time the component becomes active and enabled
    virtual void onDisable() {}  ///< each time it stops being active and enabled, also before destroy
    virtual void start() {}      ///< once, before the first update, at the start of a frame
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    virtual void onDestroy() {}  ///< runtime services release what they hold; no game code here

private:
    friend class Scene;
    friend class GameObject;
    friend Scene* sceneOf(const Component& c);
    GameObject* m_object = nullptr;
    Scene* m_scene = nullptr;
    const ComponentType* m_type = nullptr;
    Handle m_handle;
    uint64_t m_sequence = 0;  // creation order
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_active = false;    // onEnable has run and onDisable has not (active and enabled)
    bool m_destroying = false;
};

namespace detail {
template <class T>
constexpr uint8_t stepsOf() {
    uint8_t s = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) s |= kStepUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) s |= kStepFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(Collider&)> ||
                  !std::is_same_v<decltype(&T::onTriggerExit), void (Component::*)(Collider&)>)
        s |= kStepTrigger;
    return s;
}
}  // namespace detail

}  // namespace lt
