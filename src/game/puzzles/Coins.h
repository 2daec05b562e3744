#pragma once
// A coin: holding the collect button on it adds its value to the coin total, plays the coin sound and
// removes it (with its marker) in the same update step, so it counts once.
#include "runtime/scene/Describe.h"

namespace lt::game {

class RaycastObject;
class CollectButton;
class ColddrinkMachineManager;
class CoinsAudio;

class Coins : public Component {
public:
    int coinValue = 0;                                  ///< level data: coins this coin adds
    Ref<RaycastObject> ray;                             ///< found at start
    Ref<CollectButton> collectBtn;                      ///< found at start
    Ref<ColddrinkMachineManager> colddrinkMachineManager;///< found at start
    Ref<CoinsAudio> coinsAudio;                         ///< found at start
    bool isdestroyCoin = false;                         ///< the coin has been taken
    Ref<GameObject> coinIcon;                           ///< level data: this coin's marker, removed with it

    void start() override;
    void update() override;

    static void describe(Describe<Coins>& d);
};

}  // namespace lt::game
