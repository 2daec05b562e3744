/*
 * Turns a digit into a nine-bit mask and switches the pip objects to match it, with a separate
 * object standing for 0.
 */
#include "game/puzzles/DigitMarks.h"

namespace lt::game {

uint16_t DigitMarks::pattern(int d) {
    // Grid places:  0 1 2
    //               3 4 5
    //               6 7 8
    static constexpr std::array<uint16_t, 10> kDie = {
        0,                                   // 0: the bar instead
        1 << 4,                              // 1: the middle
        1 << 2 | 1 << 6,                     // 2: a diagonal
        1 << 2 | 1 << 4 | 1 << 6,            // 3: the diagonal and the middle
        1 << 0 | 1 << 2 | 1 << 6 | 1 << 8,   // 4: the corners
        1 << 0 | 1 << 2 | 1 << 4 | 1 << 6 | 1 << 8,
        1 << 0 | 1 << 2 | 1 << 3 | 1 << 5 | 1 << 6 | 1 << 8,           // 6: two columns
        1 << 0 | 1 << 2 | 1 << 3 | 1 << 4 | 1 << 5 | 1 << 6 | 1 << 8,  // 7: and the middle
        0x1ff & ~(1 << 4),                   // 8: all round the middle
        0x1ff,                               // 9: the full grid
    };
    // The range test guards the table index, since the default digit of -1 arrives here through
    // start().
    return d >= 0 && d <= 9 ? kDie[static_cast<size_t>(d)] : 0;
}

void DigitMarks::Show(int d) {
    // Kept so that start(), which shows the stored digit, repeats a digit set before it ran.
    digit = d;
    const uint16_t on = pattern(d);
    // For d = 3 the mask is 4 + 16 + 64 = 84: pip 4 gives 84 >> 4 = 5, whose low bit is 1, so it
    // shows, while pip 3 gives 10 and is hidden. Pips past the ninth are switched off.
    for (size_t i = 0; i < pips.size(); ++i)
        if (GameObject* p = pips[i].get()) p->setActive(i < 9 && (on >> i & 1));
    if (GameObject* z = zero.get()) z->setActive(d == 0);
}

void DigitMarks::describe(Describe<DigitMarks>& d) {
    d.doc("shows a digit as marks: d dots in a 3 x 3 grid as on a die, a bar for 0");
    d.field("digit", &DigitMarks::digit, "the digit shown from the start, 0-9 (-1: none)");
    d.field("pips", &DigitMarks::pips, "nine marks, row by row from the top left");
    d.field("zero", &DigitMarks::zero, "the mark of 0");
    d.op("Show", &DigitMarks::Show);
}

}  // namespace lt::game
