/*
 * Exposes the warningText reference by name to the description; nothing here reads it.
 */
#include "game/state/puzzleText.h"

namespace lt::game {

void puzzleText::describe(Describe<puzzleText>& d) {
    d.doc("holds the warning line; no behaviour");
    d.field("warningText", &puzzleText::warningText, "the warning line");
}

}  // namespace lt::game
