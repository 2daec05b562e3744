#include "game/bicycle/Riding.h"

#include "game/bicycle/Bicycle.h"
#include "runtime/core/Log.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider.h"

namespace lt::game {

Quat blendRotation(Quat from, Quat to, float t) {
    if (glm::dot(from, to) < 0) to = -to;
    return glm::normalize(from * (1 - t) + to * t);
}

namespace {
void showAll(const std::vector<Ref<GameObject>>& objects, bool show) {
    for (const auto& o : objects)
        if (o) o->setActive(show);
}
void switchDrive(const Ref<GameObject>& cycle, bool on) {
    if (!cycle) return;
    if (auto* drive = cycle->getComponent<Bicycle>()) drive->setEnabled(on);
}
}  // namespace

// While E stays held through the half second of getting on or off, the steps repeat every frame, each
// starting one more routine: a long hold gets the player on and then straight off again.
void InputManager::update() {
    targetRot = eulerToQuat({-10, -30, 0});
    const Input* input = service<Input>();
    const bool e = input && input->getKey("E");
    if (isPlayerEntered && e && !playerOnBike)
        getOn();
    else if (e && playerOnBike)
        getOff();
}

void InputManager::getOn() {
    if (player) player->setActive(false);
    switchDrive(cycle, true);
    showAll(disableObj, true);
    showAll(enableObj, false);
    startRoutine(WaitForSecondPlayerOnBike());
}

void InputManager::getOff() {
    isPlayerEntered = false;
    showAll(disableObj, false);
    showAll(enableObj, true);
    if (player && cycleNearOut) {
        Transform& p = player->transform();
        p.setPosition(cycleNearOut->transform().position());
        p.setLocalRotation(blendRotation(p.localRotation(), cycleNearOut->transform().localRotation(), speed));
    }
    switchDrive(cycle, false);
    if (player) player->setActive(true);
    startRoutine(WaitForSecondPlayerOffBike());
}

// A single blend step of `speed`, not a gradual turn.
Routine InputManager::WaitForSecondPlayerOnBike() {
    co_await seconds(0.5f);
    if (cycle) {
        Transform& t = cycle->transform();
        t.setLocalRotation(blendRotation(t.localRotation(), targetRot, speed));
    }
    playerOnBike = true;
}

Routine InputManager::WaitForSecondPlayerOffBike() {
    co_await seconds(0.5f);
    playerOnBike = false;
}

void InputManager::describe(Describe<InputManager>& d) {
    d.doc("getting on and off the bicycle with the key E held, once the player has entered the bicycle's zone");
    d.field("isPlayerEntered", &InputManager::isPlayerEntered, "the player may get on (false)");
    d.field("playerOnBike", &InputManager::playerOnBike, "riding (false)");
    d.field("cycle", &InputManager::cycle, "the bicycle object carrying the Bicycle drive");
    d.field("disableObj", &InputManager::disableObj, "objects shown while riding, hidden while walking");
    d.field("enableObj", &InputManager::enableObj, "objects shown while walking, hidden while riding");
    d.field("cycleNearOut", &InputManager::cycleNearOut, "the getting-off point");
    d.field("player", &InputManager::player, "the walking player object");
    d.field("speed", &InputManager::speed, "blend factor of the rotation steps at getting on and off (0.1)");
}

void GetBicycle::start() { inputManager = scene().findObjectOfType<InputManager>(); }

// Leaving changes nothing; any other collider entering takes the permission away.
void GetBicycle::onTriggerEnter(Collider& other) {
    if (!inputManager) return;
    if (other.gameObject().compareTag("Player")) {
        inputManager->isPlayerEntered = true;
        Log::info("Player Entered");
    } else {
        inputManager->isPlayerEntered = false;
    }
}

void GetBicycle::describe(Describe<GetBicycle>& d) { d.doc("the zone around the bicycle: the player entering it may get on"); }

}  // namespace lt::game
