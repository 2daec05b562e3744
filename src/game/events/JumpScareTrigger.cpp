/*
 * Runs a scare in two separate halves. Entry reads two independent flags, then gives up the zone's
 * own object. The ending waits for a separate call to HideJumpScare, which starts the hide
 * animation and leaves the rest to a routine that undoes the player's startle and removes the
 * jump-scare object.
 */
#include "game/events/JumpScareTrigger.h"

#include "game/interaction/AllAudioManager.h"
#include "runtime/anim/Animator.h"
#include "runtime/physics/Collider.h"

namespace lt::game {

namespace {
Animator* animatorOf(const Ref<GameObject>& o) { return o ? o->getComponent<Animator>() : nullptr; }
}  // namespace

void JumpScareTrigger::start() { allAudioManager = scene().findObjectOfType<AllAudioManager>(); }

// The tag is not checked: the zone's layers decide what can enter.
void JumpScareTrigger::onTriggerEnter(Collider&) {
    // Destroying takes effect at the end of the frame: a second collider entering in the same step
    // must not fire the zone again.
    if (gameObject().destroyPending()) return;
    if (isActivate) {
        if (jumpscareObj) jumpscareObj->setActive(true);
        scene().destroy(gameObject());
    }
    // Not an else: with both flags set this branch runs in the same call, since the destroy above
    // has yet to take effect.
    if (isDeactivate) {
        if (Animator* a = animatorOf(Player)) {
            // The parameter is set before the Animator is enabled, so its first update already
            // sees the startled state; WaitAndHide reverses both.
            a->SetBool("isScared", true);
            a->setEnabled(true);
        }
        if (allAudioManager) allAudioManager->JumpScareAudio();
        scene().destroy(gameObject());
    }
}

void JumpScareTrigger::HideJumpScare() {
    if (Animator* a = animatorOf(jumpscareObj)) a->SetBool("Hide", true);
    startRoutine(WaitAndHide());
}

Routine JumpScareTrigger::WaitAndHide() {
    // Leaves the "Hide" animation time to be seen; the player stays startled for the same 0.8 s.
    co_await seconds(kHideTime);
    if (Animator* a = animatorOf(Player)) {
        a->setEnabled(false);
        a->SetBool("isScared", false);
    }
    scene().destroy(jumpscareObj);
}

void JumpScareTrigger::describe(Describe<JumpScareTrigger>& d) {
    d.doc("a one-shot jump-scare zone: shows the jump-scare object and/or startles the player");
    d.field("isActivate", &JumpScareTrigger::isActivate, "entering shows jumpscareObj (false)");
    d.field("isDeactivate", &JumpScareTrigger::isDeactivate, "entering startles the player with sound (false)");
    d.field("jumpscareObj", &JumpScareTrigger::jumpscareObj, "the jump-scare object, Animator with \"Hide\" (null)");
    d.field("Player", &JumpScareTrigger::Player, "the player, Animator with \"isScared\" (null)");
    d.op("HideJumpScare", &JumpScareTrigger::HideJumpScare);
}

}  // namespace lt::game
