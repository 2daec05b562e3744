// Trigger events: which collider pairs overlap after a step, and who hears of it.
#include <algorithm>
#include <iterator>

#include "runtime/core/GameObject.h"
#include "runtime/core/Scene.h"
#include "runtime/physics/Overlap.h"
#include "runtime/physics/PhysicsImpl.h"
#include "runtime/physics/Rigidbody.h"

namespace lt {

using namespace detail;
using Kind = ProxyInfo::Kind;

// --- Trigger events -----------------------------------------------------------------------------------

namespace {

/// The colliders a Bullet object stands for, with their world poses.
struct Side {
    const ProxyInfo* info = nullptr;
    const btCollisionObject* object = nullptr;
    // A body without solid colliders has a count of zero, so the pair loops pass over it and its
    // placeholder shape is never tested.
    int count() const {
        if (info->kind == Kind::Body) return static_cast<int>(info->body->impl().children.size());
        return 1;
    }
    Collider* at(int i) const {
        if (info->kind == Kind::Body) return info->body->impl().children[size_t(i)];
        return info->collider;
    }
    // For a body, i must be the compound's child index; the child's pose is relative to the body
    // and is brought into the world here.
    btTransform pose(int i) const {
        if (info->kind == Kind::Body)
            return object->getWorldTransform() * info->body->impl().compound->getChildTransform(i);
        return object->getWorldTransform();
    }
};

void send(Collider& self, Collider& other, bool enter) {
    GameObject* targets[2] = {&self.gameObject(), nullptr};
    // The body's object hears of the event as well, but only if it differs from the collider's
    // own; otherwise its components would be called twice.
    if (Rigidbody* b = self.attachedRigidbody(); b && &b->gameObject() != targets[0]) targets[1] = &b->gameObject();
    for (GameObject* o : targets) {
        if (!o) continue;
        // Index loop: a callback may add components (they hear from the next frame on).
        for (size_t i = 0; i < o->components().size(); ++i) {
            // Looked up afresh each time round, because a callback that adds components can move
            // the list's storage.
            Component* c = o->components()[i].get();
            if (!(c->type().steps & kStepTrigger) || !c->hasStarted() || !c->isActiveAndEnabled()) continue;
            if (enter)
                c->onTriggerEnter(other);
            else
                c->onTriggerExit(other);
            // A callback that hid or destroyed either side ends the conversation without an exit.
            if (!self.isActiveAndEnabled() || !other.isActiveAndEnabled()) return;
        }
    }
}

}  // namespace

// Collects the exact overlaps of this step, compares them with those of the step before, and
// reports only the differences. A pair that goes on overlapping produces no event.
void Physics::World::updateTriggers() {
    scratchPairs.clear();
    // The broadphase pairs objects whose bounds touch, which is only a first selection;
    // shapesOverlap decides below.
    btBroadphasePairArray& arr = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < arr.size(); ++i) {
        Side a, b;
        a.object = static_cast<const btCollisionObject*>(arr[i].m_pProxy0->m_clientObject);
        b.object = static_cast<const btCollisionObject*>(arr[i].m_pProxy1->m_clientObject);
        a.info = proxyOf(a.object);
        b.info = proxyOf(b.object);
        if (!a.info || !b.info || (!a.info->trigger() && !b.info->trigger())) continue;
        for (int ia = 0; ia < a.count(); ++ia)
            for (int ib = 0; ib < b.count(); ++ib) {
                Collider* ca = a.at(ia);
                Collider* cb = b.at(ib);
                // A body's object carries the whole compound, so the single child's shape is taken
                // from its collider instead.
                const btCollisionShape* sa = a.info->kind == Kind::Body ? ca->impl().shape.get() : a.object->getCollisionShape();
                const btCollisionShape* sb = b.info->kind == Kind::Body ? cb->impl().shape.get() : b.object->getCollisionShape();
                if (!shapesOverlap(sa, a.pose(ia), sb, b.pose(ib))) continue;
                TriggerPair p{ca->handle(), cb->handle(), ca->serial(), cb->serial()};
                // The lower serial goes first, so serials 7 and 3 are stored as 3 and 7 whichever
                // side Bullet lists first. Without this the same pair could look new after a step.
                if (p.sb < p.sa) p = {cb->handle(), ca->handle(), cb->serial(), ca->serial()};
                scratchPairs.push_back(p);
            }
    }
    // Both differences below need their two inputs sorted by this same order. `pairs` already is,
    // being the sorted list of an earlier step.
    std::sort(scratchPairs.begin(), scratchPairs.end());
    scratchPairs.erase(std::unique(scratchPairs.begin(), scratchPairs.end()), scratchPairs.end());
    std::vector<TriggerPair> exits, enters;
    std::set_difference(pairs.begin(), pairs.end(), scratchPairs.begin(), scratchPairs.end(), std::back_inserter(exits));
    std::set_difference(scratchPairs.begin(), scratchPairs.end(), pairs.begin(), pairs.end(), std::back_inserter(enters));
    // Done before any callback runs, so `pairs` already describes this step during delivery. If it
    // held {A, B} and the step found {B, C}, A is in exits, C in enters, and B in neither.
    pairs.swap(scratchPairs);
    if (exits.empty() && enters.empty()) return;
    auto deliver = [&](const std::vector<TriggerPair>& list, bool enter) {
        for (const TriggerPair& p : list) {
            // Pairs are kept as handles and resolved only now, because an earlier callback may
            // have destroyed a collider. A pair with a missing or disabled side is passed over
            // without an event, exits included.
            auto* a = static_cast<Collider*>(scene->resolveComponent(p.a));
            auto* b = static_cast<Collider*>(scene->resolveComponent(p.b));
            if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
            send(*a, *b, enter);
            // The first side's callbacks may have disabled either collider, in which case the
            // other side is not told.
            if (a->isActiveAndEnabled() && b->isActiveAndEnabled()) send(*b, *a, enter);
        }
    };
    // Exits go out before enters, so a collider moving from one trigger to another leaves the old
    // one first.
    deliver(exits, false);
    deliver(enters, true);
}

}  // namespace lt
