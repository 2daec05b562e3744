/*
 * Shows the mode the running level was started with next to the one stored for the next start.
 * start() takes a copy of the stored mode and of the buttons' colours, then each choice writes the
 * store and calls show(), which rebuilds both texts and all button colours from those copies and
 * the store.
 */
#include "game/menu/PauseDifficulty.h"

#include "game/state/ProgressKeys.h"
#include "runtime/store/Store.h"
#include "runtime/ui/Graphic.h"

namespace lt::game {

namespace {
// The order is shared with notes and buttons: index 1 is Medium in all three.
constexpr const char* kModes[] = {"Easy", "Medium", "Hard"};
}

void PauseDifficulty::start() {
    // Read once and kept, because choose() overwrites the stored value while this run goes on.
    m_inPlay = progressStore(*this).getString(keys::kMode);
    // Must come before show(), which may paint a button in chosenColor; that would otherwise be
    // taken for its own colour.
    for (size_t i = 0; i < 3; ++i)
        if (Image* b = buttons[i].get()) m_normal[i] = b->color;
    show();
}

void PauseDifficulty::choose(const char* mode) {
    progressStore(*this).setString(keys::kMode, mode);
    show();
}

void PauseDifficulty::show() {
    const std::string next = progressStore(*this).getString(keys::kMode);
    const std::string playing = "Difficulty: " + (m_inPlay.empty() ? std::string("not chosen") : m_inPlay);
    // Started on Easy with Hard chosen, this reads "Difficulty: Easy. Next start of the level:
    // Hard"; choosing Easy again drops the second part.
    if (Text* t = modeTextUI.get()) t->text = next == m_inPlay ? playing : playing + ". Next start of the level: " + next;
    // Stays empty when the stored mode is none of the three, which clears the old note.
    std::string note;
    for (size_t i = 0; i < 3; ++i) {
        if (next == kModes[i]) note = notes[i];
        if (Image* b = buttons[i].get()) b->color = next == kModes[i] ? chosenColor : m_normal[i];
    }
    if (Text* t = noteTextUI.get()) t->text = note;
}

void PauseDifficulty::describe(Describe<PauseDifficulty>& d) {
    d.doc("the pause panel's difficulty: names the mode in play; Easy, Medium and Hard choose the next start's mode");
    d.field("modeTextUI", &PauseDifficulty::modeTextUI, "names the mode in play and the one chosen next (Text)");
    d.field("noteTextUI", &PauseDifficulty::noteTextUI, "what the chosen mode means (Text)");
    d.field("notes", &PauseDifficulty::notes, "what Easy, Medium and Hard mean, in that order");
    d.field("buttons", &PauseDifficulty::buttons, "the Images of the Easy, Medium and Hard buttons; the chosen mode's takes chosenColor");
    d.field("chosenColor", &PauseDifficulty::chosenColor, "the colour of the chosen mode's button ([0.27, 0.38, 0.66, 1])");
    d.op("Easy", &PauseDifficulty::Easy);
    d.op("Medium", &PauseDifficulty::Medium);
    d.op("Hard", &PauseDifficulty::Hard);
}

}  // namespace lt::game
