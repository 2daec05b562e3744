#pragma once
// The puzzle chain's state: which item is carried (item flags, from the picked-up object's tag), which
// target the player stands at (near flags, from the story zones) and which steps are done. Three steps
// run while the collect button is held (glass, basement door, box); three placements are operations
// that an on-screen control calls (PutLiver, PutTrainPart, PutGateCard).
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/anim/Animator.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class CollectButton;
class ObjectHold;
class ObjectiveManager;
class CollectMemesManager;

class InteractionManager : public Component {
public:
    // Item flags (one at most is true: the player carries one object).
    bool liver = false, axe = false, bmtKey = false, Saw = false, GateCard = false, TrainPart = false;
    bool switchLiver = false, keyofElectricityDoor = false, plug = false, smallLight = false, bigLight = false;
    bool anywheredoor = false;
    bool TrainEngineLiver = false;  ///< nothing sets it and a drop does not clear it
    // Near flags: the player stands in the target's zone.
    bool isBmt = false, isFireBox = false, isLiver = false, isSaw = false, isGateCard = false, isTrainPart = false;
    bool isSwitchLiver = false, isKeyofElectricityDoor = false, isPlug = false, isTrainEngineLiver = false;
    // Done flags: once true they stay true for the level.
    bool isGlassBroken = false, isBmtDoorOpen = false, isBoxCutSaw = false, isExitDoorOpen = false;
    bool isTrainPartPlaced = false, isTrainLiverPlaced = false, IsTrainTrackAdded = false, IsTrainliverAdded = false;
    bool isGlassSPlay = false, isWoodDoorSoundPlayed = false, isWoodCut = false;

    // Level data.
    Ref<Animator> baseDoorAnim;          ///< the basement door; parameter "IsDoorBOpen"
    Ref<GameObject> glass;               ///< the fire-box glass
    Ref<GameObject> boxPart;             ///< the part of the box the saw removes
    Ref<GameObject> trainPlatformGate;   ///< the gate the gate card opens
    Ref<GameObject> TrainliverObj;       ///< the lever as mounted in the train, inactive until fitted
    Ref<GameObject> TrainliverObjInHand; ///< a second lever object, removed when the lever is fitted
    Ref<GameObject> TrainPartObj;        ///< the railway part in place, inactive until fitted
    Ref<GameObject> TrainPartObjInHand;  ///< a second railway-part object, removed when fitted
    Ref<GameObject> liverBoxTrigger;     ///< the lever's target zone, removed when fitted
    Ref<GameObject> TrainPartTrigger;    ///< the railway part's target zone, removed when fitted
    Ref<GameObject> warningText;         ///< the shared warning line (an object with a Text)
    /// Event clips: 0 basement door, 1 glass, 2 wood cut, 3 gate card, 4 railway part.
    std::vector<std::shared_ptr<AudioClip>> Clips;
    Ref<AudioSource> EventSoundAudioSource;  ///< plays the event clips once each

    // Looked up at start.
    Ref<CollectButton> collectButton;
    Ref<ObjectHold> objHold;
    Ref<ObjectiveManager> objectiveManager;
    Ref<CollectMemesManager> collectMemesM;

    void start() override;
    void update() override;

    void PutLiver();
    void PutTrainPart();
    void PutGateCard();

    /// The item flag that picking up an object with `tag` sets, or null for any other tag.
    static bool InteractionManager::*itemFlagOf(std::string_view tag);
    /// Clears the twelve item flags a drop clears (not TrainEngineLiver).
    void clearItemFlags();

    static void describe(Describe<InteractionManager>& d);

private:
    void playClip(size_t index);
    void writeBundle(const char* key);
    void announceAndCross(int slot);
    void takeHeldItem();
};

}  // namespace lt::game
