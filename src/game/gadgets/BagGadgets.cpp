#include "game/gadgets/BagGadgets.h"

#include <algorithm>
#include <cmath>

#include "game/gadgets/Inventory.h"
#include "game/gadgets/Portal.h"
#include "game/gadgets/ShrinkLight.h"
#include "game/interaction/AllAudioManager.h"
#include "game/interaction/RaycastObject.h"
#include "game/player/UIShootHandler.h"
#include "runtime/core/Layers.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/Physics.h"

namespace lt::game {

namespace {
// Gadget numbers of the inventory.
constexpr int kGrowLight = 0, kShrinkLight = 1, kPortalDoor = 2, kHeightScaler = 3;

GameObject* collected(const Inventory& inv, const char* tag) {
    for (const auto& item : inv.items)
        if (item && item->compareTag(tag)) return item.get();
    return nullptr;
}
}  // namespace

void BagGadgets::start() {
    inventory = scene().findObjectOfType<Inventory>();
    useButton = scene().findObjectOfType<UIShootHandler>();
    ray = scene().findObjectOfType<RaycastObject>();
    allAudioManager = scene().findObjectOfType<AllAudioManager>();
}

void BagGadgets::update() {
    if (!inventory) return;
    const int gadget = inventory->gadgetNo;
    const bool held = useButton && useButton->isPressed;
    const bool pressed = held && !m_wasHeld;
    m_wasHeld = held;
    lights(gadget, held);
    if (pressed && gadget == kPortalDoor && collected(*inventory, "AnywhereDoor") && portalDoor) portalDoor->Place();
    if (pressed && gadget == kHeightScaler && collected(*inventory, "HeightScalar") && player) {
        isTall = player->transform().localScale().y < 1.0f + 0.05f * (tallScale - 1.0f);
        m_sizing = true;
    }
    if (m_sizing) heightStep();
}

void BagGadgets::lights(int gadget, bool held) {
    GameObject* light = gadget == kShrinkLight ? collected(*inventory, "SmallLight")
                      : gadget == kGrowLight   ? collected(*inventory, "BigLight")
                                               : nullptr;
    const bool on = held && light;
    if (on != m_lightOn) {  // only on a change: a shrink light carried in the hand drives the same sound
        m_lightOn = on;
        if (beam) beam->setActive(on);
        if (allAudioManager) allAudioManager->ScaleGameObjAudio(player.get(), on);
    }
    GameObject* seen = ray ? ray->current() : nullptr;
    if (!on || !seen || !seen->compareTag("Scalable")) return;
    if (gadget == kShrinkLight) {
        const auto* settings = light->getComponent<SmallLight>();
        shrinkStep(*seen, settings ? settings->maxScale : Vec3(0.2f), settings ? settings->time : 0.1f);
    } else {
        const auto* settings = light->getComponent<BigLight>();
        growStep(*seen, settings ? settings->time : growTime);
    }
}

// Runs from a press of the height scaler until the goal is reached, so that it leaves alone a size
// that something else gives the player (a hole zone, a restored checkpoint). The capsule grows about
// its middle, so the body is raised by as much as its feet would sink.
void BagGadgets::heightStep() {
    if (!player) return;
    Transform& t = player->transform();
    const float now = t.localScale().y;
    const float goal = isTall ? tallScale : 1.0f;
    float next = now + std::clamp(heightTime, 0.0f, 1.0f) * (goal - now);
    if (std::abs(goal - next) < 0.005f) next = goal;
    m_sizing = next != goal;
    if (next > now && !roomOverhead(next)) {
        m_sizing = false;  // as tall as the place allows
        return;
    }
    const auto* capsule = player->getComponent<CharacterController>();
    const float feet = capsule ? capsule->height * 0.5f - capsule->center.y : 1.0f;
    t.setPosition(t.position() + Vec3(0, (next - now) * feet, 0));
    t.setLocalScale(Vec3(next));
}

// Room for a body of `scale`: nothing solid between its feet and the head it would have (a ceiling,
// a roof).
bool BagGadgets::roomOverhead(float scale) const {
    Physics* physics = service<Physics>();
    const auto* capsule = player->getComponent<CharacterController>();
    if (!physics || !capsule) return true;
    const Transform& t = player->transform();
    const Vec3 feet = t.position() + Vec3(0, (capsule->center.y - capsule->height * 0.5f) * t.localScale().y, 0);
    const float height = capsule->height * scale;
    const LayerMask solid{~(LayerMask::of(Layers::nameToLayer("PlayerBody")).bits | LayerMask::of(Layers::nameToLayer("Trigger")).bits)};
    RaycastHit hit;
    return !physics->raycast(feet + Vec3(0, 0.2f, 0), Vec3(0, 1, 0), height, solid, hit, QueryTriggers::Ignore);
}

void BagGadgets::describe(Describe<BagGadgets>& d) {
    d.doc("the Bag's gadgets at work through the use button: the lights while it is held, the portal door and the height scaler on a press");
    d.field("beam", &BagGadgets::beam, "shown from the player's view while a light is in use (null)");
    d.field("player", &BagGadgets::player, "the player, whom the height scaler makes tall");
    d.field("portalDoor", &BagGadgets::portalDoor, "the placer of the portal doors (AnyWhereDoor)");
    d.field("tallScale", &BagGadgets::tallScale, "the player's scale while the height scaler is on (2.2)");
    d.field("heightTime", &BagGadgets::heightTime, "share of the way to the height goal covered per frame, 0..1 (0.08)");
    d.field("growTime", &BagGadgets::growTime, "the grow light's share per frame when the collected light has none (0.1)");
    d.field("isTall", &BagGadgets::isTall, "the height scaler is on (false)");
}

}  // namespace lt::game
