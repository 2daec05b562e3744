/*
 * Adds the puzzle component types to the global type registry, each under a string equal to its
 * class name. registerGameTypes() calls it along with the other subsystems' functions. A new
 * puzzle component needs both its header and its own add line here.
 */
#include "game/puzzles/CollectMemes.h"
#include "game/puzzles/CollectMemesManager.h"
#include "game/puzzles/CompoundGate.h"
#include "game/puzzles/BodyDrag.h"
#include "game/puzzles/CoinSpawnPoint.h"
#include "game/puzzles/Coins.h"
#include "game/puzzles/CoinsAudio.h"
#include "game/puzzles/ColdMachineTrigger.h"
#include "game/puzzles/ColddrinkMachineManager.h"
#include "game/puzzles/DigitMarks.h"
#include "game/puzzles/Drawer.h"
#include "game/puzzles/LiverPuzzleManager.h"
#include "game/puzzles/Locker.h"
#include "game/puzzles/LockerButtons.h"
#include "game/puzzles/Memesburner.h"
#include "game/puzzles/PlaceForSwitch.h"
#include "game/puzzles/SwitchOnTrigger.h"
#include "game/puzzles/TrainStartButton.h"
#include "game/puzzles/liverSwitchForElectricity.h"
#include "game/register.h"
#include "runtime/scene/TypeRegistry.h"

namespace lt::game {

void registerPuzzleTypes() {
    // Bound by reference, so the entries go into the shared registry and not into a local copy.
    auto& r = TypeRegistry::global();
    r.add<CollectMemes>("CollectMemes");
    r.add<CollectMemesManager>("CollectMemesManager");
    r.add<Memesburner>("Memesburner");
    r.add<CompoundGate>("CompoundGate");
    // GateAudio has no header of its own name in the list above; its declaration arrives through
    // one of the others.
    r.add<GateAudio>("GateAudio");
    // Keypad locker, power installation, train start, coins and drink machine, drawers.
    r.add<Locker>("Locker");
    r.add<LockerButtons>("LockerButtons");
    r.add<DigitMarks>("DigitMarks");
    // Its base class PowerTarget gets no entry in this list; only the derived component is added.
    r.add<liverSwitchForElectricity>("liverSwitchForElectricity");
    r.add<PlaceForSwitch>("PlaceForSwitch");
    r.add<SwitchOnTrigger>("SwitchOnTrigger");
    r.add<LiverPuzzleManager>("LiverPuzzleManager");
    r.add<TrainStartButton>("TrainStartButton");
    r.add<Coins>("Coins");
    r.add<ColddrinkMachineManager>("ColddrinkMachineManager");
    r.add<ColdMachineTrigger>("ColdMachineTrigger");
    r.add<CoinsAudio>("CoinsAudio");
    r.add<CoinSpawnPoint>("CoinSpawnPoint");
    r.add<Drawer>("Drawer");
    r.add<BodyDrag>("BodyDrag");
}

}  // namespace lt::game
