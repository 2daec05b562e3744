/*
 * Switches one text object on at each trigger entry and off at each exit, without looking at the
 * collider; with no text set, both do nothing.
 */
#include "game/events/ConversationTrigger.h"

namespace lt::game {

void ConversationTrigger::onTriggerEnter(Collider&) {
    if (tvTxt) tvTxt->setActive(true);
}

void ConversationTrigger::onTriggerExit(Collider&) {
    if (tvTxt) tvTxt->setActive(false);
}

void ConversationTrigger::describe(Describe<ConversationTrigger>& d) {
    d.doc("the television's zone: its text shows while something is inside (any collider its layers let in)");
    d.field("tvTxt", &ConversationTrigger::tvTxt, "the text shown on the television (null)");
}

}  // namespace lt::game
