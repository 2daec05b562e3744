/*
 * Keeps two separate records of the cakes: a total, which CollectMemes raises directly, and slots
 * filled through recordCake. The total alone drives the label, the objective and the hand-in zone;
 * the slots are not consulted for any of these.
 */
#include "game/puzzles/CollectMemesManager.h"

#include "game/state/GameManager.h"
#include "game/state/ObjectiveManager.h"
#include "runtime/physics/Collider.h"
#include "runtime/ui/Graphic.h"

namespace lt::game {

namespace {
constexpr int kCakes = 10;
}

void CollectMemesManager::start() {
    objectiveManager = scene().findObjectOfType<ObjectiveManager>();
    gameManager = scene().findObjectOfType<GameManager>();
}

void CollectMemesManager::update() {
    if (Text* t = memeNumberText.get()) t->text = std::to_string(memeNumber);
    // Holds in each frame from the tenth cake on, so ObjectiveCompleted is called repeatedly with
    // the same number.
    if (memeNumber > 9 && objectiveManager) objectiveManager->ObjectiveCompleted(1);
}

void CollectMemesManager::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    // Checked only on entry: a player who takes the tenth cake while inside must leave and come in
    // again.
    if (memeNumber < kCakes) {
        if (GameObject* line = WarningText.get()) {
            line->setActive(true);
            if (Text* t = line->getComponent<Text>()) t->text = warText;
        }
    } else if (GameManager* gm = gameManager.get()) {
        gm->isYorbcakesColl = true;
    }
}

void CollectMemesManager::onTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    GameObject* line = WarningText.get();
    if (!line) return;
    // Only our own warning: another zone's message on the shared line stays.
    Text* t = line->getComponent<Text>();
    if (t && t->text == warText) line->setActive(false);
}

void CollectMemesManager::recordCake(int number) {
    // Zero passes and stores 0 in slot 0. A negative number must stop here, as the cast below
    // would turn it into a huge index.
    if (number < 0 || number > kCakes) return;
    // Eleven entries let cake 10 use its own number as index; growing keeps the slots already
    // filled and sets new ones to 0.
    if (YorbNoS.size() < kCakes + 1) YorbNoS.resize(kCakes + 1, 0);
    // Storing the number itself makes a repeated call harmless: recording cake 3 twice still
    // leaves 3 in slot 3.
    YorbNoS[static_cast<size_t>(number)] = number;
}

void CollectMemesManager::describe(Describe<CollectMemesManager>& d) {
    d.doc("the cake counter, the per-cake slots and the hand-in zone (on its trigger)");
    d.field("memeNumber", &CollectMemesManager::memeNumber, "cakes collected (0)");
    d.field("memeNumberText", &CollectMemesManager::memeNumberText, "the on-screen counter (null)");
    d.field("YorbNoS", &CollectMemesManager::YorbNoS, "per-cake slots, at least 11 entries");
    d.field("WarningText", &CollectMemesManager::WarningText, "the warning line, an object with a Text (null)");
    d.field("warText", &CollectMemesManager::warText, "the warning shown at the hand-in zone (\"Collect all memes and Come Back\")");
}

}  // namespace lt::game
