#include "game/puzzles/Coins.h"

#include "game/puzzles/CoinsAudio.h"
#include "game/puzzles/ColddrinkMachineManager.h"
#include "game/puzzles/Devices.h"

namespace lt::game {

void Coins::start() {
    ray = scene().findObjectOfType<RaycastObject>();
    collectBtn = scene().findObjectOfType<CollectButton>();
    colddrinkMachineManager = scene().findObjectOfType<ColddrinkMachineManager>();
    coinsAudio = scene().findObjectOfType<CoinsAudio>();
}

// The coin is counted only in the frame that marks it: the destroy at the end of this frame keeps the
// view ray (and so this step) from seeing it again.
void Coins::update() {
    if (!isdestroyCoin && pressedOn(ray, collectBtn, gameObject())) {
        if (colddrinkMachineManager) colddrinkMachineManager->coinsT += coinValue;
        if (coinsAudio) coinsAudio->GateOpen();
        isdestroyCoin = true;
    }
    if (isdestroyCoin) {
        scene().destroy(gameObject());
        scene().destroy(coinIcon);
    }
}

void Coins::describe(Describe<Coins>& d) {
    d.doc("a coin: adds its value to the coin total when collected");
    d.field("coinValue", &Coins::coinValue, "coins this coin adds (0)");
    d.field("isdestroyCoin", &Coins::isdestroyCoin, "the coin has been taken (false)");
    d.field("coinIcon", &Coins::coinIcon, "this coin's marker, removed with it");
}

}  // namespace lt::game
