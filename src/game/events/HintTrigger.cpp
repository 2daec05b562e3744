/*
 * Copies the zone's choices into the Hints object found at start. It only raises the unlock flags
 * there; Hints reads them in its own update and makes the matching buttons usable, while
 * requesting and delivering a hint stay with Hints.
 */
#include "game/events/HintTrigger.h"

#include "game/events/Hints.h"
#include "runtime/physics/Collider.h"

namespace lt::game {

void HintTrigger::start() { hints = scene().findObjectOfType<Hints>(); }

void HintTrigger::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player") || !hints) return;
    Hints& h = *hints;
    // A false choice writes nothing, so a zone never locks a hint that another has unlocked. The
    // tests are independent: isBall and isFinal together unlock two hints.
    if (isBall) h.isBallPH = true;
    if (isTrainTrack) h.isTrainTrackPuzzle = true;
    if (isTrainLever) h.isTrainLeverPuzzle = true;
    if (isAccessCard) h.isAccessCardPuzzle = true;
    if (isFinal) h.isFinalPuzzle = true;
}

void HintTrigger::describe(Describe<HintTrigger>& d) {
    d.doc("a hint zone: the player entering unlocks the hints it names");
    d.field("isBall", &HintTrigger::isBall, "unlocks the locker-code hint (false)");
    d.field("isTrainTrack", &HintTrigger::isTrainTrack, "unlocks the train-track hint (false)");
    d.field("isTrainLever", &HintTrigger::isTrainLever, "unlocks the train-lever hint (false)");
    d.field("isAccessCard", &HintTrigger::isAccessCard, "unlocks the access-card hint (false)");
    d.field("isFinal", &HintTrigger::isFinal, "unlocks the final-puzzle hint (false)");
}

}  // namespace lt::game
