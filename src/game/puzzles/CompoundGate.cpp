/*
 * Turns a press of the collect button into one movement of a gate. Each frame update() first
 * re-arms the press latch, then takes either the key path through HasKey() or the plain path; both
 * ask pressCounts() and end in toggle(). That method drives the Animator at once and leaves the
 * change of isDoorOpenClose to a short routine. The references come from start(), and later steps
 * test them for null before use.
 */
#include "game/puzzles/CompoundGate.h"

#include "game/interaction/CollectButton.h"
#include "game/interaction/ObjectHold.h"
#include "game/interaction/RaycastObject.h"
#include "game/puzzles/Devices.h"
#include "game/state/InteractionManager.h"
#include "game/state/ObjectiveManager.h"
#include "runtime/anim/Animator.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/Log.h"
#include "runtime/physics/Collider.h"

namespace lt::game {

void GateAudio::CoinPick() {
    if (gateSound && GateOpenClip) gateSound->PlayOneShot(GateOpenClip);
}

void GateAudio::describe(Describe<GateAudio>& d) {
    d.doc("the gate sound shared by every compound gate of the level");
    d.field("gateSound", &GateAudio::gateSound, "the source that plays it");
    d.field("GateOpenClip", &GateAudio::GateOpenClip, "the gate's opening sound");
    d.op("CoinPick", &GateAudio::CoinPick);
}

void CompoundGate::start() {
    ray = scene().findObjectOfType<RaycastObject>();
    collectBtn = scene().findObjectOfType<CollectButton>();
    objHold = scene().findObjectOfType<ObjectHold>();
    interactionManager = scene().findObjectOfType<InteractionManager>();
    gateAudio = scene().findObjectOfType<GateAudio>();
    objectiveManager = scene().findObjectOfType<ObjectiveManager>();
}

// One press moves the gate once: held on, the button used to swing it open and shut every 0.1 s.
bool CompoundGate::pressCounts() const {
    // m_pressUsed stays true from a toggle until update() sees the button released, so a held
    // button fails here from the second frame on.
    if (!collectBtn || !collectBtn->isCollectBtnPressed || !ray || m_pressUsed) return false;
    return ray->current() == &gameObject() || isPlayerHasEntered;
}

void CompoundGate::toggle() {
    m_pressUsed = true;
    // The flag picks the direction. From false, the first toggle sets "openDoor" to true, plays
    // the sound and starts Close(), which turns the flag true 0.1 s later; the next press then
    // comes through this branch and Open() turns it back to false.
    if (isDoorOpenClose) {
        if (LgateOpen) LgateOpen->SetBool("openDoor", false);
        startRoutine(Open());
    } else {
        if (LgateOpen) LgateOpen->SetBool("openDoor", true);
        if (gateAudio) gateAudio->CoinPick();
        startRoutine(Close());
    }
}

void CompoundGate::update() {
    // This has to stay ahead of the returns below, or a release during the key or locked path
    // would not re-arm the press.
    if (!collectBtn || !collectBtn->isCollectBtnPressed) m_pressUsed = false;
    if (needKey) {
        HasKey();
        return;
    }
    if (!ray || !ray->current() || !pressCounts() || doorLock) return;
    if (isPuzzleDoor && objectiveManager) {
        // Index 5 needs at least six entries; a list of five is skipped and the gate still moves.
        if (objectiveManager->stringA.size() > 5) objectiveManager->TurnOnObjective(objectiveManager->stringA[5], 5);
        if (objectiveManager->crossLines.size() > 5 && objectiveManager->crossLines[5])
            objectiveManager->crossLines[5]->setActive(true);
    }
    toggle();
}

void CompoundGate::HasKey() {
    if (!ray || !ray->current()) return;
    // Having the key is enough to clear needKey while the ray rests on some object, even with no
    // press. From the next frame update() takes the plain path.
    if (objHold && objHold->pickObj && objHold->pickObj->compareTag("ElectricityDoorKey")) {
        needKey = false;
        if (pressCounts()) toggle();
    }
    if (pressedOn(ray, collectBtn, gameObject())) {
        if (objectiveManager) objectiveManager->TurnOnObjective(warning, 5);
        if (interactionManager) showLine(interactionManager->warningText.get(), warning);
        Log::info("GaTeNote");
        startRoutine(Wait());
    }
}

void CompoundGate::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("Player")) isPlayerHasEntered = true;
}

void CompoundGate::onTriggerExit(Collider& other) {
    if (other.gameObject().compareTag("Player")) isPlayerHasEntered = false;
}

Routine CompoundGate::Close() {
    co_await seconds(0.1f);
    isDoorOpenClose = true;
}

Routine CompoundGate::Open() {
    co_await seconds(0.1f);
    isDoorOpenClose = false;
}

Routine CompoundGate::Wait() {
    // The warning text belongs to the shared InteractionManager, so this hides whatever that line
    // shows after 5 s.
    co_await seconds(5);
    if (interactionManager) hideLine(interactionManager->warningText.get());
}

void CompoundGate::describe(Describe<CompoundGate>& d) {
    d.doc("a gate or door the collect button opens and shuts; locked, key and puzzle gates");
    d.field("LgateOpen", &CompoundGate::LgateOpen, "the gate's Animator, parameter \"openDoor\"");
    d.field("doorLock", &CompoundGate::doorLock, "locked for good: presses do nothing (false)");
    d.field("needKey", &CompoundGate::needKey, "stays shut and warns until the \"ElectricityDoorKey\" is taken up (false)");
    d.field("key", &CompoundGate::key, "the key object (not used by the logic)");
    d.field("warning", &CompoundGate::warning, "the warning shown while the key is missing");
    d.field("isPuzzleDoor", &CompoundGate::isPuzzleDoor, "each toggle announces and crosses off objective 5 (false)");
    d.op("HasKey", &CompoundGate::HasKey);
}

}  // namespace lt::game
