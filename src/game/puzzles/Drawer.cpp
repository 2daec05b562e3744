#include "game/puzzles/Drawer.h"

#include "game/interaction/RaycastObject.h"
#include "game/player/CheckButtonPress.h"
#include "runtime/input/Input.h"

namespace lt::game {

void Drawer::start() {
    raycastObject = scene().findObjectOfType<RaycastObject>();
    if (GameObject* o = scene().findWithTag("SingleAudioSource")) singleAudioSource = o->getComponent<AudioSource>();
    checkButtonPress = scene().findObjectOfType<CheckButtonPress>();
}

bool Drawer::interactUsed() const {
    const Input* input = service<Input>();
    return (input && input->getKeyDown("E")) || (checkButtonPress && checkButtonPress->isInteract);
}

// A use needs the drawer to have been looked at in the previous frame (isTrigger), so the frame on
// which the view reaches a drawer only arms it. The prompt shows while the view rests on the drawer
// and goes when it leaves it (the design hides it only when the view rests on nothing, which left it
// up while the player looked at the floor or a wall).
void Drawer::update() {
    const GameObject* seen = raycastObject ? raycastObject->current() : nullptr;
    const bool onMe = seen == &gameObject();
    if (onMe && isTrigger && interactUsed()) flip();
    if (t_useKey && onMe) t_useKey->setActive(true);
    if (t_useKey && !onMe && (isTrigger || !seen)) t_useKey->setActive(false);
    isTrigger = onMe;
}

void Drawer::flip() {
    if (singleAudioSource) singleAudioSource->transform().setPosition(transform().position());
    const bool opening = !a_isParameterValue;
    if (singleAudioSource && (opening ? open : close)) singleAudioSource->PlayOneShot(opening ? open : close);
    if (a_AnimObject) a_AnimObject->SetBool(a_ParameterName, opening);
    a_isParameterValue = opening;
    if (checkButtonPress) checkButtonPress->isInteract = false;
}

void Drawer::describe(Describe<Drawer>& d) {
    d.doc("a drawer that opens and shuts on the interact control");
    d.field("t_useKey", &Drawer::t_useKey, "the use prompt");
    d.field("isEnemy", &Drawer::isEnemy, "not used by the logic (false)");
    d.field("a_AnimObject", &Drawer::a_AnimObject, "the drawer's Animator");
    d.field("a_ParameterName", &Drawer::a_ParameterName, "the boolean parameter to flip");
    d.field("a_isParameterValue", &Drawer::a_isParameterValue, "current value: true is open (false)");
    d.field("open", &Drawer::open, "played when opening");
    d.field("close", &Drawer::close, "played when closing");
}

}  // namespace lt::game
