#pragma once
// Save and restore of a level's progress. At the level's start (unless the mode is "Medium" or "Hard")
// it brings back the last saved milestones: the player's checkpoint position, the collected cakes and
// each milestone's scene changes with its objective line crossed off. During play it writes the
// player's position and scale when a checkpoint zone asks, and the cake slots after each milestone.
#include <vector>

#include "runtime/anim/Animator.h"
#include "runtime/core/Routine.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class InteractionManager;
class ObjectiveManager;
class CollectMemesManager;

class PlayerData : public Component {
public:
    // Level data.
    Ref<GameObject> player;                     ///< the player (character controller, PlayerMovementMobile)
    std::vector<Ref<GameObject>> YorbCakeStored;///< cakes by number 1–10; entry 0 a placeholder
    Ref<GameObject> trainTrack;                 ///< the loose railway part
    Ref<GameObject> GateCard;                   ///< the loose gate card
    Ref<GameObject> mliver;                     ///< the loose lever
    Ref<Animator> baseDoorAnim;                 ///< the basement door ("IsDoorBOpen")
    Ref<GameObject> glass;                      ///< the fire-box glass
    std::vector<Ref<GameObject>> tunofThisG;    ///< switched off when the basement milestone is restored
    Ref<GameObject> compoundGate1, compoundGate2;  ///< gates whose key lock the box milestone lifts
    Ref<GameObject> enemyPolice;                ///< a police enemy, inactive, released on restore
    std::vector<Ref<GameObject>> enemyPolices;  ///< entries 0 and 1 released on restore in "Easy"
    Ref<GameObject> enemyCollider;              ///< a blocking collider, switched off on restore
    Ref<GameObject> turnOfWalls;                ///< walls switched off on restore
    Ref<GameObject> Saving;                     ///< the saving icon, inactive
    bool ClearOrNot = false;                    ///< wipe the whole store every frame (not in Medium/Hard)
    bool isUseinSave = false;                   ///< no restore and no wipe (set in Medium and Hard)
    bool isTrainTrackPos = false;               ///< move the loose railway part to its saved place on restore

    // Looked up at start (when the mode restores).
    Ref<InteractionManager> interaction;
    Ref<ObjectiveManager> objectiveManager;
    Ref<CollectMemesManager> collectMemeM;

    void start() override;
    void update() override;

    void PlayerPostionStored();
    void PlayerScaleStored();
    /// Deletes every key of the store (menu and settings keys too).
    void DeleteAllSave();

    // Restore steps, run by the start step.
    void YorbSave();
    void DoorCard();
    void BasementPuzzle();
    void GetTrainTrackPosPos();
    void TrainTrackPosSaved();
    void ExitDoor();
    void TrainTackOnTrack();
    void PutliverInTrain();
    void DestroyTakenYorbcakes();
    void Modes();
    void GetPlayerLastSavedScale();
    void TurnOnThisThings();
    void SetYorbcakes();

    static void describe(Describe<PlayerData>& d);

private:
    Routine SavingIcon();
    void setSpeed(float speed);
    void announceAndCross(int slot);
    void restorePlayerPosition();
    void findLevelBounds();
    int takenCakeCount() const;
    void wipe();

    /// Where a stored position may lie: the level's solid geometry with a margin around it, found
    /// when the restore starts.
    Vec3 m_levelMin{0}, m_levelMax{0};
};

}  // namespace lt::game
