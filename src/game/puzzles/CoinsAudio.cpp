/*
 * Plays the wired clip as a one-shot, called by Coins as a coin is taken; without a source or a
 * clip it does nothing.
 */
#include "game/puzzles/CoinsAudio.h"

namespace lt::game {

void CoinsAudio::GateOpen() {
    if (coinSound && CoinPickClip) coinSound->PlayOneShot(CoinPickClip);
}

void CoinsAudio::describe(Describe<CoinsAudio>& d) {
    d.doc("the level's coin sound");
    d.field("coinSound", &CoinsAudio::coinSound, "the source the coin sound plays on");
    d.field("CoinPickClip", &CoinsAudio::CoinPickClip, "the coin sound");
    d.op("GateOpen", &CoinsAudio::GateOpen);
}

}  // namespace lt::game
