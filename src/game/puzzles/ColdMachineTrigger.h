#pragma once
// The cold-drink machine: once powered (SwitchOnTrigger clears isElectricityOff) it gives out one item
// for 20 coins, once in the whole level. Every other press shows a reason on its warning line for 5 s.
#include <memory>
#include <string>
#include <vector>

#include "runtime/audio/AudioSource.h"
#include "runtime/core/Routine.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class RaycastObject;
class CollectButton;
class ColddrinkMachineManager;
class ObjectiveManager;

class ColdMachineTrigger : public Component {
public:
    /// The price of the item, in coins.
    static constexpr int kPrice = 20;

    std::vector<Ref<GameObject>> machineObjects;  ///< level data: the items it can give out (originals, kept hidden)
    Ref<GameObject> spawnTrans;                   ///< level data: where (position and rotation) the item appears
    Ref<RaycastObject> ray;                       ///< found at start
    Ref<CollectButton> collectBtn;                ///< found at start
    bool isElectricityOff = false;                ///< level data: no power yet
    Ref<GameObject> warninigText;                 ///< level data: the machine's warning line (object with a Text)
    std::string warning;                          ///< level data: the message for too few coins
    std::string givenText;                        ///< level data: shown on the warning line as the item comes out ("": none)
    Ref<GameObject> turnOffObject;                ///< level data, may be none: hidden when the item is given out
    bool isKeyTaken = false;                      ///< the machine has given out its item
    Ref<ColddrinkMachineManager> colddrinkMachineManager;  ///< found at start
    Ref<ObjectiveManager> objectiveManager;       ///< found at start; not used further
    Ref<AudioSource> eventSound;                  ///< level data: plays the dispensing sound
    std::shared_ptr<AudioClip> keysAudioClip;     ///< level data: the dispensing sound

    void start() override;
    void update() override;

    static void describe(Describe<ColdMachineTrigger>& d);

private:
    bool m_pressGaveItem = false;  ///< the press still held gave the item out
    void dispense();
    void show(const std::string& message);
    Routine Wait();
};

}  // namespace lt::game
