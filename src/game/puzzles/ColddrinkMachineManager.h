#pragma once
// The level's coin total and its on-screen label (refreshed every frame).
#include "runtime/scene/Describe.h"
#include "runtime/ui/Graphic.h"

namespace lt::game {

class ColddrinkMachineManager : public Component {
public:
    int coinsT = 0;       ///< the coin total (0)
    Ref<Text> coinsText;  ///< level data: shows the total

    void update() override;

    static void describe(Describe<ColddrinkMachineManager>& d);
};

}  // namespace lt::game
