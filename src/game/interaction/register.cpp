/*
 * Enters the view ray, the collect button, carrying and the sound components in the global type
 * registry. Each text name matches its class, and the two must be edited together to stay alike.
 */
#include "game/interaction/AllAudioManager.h"
#include "game/interaction/CollectButton.h"
#include "game/interaction/ObjectHold.h"
#include "game/interaction/PlaySound.h"
#include "game/interaction/PlayerAudioManager.h"
#include "game/interaction/RaycastObject.h"
#include "game/register.h"
#include "runtime/scene/TypeRegistry.h"

namespace lt::game {

void registerInteractionTypes() {
    auto& r = TypeRegistry::global();
    r.add<RaycastObject>("RaycastObject");
    r.add<CollectButton>("CollectButton");
    r.add<ObjectHold>("ObjectHold");
    r.add<AllAudioManager>("AllAudioManager");
    r.add<PlayerAudioManager>("PlayerAudioManager");
    r.add<PlaySound>("PlaySound");
}

}  // namespace lt::game
