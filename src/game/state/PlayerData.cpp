#include "game/state/PlayerData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "game/player/PlayerMovementMobile.h"
#include "game/puzzles/CollectMemesManager.h"
#include "game/puzzles/CompoundGate.h"
#include "game/state/InteractionManager.h"
#include "game/state/ObjectiveManager.h"
#include "game/state/ProgressKeys.h"
#include "runtime/core/Log.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/scene/Mesh.h"
#include "runtime/store/Store.h"

namespace lt::game {

namespace {
constexpr int kCakes = 10;
/// Room around the level's geometry that a stored position may still use (a player on a roof's
/// edge, in a doorway at the map's rim), m.
constexpr float kLevelMargin = 3;
/// How far from the origin a stored position may lie in a level without solid geometry, m.
constexpr float kNoGeometryReach = 100000;
/// The player's scale per axis that a save may bring back: the shrink hole goes down to 0.1.
constexpr float kMinScale = 0.05f, kMaxScale = 10;

using Axes = std::array<const char*, 3>;
constexpr Axes kPlayerPos{keys::kPlayerX, keys::kPlayerY, keys::kPlayerZ};
constexpr Axes kPlayerScale{keys::kPlayerSX, keys::kPlayerSY, keys::kPlayerSZ};
constexpr Axes kTrackPos{keys::kTtrackX, keys::kTtrackY, keys::kTtrackZ};

void setActive(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
void writeVec(LevelProgress& p, const Axes& axes, Vec3 v) {
    for (int i = 0; i < 3; ++i) p.setFloat(axes[static_cast<size_t>(i)], v[i]);
}

/// The box around a collider's shape in its object's local space (the physics world may not have
/// built the shapes yet when a level starts).
bool localBounds(const ColliderShape& s, Vec3& lo, Vec3& hi) {
    Vec3 half;
    switch (s.kind) {
        case ColliderShape::Kind::Box: half = s.size * 0.5f; break;
        case ColliderShape::Kind::Sphere: half = Vec3(s.radius); break;
        case ColliderShape::Kind::Capsule:
            half = Vec3(s.radius);
            half[s.direction] = std::max(s.radius, s.height * 0.5f);
            break;
        case ColliderShape::Kind::Mesh:
            if (!s.mesh) return false;
            lo = s.mesh->boundsMin;
            hi = s.mesh->boundsMax;
            return true;
        default: return false;
    }
    lo = s.center - half;
    hi = s.center + half;
    return true;
}

std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", static_cast<double>(v));
    return text;
}

/// Reads three stored floats. Each must be present, finite and within [lo, hi] on its axis; when one
/// is not, nothing is used and one warning names every refused key, `what` it was and what happens
/// instead, so a save damaged on the device (or a checkpoint never stored) cannot strand the player.
bool readChecked(const LevelProgress& p, const Axes& axes, Vec3 lo, Vec3 hi, const char* what, const char* instead, Vec3& out) {
    std::string refused;
    for (int i = 0; i < 3; ++i) {
        const char* name = axes[static_cast<size_t>(i)];
        const float v = p.getFloat(name, std::numeric_limits<float>::quiet_NaN());
        std::string why;
        if (std::isnan(v) && !p.store().hasKey(p.key(name))) why = "missing";
        else if (!std::isfinite(v)) why = number(v);
        else if (v < lo[i] || v > hi[i]) why = number(v) + ", outside " + number(lo[i]) + " to " + number(hi[i]);
        if (why.empty()) {
            out[i] = v;
            continue;
        }
        refused += (refused.empty() ? "" : "; ") + ("\"" + p.key(name) + "\" " + (why == "missing" ? why : "= " + why));
    }
    if (refused.empty()) return true;
    Log::warning(std::string("the saved ") + what + " is not usable (" + refused + "): " + instead);
    return false;
}
}  // namespace

void PlayerData::start() {
    // The saving note shows when this start writes to the store (the restore and the scale save
    // below): "Saving…" over a fresh start, or over a mode that saves nothing, would not be true.
    // Looked up in every mode: a milestone's request to save the cake slots is answered in Medium and
    // Hard too, so that the store never keeps a half-answered request.
    objectiveManager = scene().findObjectOfType<ObjectiveManager>();
    collectMemeM = scene().findObjectOfType<CollectMemesManager>();
    interaction = scene().findObjectOfType<InteractionManager>();
    Store& store = progressStore(*this);
    if (keys::isNoSaveMode(store.getString(keys::kMode))) {
        isUseinSave = true;
        return;
    }
    if (isUseinSave) return;

    LevelProgress progress(*this);
    if (progress.getInt(keys::kSavePlayerPos) >= 1 || progress.getInt(keys::kSavePlayerScale) >= 1) startRoutine(SavingIcon());
    if (progress.getInt(keys::kSavePlayerPos) >= 1) {
        findLevelBounds();
        restorePlayerPosition();
        YorbSave();
        if (progress.getInt(keys::kCardPuzzleSolve) >= 1) DoorCard();
        if (progress.getInt(keys::kBasementOpen) >= 1) BasementPuzzle();
        if (isTrainTrackPos) GetTrainTrackPosPos();
        TrainTrackPosSaved();
        Log::info("SavePlayerPos" + std::to_string(progress.getInt(keys::kSavePlayerPos)));
        if (progress.getInt(keys::kExitDoorOpen) >= 1) ExitDoor();
        if (progress.getInt(keys::kPutTrainPart) >= 1) TrainTackOnTrack();
        if (progress.getInt(keys::kPutLiver) >= 1) PutliverInTrain();
        // The counter shows the cakes that the restore takes out of the level, counted once all of
        // the slots are back (the stored count may lag behind them or be stale).
        if (collectMemeM) collectMemeM->memeNumber = takenCakeCount();
        DestroyTakenYorbcakes();
        Modes();
        Log::info("PosStor");
    }
    if (progress.getInt(keys::kSavePlayerScale) >= 1) PlayerScaleStored();
}

void PlayerData::update() {
    if (!interaction || !collectMemeM) return;
    if (interaction->TrainPart) isTrainTrackPos = true;
    if (!isUseinSave && ClearOrNot) wipe();
    LevelProgress progress(*this);
    if (progress.getInt(keys::kSaveYorbcake) >= 1) {
        SetYorbcakes();
        startRoutine(SavingIcon());
        progress.setInt(keys::kSaveYorbcake, 0);
    }
}

// The controller would undo a teleport it did not make: switch it off around the move. A checkpoint
// that is missing, not finite or outside the level leaves the player at the level's spawn.
void PlayerData::restorePlayerPosition() {
    if (!player) return;
    Vec3 at;
    if (!readChecked(LevelProgress(*this), kPlayerPos, m_levelMin, m_levelMax, "checkpoint", "the player starts at the level's spawn", at))
        return;
    Component* controller = player->getComponent<CharacterController>();
    if (controller) controller->setEnabled(false);
    player->transform().setPosition(at);
    if (controller) controller->setEnabled(true);
}

void PlayerData::findLevelBounds() {
    bool any = false;
    for (const Collider* c : scene().findObjectsOfType<Collider>()) {
        // Solid static geometry only: zones, moving bodies and the player's own capsule say nothing
        // about where the level ends.
        if (c->isTrigger || c->attachedRigidbody() || dynamic_cast<const CharacterController*>(c) || !c->enabled()) continue;
        Vec3 lo, hi;
        if (!localBounds(c->shape(), lo, hi)) continue;
        const Transform& t = c->transform();
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p = t.transformPoint({corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z});
            m_levelMin = any ? glm::min(m_levelMin, p) : p;
            m_levelMax = any ? glm::max(m_levelMax, p) : p;
            any = true;
        }
    }
    if (any) {
        m_levelMin -= Vec3(kLevelMargin);
        m_levelMax += Vec3(kLevelMargin);
    } else {
        m_levelMin = Vec3(-kNoGeometryReach);
        m_levelMax = Vec3(kNoGeometryReach);
    }
}

