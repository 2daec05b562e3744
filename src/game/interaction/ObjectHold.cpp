#include "game/interaction/ObjectHold.h"

#include <algorithm>

#include "game/interaction/AllAudioManager.h"
#include "game/interaction/RaycastObject.h"
#include "game/state/InteractionManager.h"
#include "runtime/core/Layers.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/Rigidbody.h"

namespace lt::game {

namespace {
// Objects this heavy (or heavier) stay where they are.
constexpr float kMaxCarriedMass = 20;
// Follow mode closes this share of the remaining distance every frame.
constexpr float kFollowShare = 0.05f;

Rigidbody* bodyOf(const Ref<GameObject>& o) { return o ? o->getComponent<Rigidbody>() : nullptr; }
}  // namespace

void ObjectHold::start() {
    ray = scene().findObjectOfType<RaycastObject>();
    interactionManager = scene().findObjectOfType<InteractionManager>();
    allAudioManager = scene().findObjectOfType<AllAudioManager>();
}

void ObjectHold::update() {
    if (useAutoPlaceObj && isObjPicked) ObjectSettings();
}

void ObjectHold::PickButton() {
    if (isObjPicked) Drop();
    else StartPickUp();
}

// A "Scalable" object is targeted (for the shrink light) even when it cannot be carried.
void ObjectHold::StartPickUp() {
    GameObject* seen = ray ? ray->current() : nullptr;
    if (!seen) return;
    if (seen->compareTag("Scalable")) pickObj = seen;
    if (seen->getComponent<Rigidbody>()) {
        pickObj = seen;
        PickUp();
    }
}

void ObjectHold::PickUp() {
    Rigidbody* body = bodyOf(pickObj);
    if (!body || body->mass >= kMaxCarriedMass) return;
    if (allAudioManager) allAudioManager->PickUpAudio();
    if (!useAutoPlaceObj) {
        body->isKinematic = true;
        ColliderTypeTriggerOn();
    }
    if (PlayerTransform) {
        Transform& hold = PlayerTransform->transform();
        pickObj->transform().setParent(&hold);
        pickObj->transform().setPositionAndRotation(hold.position(), hold.rotation());
    }
    NameOfTheObjectThatIsPicked();
    isObjPicked = true;
}

// Frame-rate dependent by design: a fixed share of the way per frame.
void ObjectHold::ObjectSettings() {
    Rigidbody* body = bodyOf(pickObj);
    if (!body || !PlayerTransform) return;
    body->useGravity = false;
    Transform& t = pickObj->transform();
    const Vec3 p = t.position();
    t.setPosition(p + (PlayerTransform->transform().position() - p) * kFollowShare);
    body->freezeRotation = true;
}

// A carried object passes through walls (its collider is a trigger while carried), so it can be
// let go with part of it in a wall, or beyond a thin one, where it would be lost with its puzzle.
// It is put down on the player's side: short of whatever stands between the player's eye (the hold
// point's parent) and the object.
void ObjectHold::keepOnThePlayersSide(GameObject& object) const {
    Physics* physics = service<Physics>();
    const Transform* eyeOf = PlayerTransform ? PlayerTransform->transform().parent() : nullptr;
    if (!physics || !eyeOf) return;
    const Vec3 eye = eyeOf->position();
    const Vec3 to = object.transform().position() - eye;
    const float distance = glm::length(to);
    if (distance < 1e-3f) return;
    const LayerMask solid{~(LayerMask::of(Layers::nameToLayer("PlayerBody")).bits | LayerMask::of(Layers::nameToLayer("Trigger")).bits)};
    RaycastHit hit;
    if (!physics->raycast(eye, to, distance, solid, hit, QueryTriggers::Ignore)) return;
    if (hit.object == &object || (hit.object && hit.object->transform().isChildOf(object.transform()))) return;
    object.transform().setPosition(eye + to / distance * std::max(0.0f, hit.distance - 0.3f));
}

void ObjectHold::Drop() {
    // Still a trigger here, so the check's ray passes through the carried object itself.
    if (pickObj && isObjPicked) keepOnThePlayersSide(*pickObj);
    if (PlayerTransform) PlayerTransform->transform().detachChildren();
    if (Rigidbody* body = bodyOf(pickObj)) {
        body->isKinematic = false;
        if (useAutoPlaceObj) {
            body->useGravity = true;
            body->freezeRotation = false;
        }
    }
    ColliderTypeTriggerOff();
    NameOfTheObjectThatIsDropped();
    isObjPicked = false;
}

// The flag comes from the view ray's object, which is the one just picked up.
void ObjectHold::NameOfTheObjectThatIsPicked() {
    GameObject* seen = ray ? ray->current() : nullptr;
    if (!seen || !interactionManager) return;
    if (auto flag = InteractionManager::itemFlagOf(seen->tag())) interactionManager.get()->*flag = true;
}

void ObjectHold::NameOfTheObjectThatIsDropped() {
    if (interactionManager) interactionManager->clearItemFlags();
}

// The first box, else sphere, else capsule collider of the carried object.
void ObjectHold::setTrigger(bool on) {
    if (!pickObj) return;
    Collider* c = pickObj->getComponent<BoxCollider>();
    if (!c) c = pickObj->getComponent<SphereCollider>();
    if (!c) c = pickObj->getComponent<CapsuleCollider>();
    if (c) c->isTrigger = on;
}

void ObjectHold::describe(Describe<ObjectHold>& d) {
    d.doc("carrying: pick up what the view ray shows, hold it at the hold point, drop it");
    d.field("PlayerTransform", &ObjectHold::PlayerTransform, "the hold point");
    d.field("useAutoPlaceObj", &ObjectHold::useAutoPlaceObj, "follow mode instead of held mode (false)");
    d.state("pickObj", &ObjectHold::pickObj, "the object last targeted for pick-up");
    d.state("isObjPicked", &ObjectHold::isObjPicked, "an object is being carried");
    d.op("PickButton", &ObjectHold::PickButton);
    d.op("Drop", &ObjectHold::Drop);
}

}  // namespace lt::game
