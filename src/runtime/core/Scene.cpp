/*
 * Keeps objects and components in slot maps addressed by index plus generation, and takes them
 * from creation through awake, onEnable, start and the frame steps to destruction. A new object
 * enters play at once, or waits in m_built until endBuild or instantiate wakes the whole group.
 * Later changes of activity travel down the tree through propagateActive. Destruction comes in two
 * halves: destroy marks and queues, then flushDestroys runs the callbacks, cleans the step lists
 * and frees the memory. One counter, m_nextSequence, numbers objects and components alike, and
 * lookups go by it for creation order.
 */
#include "runtime/core/Scene.h"

#include <algorithm>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"

namespace lt {

namespace {
// Stands in for the engine's clock in a scene without an engine. It is static because
// Scene::time() hands out a reference.
const Time& defaultTime() {
    static Time t;
    return t;
}
}  // namespace

// The scheduler only stores the scene's address here, so passing a scene that is still being
// constructed is fine.
Scene::Scene(Engine* engine) : m_engine(engine), m_routines(*this) {
    m_objects.push_back({});     // slot 0 is never used, so a zero handle is always none
    m_components.push_back({});
}

// m_routines is the last member and would be destroyed first, so teardown runs here, while every
// member still exists.
Scene::~Scene() { clear(); }

const Time& Scene::time() const { return m_engine ? m_engine->time() : defaultTime(); }
Service* Scene::serviceByKey(const void* key) const { return m_engine ? m_engine->serviceByKey(key) : nullptr; }

// --- Slot maps -----------------------------------------------------------------------------------

Handle Scene::allocObject(std::unique_ptr<GameObject> o) {
    uint32_t index;
    // The slot freed last is reused first, so slot order says nothing about age.
    if (!m_freeObjects.empty()) {
        index = m_freeObjects.back();
        m_freeObjects.pop_back();
    } else {
        index = static_cast<uint32_t>(m_objects.size());
        m_objects.push_back({});
    }
    // Taken only after the push_back above, which may move the slots.
    Slot& s = m_objects[index];
    s.object = std::move(o);
    // destroyNow has already raised the generation of a reused slot: slot 7 first given out as {7,
    // 1} comes back as {7, 2}.
    return {index, s.generation};
}

GameObject* Scene::resolve(Handle h) const {
    // Index 0 means none, and the bounds test covers handles that were never valid here.
    if (h.index == 0 || h.index >= m_objects.size()) return nullptr;
    const Slot& s = m_objects[h.index];
    // After slot 7 moves on to generation 2, an old handle {7, 1} yields nullptr even though a new
    // object may live there.
    return s.generation == h.generation ? s.object.get() : nullptr;
}

Component* Scene::resolveComponent(Handle h) const {
    if (h.index == 0 || h.index >= m_components.size()) return nullptr;
    const CSlot& s = m_components[h.index];
    return s.generation == h.generation ? s.component : nullptr;
}

// --- Creation --------------------------------------------------------------------------------------

GameObject& Scene::createObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *owned;
    o.m_handle = allocObject(std::move(owned));
    // Slots are reused, so lookups compare this number, not the slot index, to find the object
    // created first.
    o.m_sequence = m_nextSequence++;
    ++m_liveObjects;
    if (parent) {
        o.m_transform.m_parent = parent;
        parent->m_children.push_back(&o.m_transform);
    }
    // During a build the object only queues for endBuild. Otherwise it enters play, unless its
    // parent is itself out of play, in which case it stays out too.
    if (m_building) {
        m_built.push_back(&o);
    } else if (!parent || parent->gameObject().m_inPlay) {
        enterPlay(o);
    }
    return o;
}

