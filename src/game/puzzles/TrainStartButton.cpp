/*
 * Each frame asks pressedOn() whether this button was pressed, then tests the train's needs in a
 * fixed order and shows the first one unmet. The flags it reads are written by
 * InteractionManager's PutTrainPart and PutLiver.
 */
#include "game/puzzles/TrainStartButton.h"

#include "game/puzzles/CollectMemesManager.h"
#include "game/puzzles/Devices.h"
#include "game/state/InteractionManager.h"
#include "game/state/ObjectiveManager.h"

namespace lt::game {

namespace {
// The train needs all ten cakes collected (not necessarily handed in).
constexpr int kCakesNeeded = 10;
}  // namespace

void TrainStartButton::start() {
    ray = scene().findObjectOfType<RaycastObject>();
    collectBtn = scene().findObjectOfType<CollectButton>();
    interactionManager = scene().findObjectOfType<InteractionManager>();
    collectMemesManager = scene().findObjectOfType<CollectMemesManager>();
    objectiveManager = scene().findObjectOfType<ObjectiveManager>();
}

void TrainStartButton::update() {
    if (!pressedOn(ray, collectBtn, gameObject()) || !interactionManager) return;
    // The order decides the message: with both track and lever missing, only the track is named.
    if (!interactionManager->IsTrainTrackAdded) {
        show("Fix RailwayTrack first");
    } else if (!interactionManager->IsTrainliverAdded) {
        show("Add missing liver");
        // Slot 9 is the one InteractionManager::PutLiver crosses off.
        if (objectiveManager) objectiveManager->announce(9);
    } else if (collectMemesManager && collectMemesManager->memeNumber < kCakesNeeded) {
        // Reached with 9 cakes or fewer; 10 shows nothing, and so does a scene without a
        // CollectMemesManager.
        show("Find all yorbcakes");
    }
}

void TrainStartButton::show(const char* message) {
    showLine(warningText.get(), message);
    startRoutine(Wait());
}

Routine TrainStartButton::Wait() {
    co_await seconds(3);
    hideLine(warningText.get());
}

void TrainStartButton::describe(Describe<TrainStartButton>& d) {
    d.doc("the train's start button: names what still keeps the train from leaving");
    d.field("warningText", &TrainStartButton::warningText, "this button's warning line (object with a Text)");
}

}  // namespace lt::game
