#pragma once
// A gate (or door) of the compound that the collect button opens and shuts, while the player looks at
// it or stands inside its trigger volume. Each press (however long) toggles it once through the Animator parameter
// "openDoor"; opening plays the shared gate sound. Locked gates never move; key gates stay shut and
// warn until the object last targeted for pick-up is tagged "ElectricityDoorKey"; a puzzle door
// announces and crosses off objective line 5 on every toggle. GateAudio holds the one gate sound.
#include <memory>
#include <string>

#include "runtime/core/Component.h"
#include "runtime/core/Routine.h"
#include "runtime/scene/Describe.h"

namespace lt {
class Animator;
class AudioClip;
class AudioSource;
}  // namespace lt

namespace lt::game {

class CollectButton;
class InteractionManager;
class ObjectHold;
class ObjectiveManager;
class RaycastObject;

/// The gate sound all gates of the level share.
class GateAudio : public Component {
public:
    Ref<AudioSource> gateSound;
    std::shared_ptr<AudioClip> GateOpenClip;

    /// Plays GateOpenClip once on gateSound.
    void CoinPick();
    static void describe(Describe<GateAudio>& d);
};

class CompoundGate : public Component {
public:
    Ref<RaycastObject> ray;
    Ref<CollectButton> collectBtn;
    Ref<InteractionManager> interactionManager;
    Ref<GateAudio> gateAudio;
    Ref<ObjectHold> objHold;
    Ref<Animator> LgateOpen;        ///< level data: the gate's animator, parameter "openDoor"
    bool isPlayerHasEntered = false;
    bool isDoorOpenClose = false;   ///< the gate counts as open; flips 0.1 s after each toggle
    bool doorLock = false;          ///< level data: locked for good
    bool needKey = false;           ///< level data: waits for the key first
    Ref<GameObject> key;            ///< level data: not used by the logic
    std::string warning;            ///< level data: shown while the key is missing
    bool isPuzzleDoor = false;      ///< level data: each toggle announces and crosses off objective 5
    Ref<ObjectiveManager> objectiveManager;

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void HasKey();

    static void describe(Describe<CompoundGate>& d);

private:
    bool pressCounts() const;
    void toggle();
    Routine Close();
    Routine Open();
    Routine Wait();
    bool m_pressUsed = false;  // the press under way has moved the gate: the next needs a new press
};

}  // namespace lt::game
