/*
 * Enters the gadget components in the process-wide type registry, pairing each class with a text
 * name. The two are written separately, so renaming a class does not change its registered name.
 */
#include "game/gadgets/BagGadgets.h"
#include "game/gadgets/BambooCopter.h"
#include "game/gadgets/Inventory.h"
#include "game/gadgets/Portal.h"
#include "game/gadgets/ShrinkLight.h"
#include "game/register.h"
#include "runtime/scene/TypeRegistry.h"

namespace lt::game {

void registerGadgetTypes() {
    auto& r = TypeRegistry::global();
    r.add<Inventory>("Inventory");
    r.add<SmallLight>("SmallLight");
    r.add<BigLight>("BigLight");
    r.add<Resizable>("Resizable");
    r.add<BagGadgets>("BagGadgets");
    r.add<MakeObjectSmall>("MakeObjectSmall");
    r.add<MakeSmallObject>("MakeSmallObject");
    r.add<MakeTiny>("MakeTiny");
    r.add<AnyWhereDoor>("AnyWhereDoor");
    // Each string repeats its class's exact spelling, including the differing capitals of
    // AnyWhereDoor and this trigger.
    r.add<AnywheredoorTrigger>("AnywheredoorTrigger");
    r.add<portalA>("portalA");
    r.add<PortalTextureSetup>("PortalTextureSetup");
    r.add<PortalCamera>("PortalCamera");
    r.add<PortalTeleporter>("PortalTeleporter");
    r.add<BambooCopter>("BambooCopter");
}

}  // namespace lt::game