void Scene::registerComponent(GameObject& o, Component& c) {
    uint32_t index;
    if (!m_freeComponents.empty()) {
        index = m_freeComponents.back();
        m_freeComponents.pop_back();
    } else {
        index = static_cast<uint32_t>(m_components.size());
        m_components.push_back({});
    }
    CSlot& s = m_components[index];
    s.component = &c;
    c.m_handle = {index, s.generation};
    c.m_object = &o;
    c.m_scene = this;
    c.m_sequence = m_nextSequence++;
    // typeid on the reference gives the component's most derived class. destroyComponentNow
    // computes the same key to take the entry out again.
    m_byClass[std::type_index(typeid(c))].emplace(c.m_sequence, &c);
    // Appending keeps these lists in creation order, because sequence numbers only grow.
    if (c.m_type->steps & kStepUpdate) m_updateList.push_back(&c);
    if (c.m_type->steps & kStepFixedUpdate) m_fixedList.push_back(&c);
    // Queued even if inactive: runStarts holds a component back until it becomes active.
    m_pendingStart.push_back(&c);
    m_startsDirty = true;
    if (o.m_inPlay && o.m_activeInHierarchy) {
        // m_awoken is set before the call, so an awake that causes another activation of its
        // object cannot run twice.
        if (!c.m_awoken) {
            c.m_awoken = true;
            c.awake();
        }
        // Read after awake, which may have switched the component off.
        if (c.m_enabled) activateComponent(c);
    }
}

void Scene::enterPlay(GameObject& o) {
    // Must come before propagateActive, which counts an object outside play as inactive.
    o.m_inPlay = true;
    const Transform* p = o.m_transform.parent();
    propagateActive(o, p ? p->gameObject().m_activeInHierarchy : true);
}

void Scene::beginBuild() {
    m_building = true;
    m_built.clear();
}

void Scene::endBuild() {
    // Cleared before any awake runs, so that objects created by an awake enter play directly
    // instead of queueing in a finished build.
    m_building = false;
    std::vector<GameObject*> built;
    built.swap(m_built);
    // The whole build is in play and active (visible to lookups) before the first awake runs, so a
    // component early in a level finds the ones after it. Objects are built parents first.
    for (GameObject* o : built) {
        const Transform* p = o->m_transform.parent();
        o->m_inPlay = true;
        o->m_activeInHierarchy = o->m_activeSelf && !o->m_destroyPending && (!p || p->gameObject().m_activeInHierarchy);
    }
    // Then awake and onEnable, object by object in creation order; a step that hides a later object
    // keeps it from waking.
    for (GameObject* o : built) {
        if (!o->m_activeInHierarchy) continue;
        // Size and activity are read again on each pass, since an awake may add components or hide
        // the object. A component that was already woken on the way is passed over by the m_awoken
        // and m_active tests.
        for (size_t i = 0; i < o->m_components.size() && o->m_activeInHierarchy; ++i) {
            Component& c = *o->m_components[i];
            if (c.m_destroying) continue;
            if (!c.m_awoken) {
                c.m_awoken = true;
                c.awake();
            }
            if (c.m_enabled && o->m_activeInHierarchy) activateComponent(c);
        }
    }
}

void Scene::abandonBuild() {
    m_building = false;
    std::vector<GameObject*> built;
    built.swap(m_built);
    // All are marked before any is destroyed, so the next loop can tell the top of a built subtree
    // from the objects below it, which destroyNow reaches by recursion.
    for (GameObject* o : built) o->m_destroyPending = true;
    for (GameObject* o : built) {
        const Transform* p = o->m_transform.parent();
        if (p && p->gameObject().m_destroyPending) continue;
        destroyNow(*o);
    }
    // Only destroyed components raise this flag. A build of bare objects has none, and
    // flushDestroys would return before freeing them.
    m_listsDirty = true;
    flushDestroys();
}

