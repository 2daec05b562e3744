#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "runtime/core/GameObject.h"
#include "runtime/core/Routine.h"

namespace lt {

class Engine;
struct Time;

/// Maps originals to their copies while a subtree is instantiated, so that references inside the
/// copied subtree point at the copies.
struct CloneMap {
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    GameObject* object(const GameObject* o) const {
        auto it = objects.find(o);
        return it == objects.end() ? nullptr : it->second;
    }
    Component* component(const Component* c) const {
        auto it = components.find(c);
        return it == components.end() ? nullptr : it->second;
    }
};

/// The objects of the running game: the loaded level plus objects that survive scene loads. Owns them
/// in slot maps (stable id + generation), runs their steps for the engine's frame loop, answers
/// lookups and applies destroys at the end of the frame.
class Scene {
public:
    explicit Scene(Engine* engine = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *m_engine; }
    bool hasEngine() const { return m_engine != nullptr; }
    const Time& time() const;
    template <class S>
    S* service() const {
        return static_cast<S*>(serviceByKey(&detail::serviceKey<S>));
    }
    Service* serviceByKey(const void* key) const;

    // --- Creation and destruction ------------------------------------------------------------------
    /// A new object, active, at the origin. It enters play at once unless a level is being built.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    /// Deep copy of `original` and its children with every component and described field; references
    /// into the copied subtree point at the copies. The copy is placed at `position`/`rotation` (world).
    GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
    /// As above, keeping the original's world pose.
    GameObject& instantiate(const GameObject& original);
    /// Destroys at the end of the frame (with the object's children).
    void destroy(GameObject& object);
    void destroy(Component& component);
    template <class T>
    void destroy(const Ref<T>& ref) {
        if (T* t = ref.get()) destroy(*t);
    }

    // --- Lookups (active objects only, in creation order) ------------------------------------------
    /// The first active, enabled-or-not component of type T (or derived), or nullptr.
    template <class T>
    T* findObjectOfType() const {
        const Component* c = findFirst([](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; });
        return const_cast<T*>(static_cast<const T*>(dynamic_cast<const T*>(c)));
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        forEachActiveComponent([&](Component* c) {
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        });
        return out;
    }
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    /// By name, or by a path of names from a root ("Canvas/Joystick").
    GameObject* find(std::string_view nameOrPath) const;
    /// Any object (active or not) in play by name; for tools and tests.
    GameObject* findIncludingInactive(std::string_view name) const;
    /// Root objects in play, in creation order.
    std::vector<GameObject*> roots() const;
    size_t objectCount() const { return m_liveObjects; }

    GameObject* resolve(Handle h) const;
    Component* resolveComponent(Handle h) const;

    // --- Level building ------------------------------------------------------------------------------
    /// While building, new objects are not in play: no steps, no lookups, no services.
    void beginBuild();
    /// Puts everything built since beginBuild into play: awake and onEnable in creation order.
    void endBuild();
    /// Throws away everything built since beginBuild; no component code runs.
    void abandonBuild();
    bool building() const { return m_building; }

    // --- Frame loop (called by the Engine) ---------------------------------------------------------
    void runStarts();
    void runFixedUpdates();
    void runUpdates();
    void resumeRoutines();
    void flushDestroys();
    /// Destroys at once every object not marked to survive loads (a scene switch).
    void unloadLevel();
    /// Destroys everything at once; runs no game code.
    void clear();

    RoutineScheduler& routines() { return m_routines; }

    // --- Move tracking for the physics service -------------------------------------------------------
    /// Objects whose world pose changed since the last takeMoved(), among those being watched.
    void watchMoves(GameObject& o, bool on);
    /// Hands the list over in `out` (cleared first) by swapping, so the caller's buffer and the
    /// scene's take turns and neither allocates once both have grown.
    void takeMoved(std::vector<Handle>& out);

    /// Calls f(component) for components of active objects in play that have `step` (StepBits).
    template <class F>
    void forEachActiveComponent(F&& f) const {
        for (const Slot& s : m_objects)
            if (s.object && s.object->m_inPlay && s.object->m_activeInHierarchy && !s.object->m_destroyPending)
                for (const auto& c : s.object->m_components)
                    if (!c->m_destroying) f(c.get());
    }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct Slot {
        std::unique_ptr<GameObject> object;
        uint32_t generation = 1;
    };
    struct CSlot {
        Component* component = nullptr;
        uint32_t generation = 1;
    };

    const Component* findFirst(bool (*pred)(const Component*)) const;
    Handle allocObject(std::unique_ptr<GameObject> o);
    void registerComponent(GameObject& o, Component& c);
    void enterPlay(GameObject& o);
    void propagateActive(GameObject& o, bool parentActive);
    void activateComponent(Component& c);
    void deactivateComponent(Component& c);
    void destroyNow(GameObject& o);
    void destroyComponentNow(Component& c);
    void markForDestroy(GameObject& o);
    void noteMoved(Transform& t);
    GameObject& cloneTree(const GameObject& src, Transform* parent, CloneMap& map);

    Engine* m_engine;
    std::vector<Slot> m_objects;
    std::vector<uint32_t> m_freeObjects;
    std::vector<CSlot> m_components;
    std::vector<uint32_t> m_freeComponents;
    // Live components by their class, in creation order: lookups by type test one component of each
    // class instead of every component of the scene.
    std::unordered_map<std::type_index, std::map<uint64_t, Component*>> m_byClass;
    size_t m_liveObjects = 0;
    uint64_t m_nextSequence = 1;

    // Per-step lists in creation order (null entries are compacted at the end of the frame).
    std::vector<Component*> m_updateList;
    std::vector<Component*> m_fixedList;
    std::vector<Component*> m_pendingStart;
    bool m_startsDirty = false;
    bool m_listsDirty = false;

    std::vector<GameObject*> m_destroyObjects;
    std::vector<Component*> m_destroyComponents;

    bool m_building = false;
    std::vector<GameObject*> m_built;

    std::vector<Handle> m_moved;
    RoutineScheduler m_routines;
};

}  // namespace lt
