#include "game/bicycle/Riding.h"

#include "game/bicycle/Bicycle.h"
#include "runtime/core/Log.h"
#include "runtime/input/Input.h"
#include "runtime/core/Layers.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Physics.h"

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

// The getting-off point rides beside the bicycle, so a bicycle stopped against a wall would put the
// player down inside the wall, stuck. Then the player gets off on the other side (the point mirrored
// across the bicycle), or behind it; when every side is blocked, at the point as before. Behind lies
// 2.5 m back, clear of the template's zone (1.5 m to either end) by more than the player's radius, as
// the getting-off point is clear of its sides: getting off never gives the permission back at once.
Vec3 InputManager::offSpot() const {
    const Vec3 spot = cycleNearOut->transform().position();
    Physics* physics = service<Physics>();
    if (!physics || !cycle) return spot;
    const LayerMask solid{~LayerMask::of(Layers::nameToLayer("PlayerBody")).bits};
    const auto clear = [&](Vec3 p) {
        return !physics->checkSphere(p, 0.35f, solid, QueryTriggers::Ignore) &&
               !physics->checkSphere(p + Vec3(0, 0.6f, 0), 0.35f, solid, QueryTriggers::Ignore);
    };
    if (clear(spot)) return spot;
    const Transform& bike = cycle->transform();
    const Vec3 right = bike.right();
    const Vec3 mirrored = spot - 2.0f * glm::dot(spot - bike.position(), right) * right;
    if (clear(mirrored)) return mirrored;
    const Vec3 behind = Vec3(bike.position().x, spot.y, bike.position().z) - bike.forward() * 2.5f;
    return clear(behind) ? behind : spot;
}

void InputManager::getOff() {
    isPlayerEntered = false;
    showAll(disableObj, false);
    showAll(enableObj, true);
    if (player && cycleNearOut) {
        Transform& p = player->transform();
        p.setPosition(offSpot());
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

void GetBicycle::onTriggerExit(Collider& other) {
    if (inputManager && other.gameObject().compareTag("Player")) inputManager->isPlayerEntered = false;
}

void GetBicycle::describe(Describe<GetBicycle>& d) {
    d.doc("the zone around the bicycle: the player in it may get on, and loses the permission on leaving it");
}

void RideButton::start() { inputManager = scene().findObjectOfType<InputManager>(); }

// Getting on hides the walking player at once and says "riding" half a second later: the hidden
// player counts as riding meanwhile, so the button does not blink.
void RideButton::update() {
    if (!button) return;
    const InputManager* m = inputManager.get();
    const bool riding = m && (m->playerOnBike || (m->player && !m->player->activeSelf()));
    const bool usable = m && (m->isPlayerEntered || riding);
    if (button->activeSelf() != usable) button->setActive(usable);
}

void RideButton::describe(Describe<RideButton>& d) {
    d.doc("shows the Ride button only in the bicycle's zone and while riding");
    d.field("button", &RideButton::button, "the Ride button");
}

}  // namespace lt::game
