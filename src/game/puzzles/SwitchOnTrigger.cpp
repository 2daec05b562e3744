/*
 * Polls two marks that are set elsewhere and, while both equal 1, enables the sound source and
 * clears the drink machine's isElectricityOff. Nothing records that the power came on, so the
 * writes repeat each frame.
 */
#include "game/puzzles/SwitchOnTrigger.h"

#include "game/puzzles/ColdMachineTrigger.h"

namespace lt::game {

void SwitchOnTrigger::update() {
    // Compares with exactly 1: a mark of 2 would count as not fitted.
    if (i != 1 || j != 1) return;
    if (EventSoundAudioSource) EventSoundAudioSource->setEnabled(true);
    if (coldDrinkMachine)
        if (auto* machine = coldDrinkMachine->getComponent<ColdMachineTrigger>()) machine->isElectricityOff = false;
}

void SwitchOnTrigger::describe(Describe<SwitchOnTrigger>& d) {
    d.doc("the power installation: lever and plug marks; both switch the power on");
    d.field("i", &SwitchOnTrigger::i, "1 once the lever is fitted (0)");
    d.field("j", &SwitchOnTrigger::j, "1 once the plug is fitted (0)");
    d.field("coldDrinkMachine", &SwitchOnTrigger::coldDrinkMachine, "the drink machine (ColdMachineTrigger)");
    d.field("Clip", &SwitchOnTrigger::Clip, "not used by the logic");
    d.field("EventSoundAudioSource", &SwitchOnTrigger::EventSoundAudioSource, "the power sound, switched on with the power");
}

}  // namespace lt::game
