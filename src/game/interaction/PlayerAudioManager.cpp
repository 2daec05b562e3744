/*
 * Copies the walking flag to the footstep source's enabled state on every update, and does nothing
 * without a source.
 */
#include "game/interaction/PlayerAudioManager.h"

namespace lt::game {

void PlayerAudioManager::update() {
    if (footSteps) footSteps->setEnabled(isWalking);
}

void PlayerAudioManager::describe(Describe<PlayerAudioManager>& d) {
    d.doc("footsteps on while the player walks");
    d.field("footSteps", &PlayerAudioManager::footSteps, "the looping footstep source");
}

}  // namespace lt::game