void PlayerData::PlayerPostionStored() {
    LevelProgress progress(*this);
    if (player) writeVec(progress, kPlayerPos, player->transform().position());
}

void PlayerData::PlayerScaleStored() {
    LevelProgress progress(*this);
    if (player) writeVec(progress, kPlayerScale, player->transform().localScale());
}

void PlayerData::DeleteAllSave() { wipe(); }

// The town's wipe removes every key of the store, as it always has. Any other level puts only its
// own progress back, so that starting the Yard afresh leaves the town's save, the difficulty and the
// settings alone.
void PlayerData::wipe() {
    LevelProgress progress(*this);
    if (progress.plainKeys()) progress.store().deleteAll();
    else progress.reset();
}

void PlayerData::YorbSave() {
    if (!collectMemeM) return;
    auto& slots = collectMemeM->YorbNoS;
    // A level with a short slot array still gets every saved cake back.
    if (slots.size() < kCakes + 1) slots.resize(kCakes + 1, 0);
    const LevelProgress progress(*this);
    for (int k = 1; k <= kCakes; ++k) slots[static_cast<size_t>(k)] = progress.getInt(keys::cakeKey(k));
}

void PlayerData::SetYorbcakes() {
    if (!collectMemeM) return;
    LevelProgress(*this).writeCakeSlots(collectMemeM->YorbNoS);
}