void Scene::propagateActive(GameObject& o, bool parentActive) {
    const bool now = parentActive && o.m_activeSelf && o.m_inPlay && !o.m_destroyPending;
    // Callbacks run only when the state flips. Showing an object under a hidden parent leaves it
    // inactive, so nothing is called.
    if (now != o.m_activeInHierarchy) {
        o.m_activeInHierarchy = now;
        // Index loop: an awake or onEnable may add components to this object.
        for (size_t i = 0; i < o.m_components.size(); ++i) {
            Component& c = *o.m_components[i];
            if (c.m_destroying) continue;
            if (now) {
                if (!c.m_awoken) {
                    c.m_awoken = true;
                    c.awake();
                }
                // Activity is tested again because awake may have just hidden this object.
                if (c.m_enabled && o.m_activeInHierarchy) activateComponent(c);
            } else {
                deactivateComponent(c);
            }
        }
    }
    // A copy, because callbacks may attach or detach children during the walk.
    const std::vector<Transform*> children = o.m_transform.children();
    // Passes the current state, not `now`, since a callback above may have changed it.
    for (Transform* c : children) propagateActive(c->gameObject(), o.m_activeInHierarchy);
}

void Scene::activateComponent(Component& c) {
    if (c.m_active) return;
    // Set before the callback, so a nested call returns early and onEnable and onDisable strictly
    // alternate.
    c.m_active = true;
    // runStarts skips its pass while the flag is down, so a component that waited there inactive
    // has to raise it again.
    if (!c.m_started) m_startsDirty = true;
    c.onEnable();
}

void Scene::deactivateComponent(Component& c) {
    if (!c.m_active) return;
    c.m_active = false;
    c.onDisable();
}

// --- Instantiate -----------------------------------------------------------------------------------

GameObject& Scene::cloneTree(const GameObject& src, Transform* parent, CloneMap& map) {
    auto owned = std::make_unique<GameObject>(*this, src.m_name);
    GameObject& o = *owned;
    o.m_handle = allocObject(std::move(owned));
    o.m_sequence = m_nextSequence++;
    ++m_liveObjects;
    m_built.push_back(&o);  // instantiate puts everything built into play once the fields are copied
    o.m_tag = src.m_tag;
    o.m_layer = src.m_layer;
    o.m_activeSelf = src.m_activeSelf;
    o.m_transform.m_localPosition = src.m_transform.m_localPosition;
    o.m_transform.m_localRotation = src.m_transform.m_localRotation;
    o.m_transform.m_localScale = src.m_transform.m_localScale;
    if (parent) {
        o.m_transform.m_parent = parent;
        parent->m_children.push_back(&o.m_transform);
    }
    // Recorded for every copied object, so that cloneFields can later turn a reference into the
    // subtree into one to the copy.
    map.objects[&src] = &o;
    for (const auto& c : src.m_components) {
        // Components skipped here get no map entry, so CloneMap::component returns nullptr for
        // them.
        if (c->m_destroying || !c->m_type->create) continue;
        Component& copy = o.addComponent(*c->m_type);
        copy.m_enabled = c->m_enabled;
        map.components[c.get()] = &copy;
    }
    for (const Transform* child : src.m_transform.children()) cloneTree(child->gameObject(), &o.m_transform, map);
    return o;
}

GameObject& Scene::instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    // Build the copy out of play, so that no awake runs before every field has been copied.
    const bool wasBuilding = m_building;
    // The list of a surrounding build is set aside so that m_built collects this copy alone. With
    // 5 objects in the outer build and 3 copied, the outer list ends up with 8 and endBuild wakes
    // them all.
    const std::vector<GameObject*> outerBuilt = std::move(m_built);
    m_building = true;
    m_built.clear();
    CloneMap map;
    GameObject& root = cloneTree(original, parent, map);
    // Runs after the whole tree exists, because a field may refer to an object that was copied
    // later than its holder.
    for (const auto& [src, dst] : map.components)
        if (src->m_type->cloneFields) src->m_type->cloneFields(*src, *dst, map);
    root.m_transform.markDirty();
    root.m_transform.setPositionAndRotation(position, rotation);
    std::vector<GameObject*> built = std::move(m_built);
    m_built = outerBuilt;
    m_building = wasBuilding;
    if (m_building) {
        m_built.insert(m_built.end(), built.begin(), built.end());
    } else {
        // propagateActive treats objects out of play as inactive, so the flag goes on the whole
        // copy first. Unlike in endBuild, activity then spreads parent by parent: while the root's
        // awake runs, lookups do not yet see its children.
        for (GameObject* o : built) o->m_inPlay = true;
        if (!parent || parent->gameObject().m_inPlay)
            propagateActive(root, parent ? parent->gameObject().m_activeInHierarchy : true);
    }
    return root;
}

