#include "game/state/PlayerData.h"

#include "game/player/PlayerMovementMobile.h"
#include "game/puzzles/CollectMemesManager.h"
#include "game/puzzles/CompoundGate.h"
#include "game/state/InteractionManager.h"
#include "game/state/ObjectiveManager.h"
#include "game/state/ProgressKeys.h"
#include "runtime/core/Log.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/store/Store.h"

namespace lt::game {

namespace {
constexpr int kCakes = 10;

void setActive(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
Vec3 readVec(const Store& s, const char* x, const char* y, const char* z) {
    return {s.getFloat(x), s.getFloat(y), s.getFloat(z)};
}
void writeVec(Store& s, const char* x, const char* y, const char* z, Vec3 v) {
    s.setFloat(x, v.x);
    s.setFloat(y, v.y);
    s.setFloat(z, v.z);
}
}  // namespace

void PlayerData::start() {
    startRoutine(SavingIcon());
    Store& store = progressStore(*this);
    if (keys::isNoSaveMode(store.getString(keys::kMode))) {
        isUseinSave = true;
        return;
    }
    if (isUseinSave) return;
    objectiveManager = scene().findObjectOfType<ObjectiveManager>();
    collectMemeM = scene().findObjectOfType<CollectMemesManager>();
    interaction = scene().findObjectOfType<InteractionManager>();

    if (store.getInt(keys::kSavePlayerPos) >= 1) {
        // The controller would undo a teleport it did not make: switch it off around the move.
        if (player) {
            Component* controller = player->getComponent<CharacterController>();
            if (controller) controller->setEnabled(false);
            player->transform().setPosition(readVec(store, keys::kPlayerX, keys::kPlayerY, keys::kPlayerZ));
            if (controller) controller->setEnabled(true);
        }
        YorbSave();
        if (store.getInt(keys::kCardPuzzleSolve) >= 1) DoorCard();
        if (store.getInt(keys::kBasementOpen) >= 1) BasementPuzzle();
        if (isTrainTrackPos) GetTrainTrackPosPos();
        if (collectMemeM) collectMemeM->memeNumber = store.getInt(keys::kYorbNos);
        TrainTrackPosSaved();
        Log::info("SavePlayerPos" + std::to_string(store.getInt(keys::kSavePlayerPos)));
        if (store.getInt(keys::kExitDoorOpen) >= 1) ExitDoor();
        if (store.getInt(keys::kPutTrainPart) >= 1) TrainTackOnTrack();
        if (store.getInt(keys::kPutLiver) >= 1) PutliverInTrain();
        DestroyTakenYorbcakes();
        Modes();
        Log::info("PosStor");
    }
    if (store.getInt(keys::kSavePlayerScale) >= 1) PlayerScaleStored();
}

void PlayerData::update() {
    if (!interaction || !collectMemeM) return;
    if (interaction->TrainPart) isTrainTrackPos = true;
    Store& store = progressStore(*this);
    if (!isUseinSave && ClearOrNot) store.deleteAll();
    if (store.getInt(keys::kSaveYorbcake) >= 1) {
        SetYorbcakes();
        startRoutine(SavingIcon());
        store.setInt(keys::kSaveYorbcake, 0);
    }
}

void PlayerData::PlayerPostionStored() {
    if (player) writeVec(progressStore(*this), keys::kPlayerX, keys::kPlayerY, keys::kPlayerZ, player->transform().position());
}

void PlayerData::PlayerScaleStored() {
    if (player) writeVec(progressStore(*this), keys::kPlayerSX, keys::kPlayerSY, keys::kPlayerSZ, player->transform().localScale());
}

void PlayerData::DeleteAllSave() { progressStore(*this).deleteAll(); }

int PlayerData::cakeSlot(int k) const {
    const auto& slots = collectMemeM->YorbNoS;
    return static_cast<size_t>(k) < slots.size() ? slots[static_cast<size_t>(k)] : 0;
}

void PlayerData::YorbSave() {
    if (!collectMemeM) return;
    auto& slots = collectMemeM->YorbNoS;
    // A level with a short slot array still gets every saved cake back.
    if (slots.size() < kCakes + 1) slots.resize(kCakes + 1, 0);
    const Store& store = progressStore(*this);
    for (int k = 1; k <= kCakes; ++k) slots[static_cast<size_t>(k)] = store.getInt(keys::cakeKey(k));
}

void PlayerData::SetYorbcakes() {
    if (!collectMemeM) return;
    Store& store = progressStore(*this);
    for (int k = 1; k <= kCakes; ++k) store.setInt(keys::cakeKey(k), cakeSlot(k));
}

void PlayerData::TurnOnThisThings() {
    Store& store = progressStore(*this);
    store.setInt(keys::kYorbNos, store.getInt(keys::kYorbNoM));
    setActive(enemyPolice, true);
    setActive(enemyCollider, false);
    setActive(turnOfWalls, false);
}

// The box milestone: line 7 is announced and crossed, line 6 stays as it is.
void PlayerData::DoorCard() {
    TurnOnThisThings();
    for (const Ref<GameObject>* gate : {&compoundGate1, &compoundGate2})
        if (*gate)
            if (auto* g = (*gate)->getComponent<CompoundGate>()) g->needKey = false;
    setSpeed(1);
    if (interaction) {
        setActive(interaction->boxPart, false);
        interaction->isBoxCutSaw = true;
    }
    announceAndCross(7);
    GetPlayerLastSavedScale();
}

void PlayerData::BasementPuzzle() {
    TurnOnThisThings();
    setSpeed(6);
    for (const auto& o : tunofThisG) setActive(o, false);
    if (baseDoorAnim) baseDoorAnim->SetBool("IsDoorBOpen", true);
    setActive(glass, false);
    if (objectiveManager) {
        objectiveManager->TurnOnObjective("Need to find a Key of Basement", 1);
        objectiveManager->crossOff(2);
        objectiveManager->crossOff(1);
    }
}

void PlayerData::GetTrainTrackPosPos() {
    if (trainTrack) trainTrack->transform().setPosition(readVec(progressStore(*this), keys::kTtrackX, keys::kTtrackY, keys::kTtrackZ));
}

void PlayerData::TrainTrackPosSaved() {
    if (trainTrack) writeVec(progressStore(*this), keys::kTtrackX, keys::kTtrackY, keys::kTtrackZ, trainTrack->transform().position());
}

void PlayerData::ExitDoor() {
    TurnOnThisThings();
    setSpeed(6);
    if (interaction) setActive(interaction->trainPlatformGate, false);
    announceAndCross(7);
    scene().destroy(GateCard);
    if (interaction) interaction->isExitDoorOpen = true;
}

void PlayerData::TrainTackOnTrack() {
    TurnOnThisThings();
    if (interaction) setActive(interaction->TrainPartObj, true);
    setSpeed(6);
    setActive(trainTrack, false);
    if (interaction) {
        interaction->IsTrainTrackAdded = true;
        scene().destroy(interaction->TrainPartTrigger);
        scene().destroy(interaction->TrainPartObjInHand);
        interaction->isTrainPartPlaced = true;
    }
    announceAndCross(8);
}

void PlayerData::PutliverInTrain() {
    TurnOnThisThings();
    setSpeed(6);
    if (interaction) setActive(interaction->TrainliverObj, true);
    scene().destroy(mliver);
    if (interaction) {
        interaction->IsTrainliverAdded = true;
        scene().destroy(interaction->liverBoxTrigger);
        scene().destroy(interaction->TrainliverObjInHand);
        interaction->isTrainLiverPlaced = true;
    }
    announceAndCross(9);
}

// A cake key that was never set reads 0 and so removes the placeholder entry 0; a value outside the
// array removes nothing.
void PlayerData::DestroyTakenYorbcakes() {
    const Store& store = progressStore(*this);
    for (int k = 1; k <= kCakes; ++k) {
        const int index = store.getInt(keys::cakeKey(k));
        if (index >= 0 && static_cast<size_t>(index) < YorbCakeStored.size()) scene().destroy(YorbCakeStored[static_cast<size_t>(index)]);
    }
}

void PlayerData::Modes() {
    if (progressStore(*this).getString(keys::kMode) != "Easy") return;
    setActive(enemyPolice, true);
    for (size_t n = 0; n < 2 && n < enemyPolices.size(); ++n) setActive(enemyPolices[n], true);
}

void PlayerData::GetPlayerLastSavedScale() {
    if (player) player->transform().setLocalScale(readVec(progressStore(*this), keys::kPlayerSX, keys::kPlayerSY, keys::kPlayerSZ));
}

void PlayerData::setSpeed(float speed) {
    if (!player) return;
    if (auto* movement = player->getComponent<PlayerMovementMobile>()) movement->speed = speed;
}

void PlayerData::announceAndCross(int slot) {
    if (!objectiveManager) return;
    objectiveManager->announce(slot);
    objectiveManager->crossOff(slot);
}

Routine PlayerData::SavingIcon() {
    setActive(Saving, true);
    co_await seconds(5);
    setActive(Saving, false);
}

void PlayerData::describe(Describe<PlayerData>& d) {
    d.doc("restores the saved milestones at level start; saves checkpoints and cake slots");
    d.field("player", &PlayerData::player, "the player");
    d.field("YorbCakeStored", &PlayerData::YorbCakeStored, "cakes by number 1–10; entry 0 a placeholder");
    d.field("trainTrack", &PlayerData::trainTrack, "the loose railway part");
    d.field("GateCard", &PlayerData::GateCard, "the loose gate card");
    d.field("mliver", &PlayerData::mliver, "the loose lever");
    d.field("baseDoorAnim", &PlayerData::baseDoorAnim, "the basement door's Animator");
    d.field("glass", &PlayerData::glass, "the fire-box glass");
    d.field("tunofThisG", &PlayerData::tunofThisG, "switched off on restore of the basement milestone");
    d.field("compoundGate1", &PlayerData::compoundGate1, "a CompoundGate whose key lock the box restore lifts");
    d.field("compoundGate2", &PlayerData::compoundGate2, "a CompoundGate whose key lock the box restore lifts");
    d.field("enemyPolice", &PlayerData::enemyPolice, "police enemy released on restore");
    d.field("enemyPolices", &PlayerData::enemyPolices, "entries 0 and 1 released on restore in Easy");
    d.field("enemyCollider", &PlayerData::enemyCollider, "blocking collider switched off on restore");
    d.field("turnOfWalls", &PlayerData::turnOfWalls, "walls switched off on restore");
    d.field("Saving", &PlayerData::Saving, "the saving icon, inactive");
    d.field("ClearOrNot", &PlayerData::ClearOrNot, "wipe the whole store every frame (false)");
    d.field("isUseinSave", &PlayerData::isUseinSave, "no restore, no wipe (false; set in Medium and Hard)");
    d.field("isTrainTrackPos", &PlayerData::isTrainTrackPos, "restore the loose railway part's position (false)");
    d.field("interaction", &PlayerData::interaction, "the InteractionManager (looked up when the mode restores)");
    d.field("collectMemeM", &PlayerData::collectMemeM, "the CollectMemesManager (looked up when the mode restores)");
    d.check([](const PlayerData& p, ComponentCheck& report) {
        // Legal, and sometimes wanted on a test bench, but in a level for players it loses everything.
        if (p.ClearOrNot && !p.isUseinSave)
            report.warning("ClearOrNot", "ClearOrNot deletes the whole Progress store in every frame of this level (saved progress, the "
                                         "difficulty and the settings), unless the mode is Medium or Hard; leave it false in a level for players");
    });
    d.op("DeleteAllSave", &PlayerData::DeleteAllSave);
    d.op("PlayerPostionStored", &PlayerData::PlayerPostionStored);
    d.op("PlayerScaleStored", &PlayerData::PlayerScaleStored);
}

}  // namespace lt::game
