#pragma once
// Food deliveries around the town; nothing here is saved.
// - The pizza shop: on request it marks one of its candidate houses (green, with a DelieveryHouse zone
//   added at run time) and puts a pizza out at the counter; the player reaching a marked house while a
//   pizza is out counts as the delivery, and the house chosen last stops being a drop-off zone.
// - The food store: puts one food item out; walking into it picks it up; walking into a numbered
//   delivery point with the food serves that point once.
// The level sees the round: the chosen house's mesh is its marker (shown while it is a drop-off), a
// delivery point's marker shows while the food is carried there, and each delivery shows a note.
#include <memory>
#include <string>
#include <vector>

#include "runtime/render/Material.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

/// One entry of a list of flags in level data (a std::vector<bool> packs its bits and cannot be
/// read entry by entry).
/// How long a delivery note stays on the screen, seconds.
inline constexpr float kDeliveredNoteSeconds = 3;

struct ServedFlag {
    bool value = false;
    explicit operator bool() const { return value; }
};

class PizzaShop : public Component {
public:
    // Level data.
    Ref<GameObject> pizza;                          ///< the pizza copied onto the counter (keep it hidden)
    Ref<GameObject> ShopPizzaPos;                   ///< where the copy goes (position and rotation)
    bool isPizzaTaken = false;                      ///< request to put a pizza out; consumed by the update step
    std::vector<Ref<GameObject>> pizzaDeliveryPoint;///< the candidate houses
    std::shared_ptr<Material> matGreen;             ///< marks the chosen house
    Ref<GameObject> deliveredNote;                  ///< shown for a few seconds at each delivery (may be none)
    // State.
    Ref<GameObject> currentDeliveryPoint;           ///< the house chosen last
    std::vector<Ref<GameObject>> deliveryPoint;     ///< houses not chosen yet
    bool isPizzaDelievered = false;                 ///< no pizza is out; true from the start step on
    bool isPizzaDelieveredOnDeliveryPoint = false;  ///< a delivery has just happened

    void start() override;
    void update() override;

    /// Marks the next house, chosen at random among those not chosen yet.
    void DelievaryPoint();
    /// Takes the drop-off zone from the house chosen last (its green stays).
    void RemoveDelievaryPoint();
    /// Asks for a pizza at the counter (for a control).
    void TakePizza() { isPizzaTaken = true; }

    static void describe(Describe<PizzaShop>& d);
};

/// Added by the shop to the chosen house: the player arriving while a pizza is out delivers it.
class DelieveryHouse : public Component {
public:
    Ref<PizzaShop> pizzaShop;  ///< the scene's single PizzaShop, looked up at start

    void start() override;
    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<DelieveryHouse>& d);
};

class Store : public Component {
public:
    std::vector<Ref<GameObject>> objects;  ///< level data: food objects to copy; only the first is used
    std::vector<ServedFlag> isFoodDeliever;      ///< level data: one served flag per delivery point, by delieveryNo
    Ref<GameObject> instTransform;         ///< level data: where the food is put out
    Ref<GameObject> deliveredNote;         ///< level data: shown for a few seconds at each delivery (may be none)
    bool isFoodGenerated = false;          ///< the food is out (or need not be)
    bool isFoodCollected = false;          ///< the player holds the food

    void update() override;
    /// Shows the delivery note (a point has just been served).
    void ShowDelivered();

    static void describe(Describe<Store>& d);
};

class PickupFood : public Component {
public:
    std::string foodName;  ///< level data: a name for the author; no part in behaviour
    Ref<Store> store;      ///< looked up at start

    void start() override;
    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<PickupFood>& d);
};

class DelievaryPoint : public Component {
public:
    int delieveryNo = 0;   ///< level data: this point's index into the store's isFoodDeliever
    Ref<GameObject> marker;  ///< level data: shown while the food is carried and this point is not served (may be none)
    Ref<Store> store;      ///< looked up at start

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<DelievaryPoint>& d);
};

class DelieveryManager : public Component {
public:
    Ref<Store> store;  ///< looked up at start

    void start() override;

    static void describe(Describe<DelieveryManager>& d);
};

}  // namespace lt::game

template <>
struct lt::FieldTraits<lt::game::ServedFlag> {
    static void read(const Json& j, game::ServedFlag& v, ReadContext& ctx) { FieldTraits<bool>::read(j, v.value, ctx); }
    static Json write(const game::ServedFlag& v) { return v.value; }
    static void copy(const game::ServedFlag& s, game::ServedFlag& d, const CloneMap&) { d = s; }
    static Json schema() { return FieldTraits<bool>::schema(); }
};