// No parent is passed on, so the copy is a root even when the original is not.
GameObject& Scene::instantiate(const GameObject& original) {
    return instantiate(original, original.transform().position(), original.transform().rotation());
}

// --- Destruction -----------------------------------------------------------------------------------

void Scene::markForDestroy(GameObject& o) {
    // Hides the subtree from lookups at once. Its components stay active and keep receiving
    // updates until flushDestroys.
    o.m_destroyPending = true;
    for (Transform* c : o.m_transform.children()) markForDestroy(c->gameObject());
}

void Scene::destroy(GameObject& o) {
    // Makes a repeated call harmless, and also a call on a child whose parent is already marked.
    if (o.m_destroyPending) return;
    markForDestroy(o);
    m_destroyObjects.push_back(&o);
}

void Scene::destroy(Component& c) {
    if (c.m_destroying) return;
    // m_destroying is set only when the destruction is carried out, so a second request is caught
    // by searching the queue. Until then the component still updates and can be found.
    if (std::find(m_destroyComponents.begin(), m_destroyComponents.end(), &c) == m_destroyComponents.end())
        m_destroyComponents.push_back(&c);
}

void Scene::destroyComponentNow(Component& c) {
    if (c.m_destroying) return;
    // onDisable comes before onDestroy, and the handle still resolves during both, as the slot is
    // emptied afterwards.
    deactivateComponent(c);
    c.m_destroying = true;
    c.onDestroy();
    if (auto it = m_byClass.find(std::type_index(typeid(c))); it != m_byClass.end()) it->second.erase(c.m_sequence);
    CSlot& s = m_components[c.m_handle.index];
    s.component = nullptr;
    // Invalidates old handles. At 4294967295 the increment wraps to 0, which is replaced by 1, so
    // no slot ever carries generation 0.
    if (++s.generation == 0) s.generation = 1;
    m_freeComponents.push_back(c.m_handle.index);
    m_listsDirty = true;
}

void Scene::destroyNow(GameObject& o) {
    // Children first, so that nothing below is left pointing at a dead parent.
    const std::vector<Transform*> children = o.m_transform.children();
    for (Transform* c : children) destroyNow(c->gameObject());
    for (auto& c : o.m_components) destroyComponentNow(*c);
    o.m_activeInHierarchy = false;
    o.m_inPlay = false;
    o.m_destroyPending = true;
    Slot& s = m_objects[o.m_handle.index];
    // The object stays in its slot for now. The sweep in flushDestroys recognises it by its handle
    // no longer matching this generation.
    if (++s.generation == 0) s.generation = 1;
    m_freeObjects.push_back(o.m_handle.index);
    --m_liveObjects;
}

void Scene::flushDestroys() {
    if (!m_destroyComponents.empty()) {
        std::vector<Component*> comps;
        // Swapped out first, so that requests made by the callbacks collect in a fresh list for
        // the next flush.
        comps.swap(m_destroyComponents);
        for (Component* c : comps) destroyComponentNow(*c);
        m_listsDirty = true;
    }
    std::vector<GameObject*> dead;
    if (!m_destroyObjects.empty()) {
        std::vector<GameObject*> objs;
        objs.swap(m_destroyObjects);
        for (GameObject* o : objs) {
            if (resolve(o->m_handle) != o) continue;  // already gone with a parent
            destroyNow(*o);
            dead.push_back(o);
        }
    }
    if (!m_listsDirty) return;
    auto gone = [](Component* c) { return c->m_destroying; };
    // The step lists hold raw pointers and the test reads the component, so this has to happen
    // before the components are freed below.
    std::erase_if(m_updateList, gone);
    std::erase_if(m_fixedList, gone);
    std::erase_if(m_pendingStart, gone);
    // Free the memory: components removed one by one, objects with their subtree.
    for (Slot& s : m_objects) {
        if (!s.object) continue;
        GameObject& o = *s.object;
        std::erase_if(o.m_components, [](const std::unique_ptr<Component>& c) { return c->m_destroying; });
    }
    for (size_t i = 1; i < m_objects.size(); ++i) {
        Slot& s = m_objects[i];
        // An object that a callback has only just marked is still in play with a matching
        // generation, and waits for the next flush.
        if (s.object && s.object->m_destroyPending && !s.object->m_inPlay &&
            s.object->m_handle.generation != s.generation) {
            GameObject& o = *s.object;
            if (Transform* p = o.m_transform.m_parent) {
                auto& sib = p->m_children;
                sib.erase(std::remove(sib.begin(), sib.end(), &o.m_transform), sib.end());
            }
            // A child in a higher slot is swept later in this loop and must not reach for its
            // freed parent.
            for (Transform* c : o.m_transform.m_children) c->m_parent = nullptr;
            o.m_transform.m_children.clear();
            s.object.reset();
        }
    }
    m_listsDirty = false;
    m_routines.dropInactive();
}

