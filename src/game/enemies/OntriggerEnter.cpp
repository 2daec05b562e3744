/*
 * Runs a timed gate sequence: a collider tagged "Player" entering shows the message and starts the
 * Wait routine, which hides the message, sets both gate flags, plays the sound and at last
 * destroys its own object. Leaving hides the message but does not stop a routine already started.
 * The message, animator and source may each be unset; their steps are then skipped.
 */
#include "game/enemies/OntriggerEnter.h"

#include "runtime/physics/Collider.h"

namespace lt::game {

void OntriggerEnter::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (text) text->setActive(true);
    startRoutine(Wait());
}

void OntriggerEnter::onTriggerExit(Collider& other) {
    if (other.gameObject().compareTag("Player") && text) text->setActive(false);
}

Routine OntriggerEnter::Wait() {
    co_await seconds(2);
    if (text) text->setActive(false);
    if (doorAnim1) doorAnim1->SetBool("Gate1Open", true);
    if (audio) {
        // The source is moved to the zone before Play, so the sound starts from here wherever the
        // source stood.
        audio->transform().setPosition(transform().position());
        audio->clip = clip;
        audio->Play();
    }
    if (doorAnim1) doorAnim1->SetBool("Gate2Open", true);
    co_await seconds(3);
    scene().destroy(gameObject());
}

void OntriggerEnter::describe(Describe<OntriggerEnter>& d) {
    d.doc("gate zone: message on entry, the gate opens with a sound two seconds later");
    d.field("text", &OntriggerEnter::text, "the message object");
    d.field("doorAnim1", &OntriggerEnter::doorAnim1, "the gate's Animator with \"Gate1Open\" and \"Gate2Open\"");
    d.field("audio", &OntriggerEnter::audio, "the source that plays the gate sound");
    d.field("clip", &OntriggerEnter::clip, "the gate sound");
}

}  // namespace lt::game
