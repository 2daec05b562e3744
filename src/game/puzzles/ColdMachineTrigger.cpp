#include "game/puzzles/ColdMachineTrigger.h"

#include "game/puzzles/ColddrinkMachineManager.h"
#include "game/puzzles/Devices.h"
#include "game/state/ObjectiveManager.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"

namespace lt::game {

void ColdMachineTrigger::start() {
    ray = scene().findObjectOfType<RaycastObject>();
    collectBtn = scene().findObjectOfType<CollectButton>();
    colddrinkMachineManager = scene().findObjectOfType<ColddrinkMachineManager>();
    objectiveManager = scene().findObjectOfType<ObjectiveManager>();
}

// The press that gives the item out says what came out (givenText) and nothing more: the frames it
// goes on for found the machine empty, and "Coldrink Machine is Empty" took the place of the words
// that say where the item is. A new press at the emptied machine still says it is empty.
void ColdMachineTrigger::update() {
    if (!collectBtn || !collectBtn->isCollectBtnPressed) m_pressGaveItem = false;
    if (!pressedOn(ray, collectBtn, gameObject()) || m_pressGaveItem) return;
    if (isElectricityOff) show("No electricity, Maybe check back side for Switch");
    else if (isKeyTaken) show("Coldrink Machine is Empty");
    else if (colddrinkMachineManager && colddrinkMachineManager->coinsT >= kPrice) dispense();
    else show(warning);
}

// The item is a copy of one original, chosen at random; the originals stay hidden in the level, so the
// copy is switched on where it appears. A machine whose list gives nothing to copy keeps the coins and
// stays full, and says why in the log.
void ColdMachineTrigger::dispense() {
    const int pick = Random::range(0, static_cast<int>(machineObjects.size()));
    GameObject* original = pick < static_cast<int>(machineObjects.size()) ? machineObjects[static_cast<size_t>(pick)].get() : nullptr;
    if (!original) {
        Log::error("ColdMachineTrigger on \"" + gameObject().name() +
                   "\": machineObjects has no item to hand out; list at least one object to copy");
        return;
    }
    const Transform* at = spawnTrans ? &spawnTrans->transform() : &transform();
    scene().instantiate(*original, at->position(), at->rotation()).setActive(true);
    colddrinkMachineManager->coinsT -= kPrice;
    if (turnOffObject) turnOffObject->setActive(false);
    if (eventSound && keysAudioClip) eventSound->PlayOneShot(keysAudioClip);
    isKeyTaken = true;
    m_pressGaveItem = true;
    // What came out, and how to take it: the item is small and new to the player.
    if (!givenText.empty()) show(givenText);
}

// Each held frame shows the message again and starts another fade; the first one hides the line.
void ColdMachineTrigger::show(const std::string& message) {
    showLine(warninigText.get(), message);
    startRoutine(Wait());
}

Routine ColdMachineTrigger::Wait() {
    co_await seconds(5);
    hideLine(warninigText.get());
}

void ColdMachineTrigger::describe(Describe<ColdMachineTrigger>& d) {
    d.doc("the cold-drink machine: gives out one item for 20 coins once powered");
    d.field("machineObjects", &ColdMachineTrigger::machineObjects, "the items it can give out (hidden originals, at least one)");
    d.field("spawnTrans", &ColdMachineTrigger::spawnTrans, "where the item appears (position and rotation)");
    d.field("isElectricityOff", &ColdMachineTrigger::isElectricityOff, "no power yet (false)");
    d.field("warninigText", &ColdMachineTrigger::warninigText, "the machine's warning line (object with a Text)");
    d.field("warning", &ColdMachineTrigger::warning, "the message for too few coins");
    d.field("givenText", &ColdMachineTrigger::givenText, "shown on the warning line as the item comes out (\"\": no message)");
    d.field("turnOffObject", &ColdMachineTrigger::turnOffObject, "hidden when the item is given out; may be none");
    d.field("isKeyTaken", &ColdMachineTrigger::isKeyTaken, "the item has been given out (false)");
    d.field("eventSound", &ColdMachineTrigger::eventSound, "plays the dispensing sound");
    d.field("keysAudioClip", &ColdMachineTrigger::keysAudioClip, "the dispensing sound");
}

}  // namespace lt::game