void Scene::unloadLevel() {
    for (size_t i = 1; i < m_objects.size(); ++i) {
        Slot& s = m_objects[i];
        if (!s.object || s.object->m_destroyPending) continue;
        GameObject& o = *s.object;
        // Children go with their root, so m_survivesLoads counts on roots only.
        if (o.m_transform.parent()) continue;
        // A flagged object still out of play, as in an unfinished build, is removed as well.
        if (o.m_survivesLoads && o.m_inPlay) continue;
        markForDestroy(o);
        m_destroyObjects.push_back(&o);
    }
    flushDestroys();
}

void Scene::clear() {
    // Routines go first, while the components they belong to still exist.
    m_routines.clear();
    for (Slot& s : m_objects)
        if (s.object) s.object->m_survivesLoads = false;
    m_building = false;
    m_built.clear();
    unloadLevel();
    // Callbacks may have queued components that have since been freed, so those pointers are
    // dropped.
    m_destroyComponents.clear();
}

// --- Frame steps -----------------------------------------------------------------------------------

void Scene::runStarts() {
    if (!m_startsDirty) return;
    // Lowered before the loop, so that a component activated by a start step raises it for the
    // next pass.
    m_startsDirty = false;
    std::vector<Component*> pending;
    pending.swap(m_pendingStart);
    std::vector<Component*> waiting;
    for (Component* c : pending) {
        if (c->m_destroying || c->m_started) continue;
        if (c->m_active) {
            c->m_started = true;
            c->start();
        } else {
            waiting.push_back(c);
        }
    }
    // Components added during these start steps wait for the next frame's pass.
    waiting.insert(waiting.end(), m_pendingStart.begin(), m_pendingStart.end());
    // Components still waiting come before the newly added ones, which keeps the list in creation
    // order.
    m_pendingStart.swap(waiting);
}

void Scene::runFixedUpdates() {
    for (size_t i = 0, n = m_fixedList.size(); i < n; ++i) {
        Component* c = m_fixedList[i];
        if (c->m_started && c->m_active) c->fixedUpdate();
    }
}

void Scene::runUpdates() {
    // The count is fixed up front, so components added by an update are not visited in this pass.
    // Indexing is needed because adding them may reallocate the list.
    for (size_t i = 0, n = m_updateList.size(); i < n; ++i) {
        Component* c = m_updateList[i];
        if (c->m_started && c->m_active) c->update();
    }
}

void Scene::resumeRoutines() { m_routines.resume(time().time, static_cast<uint64_t>(time().frameCount)); }

// --- Lookups ---------------------------------------------------------------------------------------

