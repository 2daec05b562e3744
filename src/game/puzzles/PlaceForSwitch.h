#pragma once
// The socket of the power installation: takes the plug (item flag plug); objective line 3.
#include "game/puzzles/PowerTarget.h"

namespace lt::game {

class PlaceForSwitch : public PowerTarget {
public:
    Ref<GameObject> plugGameobj;  ///< level data: the plug shown fitted, inactive until fitted

    void update() override;

    static void describe(Describe<PlaceForSwitch>& d);
};

}  // namespace lt::game
