#include "game/puzzles/PowerTarget.h"

#include "game/interaction/ObjectHold.h"
#include "game/puzzles/Devices.h"
#include "game/puzzles/SwitchOnTrigger.h"
#include "game/state/InteractionManager.h"
#include "game/state/ObjectiveManager.h"

namespace lt::game {

void PowerTarget::start() {
    ray = scene().findObjectOfType<RaycastObject>();
    collectBtn = scene().findObjectOfType<CollectButton>();
    interactionManager = scene().findObjectOfType<InteractionManager>();
    switchOnTrigger = scene().findObjectOfType<SwitchOnTrigger>();
    objectHold = scene().findObjectOfType<ObjectHold>();
    objectiveManager = scene().findObjectOfType<ObjectiveManager>();
}

// Every held frame acts: a fitting happens once because the drop clears the item flag, while a warning
// shows again and starts another 5-second fade on each frame.
void PowerTarget::press(bool carried, GameObject* fitted, int slot, int SwitchOnTrigger::*mark) {
    if (!pressedOn(ray, collectBtn, gameObject())) return;
    if (carried) {
        if (fitted) fitted->setActive(true);
        if (objectHold) objectHold->Drop();
        scene().destroy(destroyGameObj);
        if (switchOnTrigger) switchOnTrigger.get()->*mark = 1;
        if (objectiveManager) {
            objectiveManager->announce(slot);
            objectiveManager->crossOff(slot);
        }
        return;
    }
    if (interactionManager) showLine(interactionManager->warningText.get(), warning);
    if (objectiveManager) objectiveManager->announce(slot);
    startRoutine(Wait());
}

Routine PowerTarget::Wait() {
    co_await seconds(5);
    if (interactionManager) hideLine(interactionManager->warningText.get());
}

}  // namespace lt::game
