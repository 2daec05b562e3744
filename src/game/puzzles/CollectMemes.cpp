/*
 * Polls one of two collection paths each frame, chosen by triggerType. Both switch the wired
 * objects, set isDestroy and start wait, which fills the cake's slot and destroys the object a
 * moment later. Only the ray path checks the size, raises the manager's count, plays the sound and
 * may announce the objective. The count therefore rises at once, while the slot follows after the
 * delay.
 */
#include "game/puzzles/CollectMemes.h"

#include <algorithm>

#include "game/interaction/CollectButton.h"
#include "game/interaction/PlaySound.h"
#include "game/interaction/RaycastObject.h"
#include "game/player/CheckButtonPress.h"
#include "game/puzzles/CollectMemesManager.h"
#include "game/state/ObjectiveManager.h"
#include "runtime/physics/Collider.h"
#include "runtime/ui/Graphic.h"

namespace lt::game {

void CollectMemes::start() {
    collectMemeManager = scene().findObjectOfType<CollectMemesManager>();
    collectBtn = scene().findObjectOfType<CollectButton>();
    ray = scene().findObjectOfType<RaycastObject>();
    objectiveManager = scene().findObjectOfType<ObjectiveManager>();
}

void CollectMemes::update() {
    if (triggerType == TriggerType::rayCast) CheckRayTrigger();
    else if (triggerType == TriggerType::triggerEnter) CheckBoxTrigger();
}

// Only sets a flag; the switching happens in update, and only in triggerEnter mode.
void CollectMemes::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("Player")) isPlayerEntered = true;
}

void CollectMemes::CheckRayTrigger() {
    // Compares object identity, so a ray resting on a child of this object does not count.
    if (!ray || ray->current() != &gameObject()) return;
    if (!collectBtn || !collectBtn->isCollectBtnPressed || isDestroy) return;
    // A mirrored object has a negative scale, which without abs would pass for tiny. The largest
    // side decides: sides 0.2, 0.5 and 0.3 with minSize 0.4 pass, since 0.5 is not below 0.4.
    const Vec3 size = glm::abs(transform().lossyScale());
    if (std::max({size.x, size.y, size.z}) < minSize) {
        // The flag keeps a held button from starting another fade routine each frame.
        if (WarningText && !m_saidTooSmall) {
            WarningText->setActive(true);
            if (auto* t = WarningText->getComponent<Text>()) t->text = tooSmallText;
            m_saidTooSmall = true;
            startRoutine(hideTooSmall());
        }
        // Leaves isDestroy false, so the same cake can still be taken once it has grown.
        return;
    }
    // The guard stops the count at ten: 9 becomes 10, and 10 stays 10.
    if (collectMemeManager && collectMemeManager->memeNumber <= 9) ++collectMemeManager->memeNumber;
    TurnOnObj();
    // Runs after TurnOnObj, so an object in both lists ends up hidden.
    TurnOffObj();
    if (PlaySound* s = playSound.get()) s->playAudio = true;
    if (isObjectiveOn && objectiveManager) objectiveManager->TurnOnObjective("Collect 10 Yhorbcakes", 0);
    // The object lives on for 0.2 s, perhaps with the button still held; this flag keeps those
    // frames from counting it again.
    isDestroy = true;
    startRoutine(wait());
}

// isPlayerEntered is not cleared here, so isDestroy alone makes the zone fire once.
void CollectMemes::CheckBoxTrigger() {
    if (!isPlayerEntered || isDestroy) return;
    TurnOnObj();
    TurnOffObj();
    isDestroy = true;
    startRoutine(wait());
}

void CollectMemes::TurnOnObj() {
    for (auto& o : turnOnObj)
        if (GameObject* g = o.get()) g->setActive(true);
}

void CollectMemes::TurnOffObj() {
    for (auto& o : turnOffObj)
        if (GameObject* g = o.get()) g->setActive(false);
}

// Hides the line after 3 s, while it still says this cake's words.
Routine CollectMemes::hideTooSmall() {
    co_await seconds(3);
    // Cleared before the early exits, so the message can be shown again even when other words have
    // taken over the line.
    m_saidTooSmall = false;
    if (!WarningText) co_return;
    auto* t = WarningText->getComponent<Text>();
    if (t && t->text != tooSmallText) co_return;
    WarningText->setActive(false);
    if (t) t->text.clear();
}

Routine CollectMemes::wait() {
    co_await seconds(0.2f);
    // A zone with YorbNo 0 writes 0 into slot 0 and leaves the cake slots 1 to 10 alone.
    if (CollectMemesManager* m = collectMemeManager.get()) m->recordCake(YorbNo);
    scene().destroy(gameObject());
}

void CollectMemes::describe(Describe<CollectMemes>& d) {
    d.doc("a Yorbcake taken with the view ray and the collect button (rayCast), or a one-shot zone that switches objects (triggerEnter)");
    d.field("triggerType", &CollectMemes::triggerType, "triggerEnter: acts on the player's entry; rayCast: collected in view (triggerEnter)");
    d.field("isPlayerTrigger", &CollectMemes::isPlayerTrigger, "not used (false)");
    d.field("checkbtn", &CollectMemes::checkbtn, "not used (null)");
    d.field("turnOnObj", &CollectMemes::turnOnObj, "objects shown on collection, in order");
    d.field("turnOffObj", &CollectMemes::turnOffObj, "objects hidden on collection, in order");
    d.field("isDestroy", &CollectMemes::isDestroy, "collection has started (false)");
    d.field("isObjectCollected", &CollectMemes::isObjectCollected, "not used (false)");
    d.field("isPlayerEntered", &CollectMemes::isPlayerEntered, "the player has entered the trigger (false)");
    d.field("playSound", &CollectMemes::playSound, "positional sound played on collection (null)");
    d.field("isObjectiveOn", &CollectMemes::isObjectiveOn, "collecting this one announces \"Collect 10 Yhorbcakes\" (false)");
    d.field("YorbName", &CollectMemes::YorbName, "not used (\"\")");
    d.field("minSize", &CollectMemes::minSize, "metres: smaller on its largest side, the cake cannot be taken (0: any size)");
    d.field("tooSmallText", &CollectMemes::tooSmallText, "said on WarningText when it is too small to take");
    d.field("WarningText", &CollectMemes::WarningText, "the line that says it is too small (object with a Text; null: nothing said)");
    d.field("YorbNo", &CollectMemes::YorbNo, "the cake's number 1-10, its slot in the manager's YorbNoS; 0 for a one-shot zone (0)");
}

}  // namespace lt::game