const Component* Scene::findFirst(bool (*pred)(const Component*)) const {
    // Whether a class is T (or derived from it) holds for all its components alike: one test per
    // class, then the earliest of its components that a lookup sees.
    const Component* best = nullptr;
    for (const auto& [cls, comps] : m_byClass) {
        // Destroying the last component of a class leaves an empty map behind, which has no first
        // entry to test.
        if (comps.empty() || !pred(comps.begin()->second)) continue;
        for (const auto& [sequence, c] : comps) {
            // Classes come in no set order, so each must beat the best so far. With best at 12, a
            // class holding 9 (inactive) and 15 stops at 15.
            if (best && sequence > best->m_sequence) break;
            const GameObject* o = c->m_object;
            if (o && o->m_inPlay && o->m_activeInHierarchy && !o->m_destroyPending && !c->m_destroying) {
                best = c;
                break;
            }
        }
    }
    return best;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    GameObject* best = nullptr;
    for (const Slot& s : m_objects) {
        GameObject* o = s.object.get();
        if (o && o->m_inPlay && o->m_activeInHierarchy && !o->m_destroyPending && o->m_tag == tag &&
            (!best || o->m_sequence < best->m_sequence))
            best = o;
    }
    return best;
}

std::vector<GameObject*> Scene::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const Slot& s : m_objects) {
        GameObject* o = s.object.get();
        if (o && o->m_inPlay && o->m_activeInHierarchy && !o->m_destroyPending && o->m_tag == tag) out.push_back(o);
    }
    // Slot order is not creation order once slots have been reused.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->m_sequence < b->m_sequence; });
    return out;
}

GameObject* Scene::find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const bool rooted = path.front() == '/';
    if (rooted) path.remove_prefix(1);
    const size_t slash = path.find('/');
    // A bare name matches at any depth, whereas "/Canvas" matches only a root.
    if (slash == std::string_view::npos && !rooted) {
        GameObject* best = nullptr;
        for (const Slot& s : m_objects) {
            GameObject* o = s.object.get();
            if (o && o->m_inPlay && o->m_activeInHierarchy && !o->m_destroyPending && o->m_name == path &&
                (!best || o->m_sequence < best->m_sequence))
                best = o;
        }
        return best;
    }
    // "Canvas/Joystick" splits into "Canvas" and "Joystick". For "/Canvas" the rest is empty and
    // the root itself is the target.
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    std::vector<GameObject*> rs = roots();
    for (GameObject* r : rs) {
        if (r->m_name != rootName) continue;
        Transform* t = rest.empty() ? &r->m_transform : r->m_transform.find(rest);
        // roots() includes inactive objects, so activity is tested here. If the target is missing
        // or inactive, the next root of the same name is tried.
        if (t && t->gameObject().m_activeInHierarchy) return &t->gameObject();
    }
    return nullptr;
}

GameObject* Scene::findIncludingInactive(std::string_view name) const {
    GameObject* best = nullptr;
    for (const Slot& s : m_objects) {
        GameObject* o = s.object.get();
        if (o && o->m_inPlay && !o->m_destroyPending && o->m_name == name && (!best || o->m_sequence < best->m_sequence))
            best = o;
    }
    return best;
}

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    for (const Slot& s : m_objects) {
        GameObject* o = s.object.get();
        if (o && o->m_inPlay && !o->m_destroyPending && !o->m_transform.parent()) out.push_back(o);
    }
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->m_sequence < b->m_sequence; });
    return out;
}

// --- Move tracking ---------------------------------------------------------------------------------

void Scene::watchMoves(GameObject& o, bool on) { o.m_watchMoves = on; }

void Scene::noteMoved(Transform& t) {
    GameObject& o = t.gameObject();
    // However often a watched object moves, it is queued once until takeMoved lowers the flag.
    if (!o.m_watchMoves || o.m_movedQueued) return;
    o.m_movedQueued = true;
    // A handle, not a pointer, because the object may be destroyed before the list is taken.
    m_moved.push_back(o.m_handle);
}

void Scene::takeMoved(std::vector<Handle>& out) {
    out.clear();
    out.swap(m_moved);
    // Lets each object queue again. Handles of destroyed objects stay in `out`, so the caller has
    // to resolve them too.
    for (Handle h : out)
        if (GameObject* o = resolve(h)) o->m_movedQueued = false;
}

}  // namespace lt
