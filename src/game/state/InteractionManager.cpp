/*
 * Runs the puzzle steps, each of which needs a carried item and the matching near flag. update()
 * handles the steps done with the collect button, while the Put methods are called from outside
 * and test their own conditions. A finished step changes the scene objects, sets its done flags,
 * updates the objective list and, for most steps, saves a milestone through writeBundle().
 * GameManager and TrainStartButton read the results, so the flags and the stored keys must be
 * written together.
 */
#include "game/state/InteractionManager.h"

#include <utility>

#include "game/interaction/CollectButton.h"
#include "game/interaction/ObjectHold.h"
#include "game/puzzles/CollectMemesManager.h"
#include "game/state/ObjectiveManager.h"
#include "game/state/ProgressKeys.h"
#include "runtime/core/Log.h"

namespace lt::game {

namespace {
using Flag = bool InteractionManager::*;
// Serves both pickup and drop: a tag added here is recognised by itemFlagOf() and cleared by
// clearItemFlags(). Matching is exact, including case, so "SwitchLiver" finds its flag and
// "switchLiver" finds none.
const std::pair<std::string_view, Flag> kItemTags[] = {
    {"Liver", &InteractionManager::liver},
    {"Axe", &InteractionManager::axe},
    {"BmtKey", &InteractionManager::bmtKey},
    {"Saw", &InteractionManager::Saw},
    {"GateCard", &InteractionManager::GateCard},
    {"TrainPart", &InteractionManager::TrainPart},
    {"SwitchLiver", &InteractionManager::switchLiver},
    {"KeyofElectricityDoor", &InteractionManager::keyofElectricityDoor},
    {"Plug", &InteractionManager::plug},
    {"SmallLight", &InteractionManager::smallLight},
    {"BigLight", &InteractionManager::bigLight},
    {"AnywherDoor", &InteractionManager::anywheredoor},
};
}  // namespace

// Returns a pointer to member, not a flag's value, so it can be static: the caller applies the
// result to its own InteractionManager.
bool InteractionManager::*InteractionManager::itemFlagOf(std::string_view tag) {
    for (const auto& [t, flag] : kItemTags)
        if (t == tag) return flag;
    return nullptr;
}

void InteractionManager::clearItemFlags() {
    for (const auto& entry : kItemTags) this->*entry.second = false;
}

void InteractionManager::start() {
    // Any of these lookups may find nothing; the code below tests each reference before using it.
    collectButton = scene().findObjectOfType<CollectButton>();
    objHold = scene().findObjectOfType<ObjectHold>();
    objectiveManager = scene().findObjectOfType<ObjectiveManager>();
    collectMemesM = scene().findObjectOfType<CollectMemesManager>();
}

// Every frame of a press runs the five checks, so the announcements and the store writes repeat
// while the button is held; the sounds are guarded by their flags.
void InteractionManager::update() {
    if (!collectButton || !collectButton->isCollectBtnPressed) return;
    if (axe && isFireBox) {
        if (glass) glass->setActive(false);
        // Also silences the FireBox zone's hint in CheckPlayerTrigger.
        isGlassBroken = true;
        // The sound has its own flag because isGlassBroken was set just above; testing that one
        // would mute the very first break.
        if (!isGlassSPlay) {
            playClip(1);
            isGlassSPlay = true;
        }
        announceAndCross(2);
        writeBundle(keys::kBasementOpen);
    }
    if (bmtKey && isBmt) {
        if (baseDoorAnim) baseDoorAnim->SetBool("IsDoorBOpen", true);
        isBmtDoorOpen = true;
        if (!isWoodDoorSoundPlayed) {
            playClip(0);
            isWoodDoorSoundPlayed = true;
        }
        // Unlike the glass and the box, this step writes no milestone.
        announceAndCross(1);
    }
    // Sends only the door parameter. Fitting the lever, with its flags and its key, is left to
    // PutLiver().
    if (liver && isLiver && baseDoorAnim) baseDoorAnim->SetBool("IsDoorBOpen", true);
    if (Saw && isSaw) {
        if (boxPart) boxPart->setActive(false);
        isBoxCutSaw = true;
        announceAndCross(6);
        // Saved on the same frame the box part disappears, before the sound check, so the save
        // does not depend on whether the sound has played.
        writeBundle(keys::kCardPuzzleSolve);
        if (!isWoodCut) {
            playClip(2);
            isWoodCut = true;
        }
    }
    // At most one item is held, so this shows the warning line on every press; its text is whatever
    // a zone last put there.
    const bool allHeld = GateCard && liver && axe && bmtKey && plug && keyofElectricityDoor && switchLiver && TrainPart && Saw;
    if (!allHeld && warningText) warningText->setActive(true);
}

void InteractionManager::PutLiver() {
    // Tested first because takeHeldItem() below drops the item, which clears this flag.
    if (!liver || !isLiver) return;
    Log::info("Put Liver");
    if (TrainliverObj) TrainliverObj->setActive(true);
    takeHeldItem();
    // Two flags record one event: IsTrainliverAdded is read by TrainStartButton and GameManager,
    // isTrainLiverPlaced keeps the Liver zone's hint away.
    IsTrainliverAdded = true;
    scene().destroy(liverBoxTrigger);
    scene().destroy(TrainliverObjInHand);
    isTrainLiverPlaced = true;
    if (objectiveManager) objectiveManager->crossOff(9);
    // GameManager learns of the fitted lever from this key, and in the no-save modes it also wants
    // IsTrainliverAdded, already set above.
    writeBundle(keys::kPutLiver);
}

void InteractionManager::PutTrainPart() {
    if (!TrainPart || !isTrainPart) return;
    if (TrainPartObj) TrainPartObj->setActive(true);
    takeHeldItem();
    // Read by TrainStartButton and GameManager, while isTrainPartPlaced below serves the zone hint
    // and the sound guard.
    IsTrainTrackAdded = true;
    scene().destroy(TrainPartTrigger);
    scene().destroy(TrainPartObjInHand);
    // Must stay above the assignment that follows, or the clip would never play.
    if (!isTrainPartPlaced) playClip(4);
    isTrainPartPlaced = true;
    if (objectiveManager) objectiveManager->crossOff(8);
    writeBundle(keys::kPutTrainPart);
}

// The card opens the gate and stays in the player's hand.
void InteractionManager::PutGateCard() {
    // The card is not used up, so this can pass again at the gate: the objective calls and the
    // save then repeat, while the sound stays guarded by isExitDoorOpen.
    if (!GateCard || !isGateCard) return;
    if (trainPlatformGate) trainPlatformGate->setActive(false);
    announceAndCross(7);
    if (!isExitDoorOpen) playClip(3);
    isExitDoorOpen = true;
    writeBundle(keys::kExitDoorOpen);
}

// Dropping clears every item flag, so a second placement after a successful one does nothing.
void InteractionManager::takeHeldItem() {
    // Without an ObjectHold nothing is dropped or destroyed here, and the item flag stays set.
    if (!objHold) return;
    // Taken before Drop(), so the object to destroy is known whatever Drop() does to pickObj.
    GameObject* held = objHold->pickObj.get();
    objHold->Drop();
    if (held) scene().destroy(*held);
}

void InteractionManager::playClip(size_t index) {
    // A short list or an empty slot is simply silent: with three clips, indexes 3 and 4 play
    // nothing.
    if (EventSoundAudioSource && index < Clips.size() && Clips[index]) EventSoundAudioSource->PlayOneShot(Clips[index]);
}

// The cake slots go with the rest of the bundle, so that a save never holds a milestone without the
// cakes taken by then, whatever the mode and whether or not PlayerData consumes "SaveYorbcake".
void InteractionManager::writeBundle(const char* key) {
    // Stands in for the cake slots when the scene has no CollectMemesManager: the milestone is
    // still written, with a count of 0 and an empty list.
    static const std::vector<int> kNoCakes;
    LevelProgress(*this).writeMilestone(key, collectMemesM ? collectMemesM->memeNumber : 0, collectMemesM ? collectMemesM->YorbNoS : kNoCakes);
}

void InteractionManager::announceAndCross(int slot) {
    if (!objectiveManager) return;
    // Both calls get the same slot: 2 for the glass, 1 for the basement door, 6 for the box, 7 for
    // the gate. The lever and the railway part skip this helper and only cross off 9 and 8.
    objectiveManager->announce(slot);
    objectiveManager->crossOff(slot);
}

void InteractionManager::describe(Describe<InteractionManager>& d) {
    d.doc("the puzzle chain: item, near and done flags; collect-button steps and placements");
    d.field("liver", &InteractionManager::liver, "item: the train's lever (false)");
    d.field("axe", &InteractionManager::axe, "item: the axe (false)");
    d.field("bmtKey", &InteractionManager::bmtKey, "item: the basement key (false)");
    d.field("Saw", &InteractionManager::Saw, "item: the saw (false)");
    d.field("GateCard", &InteractionManager::GateCard, "item: the gate card (false)");
    d.field("TrainPart", &InteractionManager::TrainPart, "item: the railway part (false)");
    d.field("switchLiver", &InteractionManager::switchLiver, "item: the switch lever (false)");
    d.field("keyofElectricityDoor", &InteractionManager::keyofElectricityDoor, "item: the electricity door key (false)");
    d.field("plug", &InteractionManager::plug, "item: the plug (false)");
    d.field("smallLight", &InteractionManager::smallLight, "item: the shrink light (false)");
    d.field("bigLight", &InteractionManager::bigLight, "item: the grow light (false)");
    d.field("anywheredoor", &InteractionManager::anywheredoor, "item: the portal door (false)");
    d.field("TrainEngineLiver", &InteractionManager::TrainEngineLiver, "the locomotive lever; nothing sets it (false)");
    d.field("isGlassBroken", &InteractionManager::isGlassBroken, "done: fire-box glass broken (false)");
    d.field("isBmtDoorOpen", &InteractionManager::isBmtDoorOpen, "done: basement door open (false)");
    d.field("isBoxCutSaw", &InteractionManager::isBoxCutSaw, "done: box cut (false)");
    d.field("isExitDoorOpen", &InteractionManager::isExitDoorOpen, "done: platform gate open (false)");
    d.field("isTrainPartPlaced", &InteractionManager::isTrainPartPlaced, "done: railway part fitted (false)");
    d.field("isTrainLiverPlaced", &InteractionManager::isTrainLiverPlaced, "done: lever fitted (false)");
    d.field("baseDoorAnim", &InteractionManager::baseDoorAnim, "the basement door's Animator (\"IsDoorBOpen\")");
    d.field("glass", &InteractionManager::glass, "the fire-box glass");
    d.field("boxPart", &InteractionManager::boxPart, "the box part the saw removes");
    d.field("trainPlatformGate", &InteractionManager::trainPlatformGate, "the gate the card opens");
    d.field("TrainliverObj", &InteractionManager::TrainliverObj, "the lever mounted in the train, inactive");
    d.field("TrainliverObjInHand", &InteractionManager::TrainliverObjInHand, "lever object removed when fitted");
    d.field("TrainPartObj", &InteractionManager::TrainPartObj, "the railway part in place, inactive");
    d.field("TrainPartObjInHand", &InteractionManager::TrainPartObjInHand, "railway-part object removed when fitted");
    d.field("liverBoxTrigger", &InteractionManager::liverBoxTrigger, "the lever's zone, removed when fitted");
    d.field("TrainPartTrigger", &InteractionManager::TrainPartTrigger, "the railway part's zone, removed when fitted");
    d.field("warningText", &InteractionManager::warningText, "the shared warning line (object with a Text)");
    // The order in the level data must fit the fixed indexes passed to playClip(); nothing else
    // ties a clip to its event.
    d.field("Clips", &InteractionManager::Clips, "event clips: 0 door, 1 glass, 2 wood cut, 3 gate, 4 railway part");
    d.field("EventSoundAudioSource", &InteractionManager::EventSoundAudioSource, "plays the event clips");
    // These three check item and zone themselves, so a call made anywhere else in the level
    // changes nothing.
    d.op("PutLiver", &InteractionManager::PutLiver);
    d.op("PutTrainPart", &InteractionManager::PutTrainPart);
    d.op("PutGateCard", &InteractionManager::PutGateCard);
}

}  // namespace lt::game
