#include "game/bicycle/Delivery.h"

#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/core/Routine.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/render/MeshRenderer.h"

namespace lt::game {

namespace {
bool isPlayer(const Collider& c) { return c.gameObject().compareTag("Player"); }

MeshRenderer* markerOf(const Ref<GameObject>& house) { return house ? house->getComponent<MeshRenderer>() : nullptr; }

// Started by the component that shows the note; a second delivery within the time shows it again and
// the first routine's end hides it a little early.
Routine showNote(Ref<GameObject> note) {
    if (!note) co_return;
    note->setActive(true);
    co_await seconds(kDeliveredNoteSeconds);
    if (note) note->setActive(false);
}
}  // namespace

void PizzaShop::start() {
    isPizzaDelievered = true;
    deliveryPoint.insert(deliveryPoint.end(), pizzaDeliveryPoint.begin(), pizzaDeliveryPoint.end());
}

// Once every house has been chosen there is nothing left to mark: the call is ignored (an empty
// list has no entry to pick).
void PizzaShop::DelievaryPoint() {
    if (deliveryPoint.empty()) return;
    const int i = Random::range(0, static_cast<int>(deliveryPoint.size()));
    Log::info("Current delievery Point is " + std::to_string(i));
    currentDeliveryPoint = deliveryPoint[static_cast<size_t>(i)];
    if (GameObject* house = currentDeliveryPoint.get()) {
        house->addComponent<DelieveryHouse>();
        // The house's mesh is its marker: a level may keep it switched off until the house is chosen.
        if (auto* mesh = markerOf(currentDeliveryPoint)) {
            mesh->sharedMaterial = matGreen;
            mesh->setEnabled(true);
        }
    }
    deliveryPoint.erase(deliveryPoint.begin() + i);
}

// The house keeps its green, but its marker goes: only a house that still takes a delivery is shown.
void PizzaShop::RemoveDelievaryPoint() {
    if (GameObject* house = currentDeliveryPoint.get())
        if (auto* zone = house->getComponent<DelieveryHouse>()) scene().destroy(*zone);
    if (auto* mesh = markerOf(currentDeliveryPoint)) mesh->setEnabled(false);
}

void PizzaShop::update() {
    if (isPizzaTaken && isPizzaDelievered) {
        isPizzaDelievered = false;
        if (pizza && ShopPizzaPos) {
            const Transform& at = ShopPizzaPos->transform();
            GameObject& copy = scene().instantiate(*pizza, at.position(), at.rotation());
            copy.setActive(true);
            // Its own body, so that it falls onto the counter and can be pushed.
            if (!copy.getComponent<Rigidbody>()) copy.addComponent<Rigidbody>();
        }
        isPizzaTaken = false;
    }
    if (isPizzaDelieveredOnDeliveryPoint) {
        RemoveDelievaryPoint();
        isPizzaDelieveredOnDeliveryPoint = false;
        startRoutine(showNote(deliveredNote));
    }
}

void PizzaShop::describe(Describe<PizzaShop>& d) {
    d.doc("the pizza shop: marks houses on DelievaryPoint, puts a pizza out when isPizzaTaken, counts arrivals at a marked house");
    d.field("pizza", &PizzaShop::pizza, "the pizza object copied onto the counter (keep it hidden)");
    d.field("ShopPizzaPos", &PizzaShop::ShopPizzaPos, "the counter point (position and rotation of the copy)");
    d.field("isPizzaTaken", &PizzaShop::isPizzaTaken, "true puts one pizza out at the next frame (false)");
    d.field("pizzaDeliveryPoint", &PizzaShop::pizzaDeliveryPoint, "the candidate houses (each with a trigger collider and a MeshRenderer)");
    d.field("matGreen", &PizzaShop::matGreen, "the material of a chosen house");
    d.field("deliveredNote", &PizzaShop::deliveredNote, "shown for 3 s at each delivery (null)");
    d.op("DelievaryPoint", &PizzaShop::DelievaryPoint);
    d.op("TakePizza", &PizzaShop::TakePizza);
}

void DelieveryHouse::start() { pizzaShop = scene().findObjectOfType<PizzaShop>(); }

// The player's arrival counts; the pizza itself need not be brought.
void DelieveryHouse::onTriggerEnter(Collider& other) {
    if (!isPlayer(other) || !pizzaShop || pizzaShop->isPizzaDelievered) return;
    pizzaShop->isPizzaDelievered = true;
    pizzaShop->isPizzaDelieveredOnDeliveryPoint = true;
}

void DelieveryHouse::describe(Describe<DelieveryHouse>& d) { d.doc("a marked house (added by the pizza shop): the player arriving delivers the pizza out"); }

// Only the first served flag decides whether the item is put out; at most one item ever is.
void Store::update() {
    if (isFoodGenerated) return;
    const bool firstServed = !isFoodDeliever.empty() && isFoodDeliever[0].value;
    if (!firstServed && !objects.empty() && objects[0] && instTransform) {
        GameObject& food = scene().instantiate(*objects[0], instTransform->transform().position(), Quat{1, 0, 0, 0});
        food.setActive(true);
    }
    isFoodGenerated = true;
}

void Store::ShowDelivered() { startRoutine(showNote(deliveredNote)); }

void Store::describe(Describe<Store>& d) {
    d.doc("the food store: puts the first food object out at instTransform once, unless point 0 is served");
    d.field("objects", &Store::objects, "food objects to copy; only the first is used (keep it hidden)");
    d.field("isFoodDeliever", &Store::isFoodDeliever, "one served flag per delivery point, by delieveryNo");
    d.field("instTransform", &Store::instTransform, "where the food is put out");
    d.field("isFoodGenerated", &Store::isFoodGenerated, "the food is out or need not be (false)");
    d.field("isFoodCollected", &Store::isFoodCollected, "the player holds the food (false)");
    d.field("deliveredNote", &Store::deliveredNote, "shown for 3 s at each delivery (null)");
}

void PickupFood::start() { store = scene().findObjectOfType<Store>(); }

void PickupFood::onTriggerEnter(Collider& other) {
    if (!isPlayer(other)) return;
    if (store) store->isFoodCollected = true;
    Log::info("store.isFoodCollected");
    gameObject().setActive(false);
}

void PickupFood::describe(Describe<PickupFood>& d) {
    d.doc("a food item: the player walking into it picks it up (it hides)");
    d.field("foodName", &PickupFood::foodName, "a name for the author (\"\")");
}

void DelievaryPoint::start() { store = scene().findObjectOfType<Store>(); }

namespace {
// A number outside the store's list is a level author's slip: the point serves nobody rather than
// reading past the list.
ServedFlag* servedFlag(Store* store, int no) {
    if (!store || no < 0 || no >= static_cast<int>(store->isFoodDeliever.size())) return nullptr;
    return &store->isFoodDeliever[static_cast<size_t>(no)];
}
}  // namespace

void DelievaryPoint::update() {
    if (!marker) return;
    const ServedFlag* served = servedFlag(store.get(), delieveryNo);
    const bool show = served && !*served && store->isFoodCollected;
    if (marker->activeSelf() != show) marker->setActive(show);
}

// Only a player who carries the food delivers it: the points lie where the player walks anyway (on
// doorsteps), and walking past one must not count as a delivery.
void DelievaryPoint::onTriggerEnter(Collider& other) {
    if (!isPlayer(other) || !store || !store->isFoodCollected) return;
    ServedFlag* served = servedFlag(store.get(), delieveryNo);
    if (!served || *served) return;
    served->value = true;
    store->isFoodGenerated = true;
    store->isFoodCollected = false;
    Log::info("Food Delievered");
    store->ShowDelivered();
}

void DelievaryPoint::describe(Describe<DelievaryPoint>& d) {
    d.doc("a numbered delivery point: the player walking in with the food serves it once");
    d.field("delieveryNo", &DelievaryPoint::delieveryNo, "index into the store's isFoodDeliever (0)");
    d.field("marker", &DelievaryPoint::marker, "shown while the food is carried and this point is not served (null)");
}

void DelieveryManager::start() { store = scene().findObjectOfType<Store>(); }

void DelieveryManager::describe(Describe<DelieveryManager>& d) { d.doc("finds the food store; nothing else"); }

}  // namespace lt::game
