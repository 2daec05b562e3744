#pragma once
// A digit drawn as marks, readable without telling colours apart: d dots in a 3 x 3 grid laid out as
// on a die (1 in the middle, 9 filling the grid), and a bar across for 0. The keypad's keys carry
// their own digit's marks; the locker's code lamps carry the marks of the digit they show, which the
// locker sets when it draws the code.
#include <array>
#include <cstdint>
#include <vector>

#include "runtime/scene/Describe.h"

namespace lt::game {

class DigitMarks : public Component {
public:
    int digit = -1;                     ///< level data: the digit shown from the start, 0-9 (-1: none)
    std::vector<Ref<GameObject>> pips;  ///< level data: nine marks, row by row from the top left
    Ref<GameObject> zero;               ///< level data: the mark of 0 (a bar)

    void start() override { Show(digit); }

    /// Shows digit `d` (0-9); any other value shows no mark.
    void Show(int d);

    /// Which of the nine grid places digit `d` fills (bit i: place i, row by row from the top
    /// left); 0 and any value outside 1-9 fill none.
    static uint16_t pattern(int d);

    static void describe(Describe<DigitMarks>& d);
};

}  // namespace lt::game
