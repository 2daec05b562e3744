/*
 * Turns the player's entering and leaving of a zone into state on the scene's InteractionManager.
 * The zone's enum value picks a row of kKinds, which names the near flag to raise, the checkpoint
 * writes to make and the flags that silence the hint. InteractionManager later tests several of
 * these near flags before it runs a step or a placement.
 */
#include "game/state/CheckPlayerTrigger.h"

#include <iterator>

#include "game/state/InteractionManager.h"
#include "game/state/ObjectiveManager.h"
#include "game/state/PlayerData.h"
#include "runtime/physics/Collider.h"
#include "runtime/ui/Graphic.h"

namespace lt::game {

namespace {
using Flag = bool InteractionManager::*;

/// What each kind of zone does: its near flag, its checkpoint writes, and the flags (the item carried
/// or the step done) that keep its hint from showing. An Axe zone has none of them.
struct ZoneKind {
    Flag nearFlag;
    bool storesPosition;
    bool storesScale;
    // onTriggerEnter reads this without a null test, so it may be null only in a row whose
    // nearFlag is null too.
    Flag item;
    // May be null: then only the carried item silences the hint.
    Flag done;
};
using IM = InteractionManager;
// Rows are found by position, so their order must follow the values of Boollean; the names in the
// row comments are not checked.
constexpr ZoneKind kKinds[] = {
    /* Bmt */ {&IM::isBmt, false, false, &IM::bmtKey, &IM::isBmtDoorOpen},
    /* FireBox */ {&IM::isFireBox, true, false, &IM::axe, &IM::isGlassBroken},
    /* Liver */ {&IM::isLiver, false, false, &IM::liver, &IM::isTrainLiverPlaced},
    /* Saw */ {&IM::isSaw, true, true, &IM::Saw, &IM::isBoxCutSaw},
    /* TrainPart */ {&IM::isTrainPart, false, false, &IM::TrainPart, &IM::isTrainPartPlaced},
    /* TicketCard */ {&IM::isGateCard, true, true, &IM::GateCard, &IM::isExitDoorOpen},
    /* SwitchLiver */ {&IM::isSwitchLiver, false, false, &IM::switchLiver, nullptr},
    /* keyofElectricityDoor */ {&IM::isKeyofElectricityDoor, false, false, &IM::keyofElectricityDoor, nullptr},
    /* Plug */ {&IM::isPlug, false, false, &IM::plug, nullptr},
    /* TrainEngineLiver */ {&IM::isTrainEngineLiver, true, false, &IM::TrainEngineLiver, nullptr},
    /* Axe */ {nullptr, false, false, nullptr, nullptr},
};

const ZoneKind* kindOf(Boollean b) {
    const auto i = static_cast<size_t>(b);
    // A negative value becomes a huge size_t, so this one test covers both ends: 10 gives the last
    // row, 11 or -1 gives null.
    return i < std::size(kKinds) ? &kKinds[i] : nullptr;
}

void setWarning(InteractionManager& im, const std::string& s, bool show) {
    GameObject* line = im.warningText.get();
    if (!line) return;
    if (auto* t = line->getComponent<Text>()) t->text = s;
    line->setActive(show);
}
}  // namespace

void CheckPlayerTrigger::start() {
    intMang = scene().findObjectOfType<InteractionManager>();
    objectiveManager = scene().findObjectOfType<ObjectiveManager>();
    playerData = scene().findObjectOfType<PlayerData>();
}

void CheckPlayerTrigger::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    const ZoneKind* kind = kindOf(boollean);
    // An Axe zone stops here, before any checkpoint write or hint.
    if (!kind || !kind->nearFlag || !intMang) return;
    if (playerData) {
        if (kind->storesPosition) playerData->PlayerPostionStored();
        if (kind->storesScale) playerData->PlayerScaleStored();
    }
    InteractionManager& im = *intMang;
    // Raised even when the hint is suppressed, because the steps need the item and the near flag
    // together.
    im.*kind->nearFlag = true;
    // Example: at the Saw zone with the box cut and no saw in hand, the done flag alone keeps the
    // hint away.
    const bool suppressed = im.*kind->item || (kind->done && im.*kind->done);
    if (!suppressed) WarningText();
}

void CheckPlayerTrigger::onTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag("Player") || !intMang) return;
    // The line is shared, so leaving blanks it whoever wrote the text, even if this zone showed no
    // hint.
    setWarning(*intMang, "", false);
    if (const ZoneKind* kind = kindOf(boollean); kind && kind->nearFlag) intMang.get()->*kind->nearFlag = false;
}

void CheckPlayerTrigger::WarningText() {
    if (objectiveManager) objectiveManager->TurnOnObjective(Mstring, textIndex);
    if (intMang) setWarning(*intMang, Mstring, true);
}

void CheckPlayerTrigger::describe(Describe<CheckPlayerTrigger>& d) {
    d.doc("a story zone about a puzzle target: near flag, hint, checkpoint");
    d.field("boollean", &CheckPlayerTrigger::boollean, "the zone's target (Bmt)");
    d.field("Mstring", &CheckPlayerTrigger::Mstring, "the hint text");
    d.field("textIndex", &CheckPlayerTrigger::textIndex, "objective slot of the hint (0)");
}

}  // namespace lt::game
