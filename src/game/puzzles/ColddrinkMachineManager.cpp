/*
 * Copies the coin total into its label each frame, so Coins and ColdMachineTrigger change coinsT
 * directly and never touch the label.
 */
#include "game/puzzles/ColddrinkMachineManager.h"

#include <string>

namespace lt::game {

void ColddrinkMachineManager::update() {
    if (coinsText) coinsText->text = std::to_string(coinsT);
}

void ColddrinkMachineManager::describe(Describe<ColddrinkMachineManager>& d) {
    d.doc("the coin total and its label");
    d.field("coinsT", &ColddrinkMachineManager::coinsT, "the coin total (0)");
    d.field("coinsText", &ColddrinkMachineManager::coinsText, "the label that shows the total (Text)");
}

}  // namespace lt::game
