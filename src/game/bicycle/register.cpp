/*
 * Ties the bicycle game's component classes, riding and deliveries alike, to string names in the
 * global type registry.
 */
#include "game/bicycle/Bicycle.h"
#include "game/bicycle/Delivery.h"
#include "game/bicycle/Riding.h"
#include "game/register.h"
#include "runtime/scene/TypeRegistry.h"

namespace lt::game {

void registerBicycleTypes() {
    auto& r = TypeRegistry::global();
    // Each string matches its class name letter for letter, odd spellings such as DelieveryHouse
    // included, so renaming a class leaves its registered name unchanged until edited here.
    r.add<InputManager>("InputManager");
    r.add<GetBicycle>("GetBicycle");
    r.add<RideButton>("RideButton");
    r.add<Bicycle>("Bicycle");
    r.add<BikeController>("BikeController");
    r.add<CameraFollow>("CameraFollow");
    r.add<RotateSteering>("RotateSteering");
    r.add<CopyRotation>("CopyRotation");
    r.add<BikeCTR>("BikeCTR");
    r.add<PizzaShop>("PizzaShop");
    r.add<DelieveryHouse>("DelieveryHouse");
    r.add<Store>("Store");
    r.add<PickupFood>("PickupFood");
    r.add<DelievaryPoint>("DelievaryPoint");
    r.add<DelieveryManager>("DelieveryManager");
}

}  // namespace lt::game
