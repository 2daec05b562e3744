#pragma once
// The switch box of the power installation: takes the switch lever (item flag switchLiver); objective
// line 4.
#include "game/puzzles/PowerTarget.h"

namespace lt::game {

class liverSwitchForElectricity : public PowerTarget {
public:
    Ref<GameObject> liverGame;      ///< level data: the lever shown fitted in the box, inactive until fitted
    Ref<GameObject> electricityOn;  ///< level data: not used by the logic

    void update() override;

    static void describe(Describe<liverSwitchForElectricity>& d);
};

}  // namespace lt::game