void PlayerData::TurnOnThisThings() {
    LevelProgress progress(*this);
    progress.setInt(keys::kYorbNos, progress.getInt(keys::kYorbNoM));
    setActive(enemyPolice, true);
    setActive(enemyCollider, false);
    setActive(turnOfWalls, false);
}

// The box milestone announces and crosses its own line, 6 ("Cut the box open"). Crossing line 7
// ("Open the platform gate") instead, as the restore once did, told a player continuing the game
// that the platform gate was open while it was still shut, and left the box's line open.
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
    announceAndCross(6);
    GetPlayerLastSavedScale();
}

void PlayerData::BasementPuzzle() {
    TurnOnThisThings();
    setSpeed(6);
    for (const auto& o : tunofThisG) setActive(o, false);
    if (baseDoorAnim) baseDoorAnim->SetBool("IsDoorBOpen", true);
    setActive(glass, false);
    // Line 1 as opening the door writes it: the restore has opened the door, so "Need to find a Key
    // of Basement" over the continued game would not be true.
    if (objectiveManager) {
        objectiveManager->announce(1);
        objectiveManager->crossOff(2);
        objectiveManager->crossOff(1);
    }
}

void PlayerData::GetTrainTrackPosPos() {
    Vec3 at;
    if (trainTrack && readChecked(LevelProgress(*this), kTrackPos, m_levelMin, m_levelMax, "railway part's place", "it stays where the level puts it", at))
        trainTrack->transform().setPosition(at);
}

void PlayerData::TrainTrackPosSaved() {
    LevelProgress progress(*this);
    if (trainTrack) writeVec(progress, kTrackPos, trainTrack->transform().position());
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
    const LevelProgress progress(*this);
    for (int k = 1; k <= kCakes; ++k) {
        const int index = progress.getInt(keys::cakeKey(k));
        if (index >= 0 && static_cast<size_t>(index) < YorbCakeStored.size()) scene().destroy(YorbCakeStored[static_cast<size_t>(index)]);
    }
}

// The cakes (entries 1 and up of the cake list, each once) that DestroyTakenYorbcakes removes.
int PlayerData::takenCakeCount() const {
    const LevelProgress progress(*this);
    std::vector<bool> taken(YorbCakeStored.size(), false);
    int count = 0;
    for (int k = 1; k <= kCakes; ++k) {
        const int index = progress.getInt(keys::cakeKey(k));
        if (index < 1 || static_cast<size_t>(index) >= YorbCakeStored.size()) continue;
        const auto at = static_cast<size_t>(index);
        if (taken[at] || !YorbCakeStored[at]) continue;
        taken[at] = true;
        ++count;
    }
    return count;
}

void PlayerData::Modes() {
    if (progressStore(*this).getString(keys::kMode) != "Easy") return;
    setActive(enemyPolice, true);
    for (size_t n = 0; n < 2 && n < enemyPolices.size(); ++n) setActive(enemyPolices[n], true);
}

void PlayerData::GetPlayerLastSavedScale() {
    Vec3 scale;
    if (player && readChecked(LevelProgress(*this), kPlayerScale, Vec3(kMinScale), Vec3(kMaxScale), "player's scale",
                              "the player keeps the level's scale", scale))
        player->transform().setLocalScale(scale);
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
