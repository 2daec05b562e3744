/*
 * Turns the player's arrival into a stage change: the GoTowardsEnemy found at start receives this
 * zone's number, and a flag asks the PlaySound for its sound.
 */
#include "game/enemies/ToNextPoint.h"

#include "game/enemies/GoTowardsEnemy.h"
#include "runtime/physics/Collider.h"

namespace lt::game {

void ToNextPoint::start() { goTowardsEnemy = scene().findObjectOfType<GoTowardsEnemy>(); }

void ToNextPoint::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (goTowardsEnemy) goTowardsEnemy->i = no;
    if (playSound) playSound->playAudio = true;
    // The zone goes even when both references are empty, so one entry uses it up.
    scene().destroy(gameObject());
}

void ToNextPoint::describe(Describe<ToNextPoint>& d) {
    d.doc("one-shot stage zone of the staged figure walk");
    d.field("no", &ToNextPoint::no, "the stage this zone starts (0)");
    d.field("playSound", &ToNextPoint::playSound, "a PlaySound asked to play on entry; may be empty");
}

}  // namespace lt::game
