/*
 * Changes scales a step per frame for as long as a condition holds: a carried light with the
 * collect button down, or the player standing in a zone. The lights take their target from the
 * view ray and hand it to a step function, which works through Resizable so that scale and body
 * mass change together. The zones write the scale directly and leave mass alone. The obstacle
 * watches the same ray and button, but only to show a warning.
 */
#include "game/gadgets/ShrinkLight.h"

#include <algorithm>

#include "game/interaction/AllAudioManager.h"
#include "game/interaction/CollectButton.h"
#include "game/interaction/RaycastObject.h"
#include "game/state/InteractionManager.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/ui/Graphic.h"

namespace lt::game {

// From 1 toward 0.2 with t = 0.1 the scale goes to 0.92, then 0.848. The clamp prevents overshoot:
// an unclamped t of 1.5 would give -0.2, a mirrored object, whereas 1 lands on the goal at once.
Vec3 approachScale(Vec3 s, Vec3 goal, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return s + t * (goal - s);
}

namespace {
bool isPlayer(const Collider& c) { return c.gameObject().compareTag("Player"); }
bool held(const Ref<CollectButton>& b) { return b && b->isCollectBtnPressed; }
// The absolute value keeps a mirrored object, with a negative scale on an axis, from getting a
// negative volume and mass.
float volume(Vec3 s) { return std::abs(s.x * s.y * s.z); }
}  // namespace

// Zero marks a value as not yet known, so repeated calls keep what was remembered or set by the
// level. Mass is looked for again until a body exists: an object that gets its body from
// shrinkStep has that body's mass taken as its full mass on the next call.
void Resizable::remember() {
    if (fullScale == Vec3(0)) fullScale = transform().localScale();
    if (fullMass <= 0)
        if (auto* body = gameObject().getComponent<Rigidbody>()) fullMass = body->mass;
}

void Resizable::setScale(Vec3 s) {
    // Must come before the scale is written, or the new scale would be remembered as the full one.
    remember();
    transform().setLocalScale(s);
    auto* body = gameObject().getComponent<Rigidbody>();
    const float full = volume(fullScale);
    // A full scale of 1 and mass of 50 shrunk to 0.2 per axis leaves 0.008 of the volume and a
    // mass of 0.4. The floor of 0.01 keeps the mass above zero, and a full volume of 0 is skipped
    // to avoid dividing by it.
    if (body && fullMass > 0 && full > 0) body->mass = std::max(0.01f, fullMass * volume(s) / full);
}

Resizable& Resizable::of(GameObject& o) {
    Resizable* r = o.getComponent<Resizable>();
    if (!r) r = &o.addComponent<Resizable>();
    // Also called for a component that was already there, since the level may have left its fields
    // at zero.
    r->remember();
    return *r;
}

void Resizable::describe(Describe<Resizable>& d) {
    d.doc("an object the shrink and grow lights resize: its mass follows its volume, and the grow light brings it back to its full size");
    d.field("fullScale", &Resizable::fullScale, "full local scale ([0, 0, 0]: its scale when first resized)");
    d.field("fullMass", &Resizable::fullMass, "its body's mass at full size (0: its mass when first resized)");
}

void shrinkStep(GameObject& o, Vec3 goal, float t) {
    Resizable& size = Resizable::of(o);
    const Vec3 now = o.transform().localScale();
    // The minimum is taken per axis: with goal 0.2 and t = 0.1, an axis at 1 goes to 0.92, but one
    // at 0.1 would grow to 0.11 and is held at 0.1.
    size.setScale(glm::min(now, approachScale(now, goal, t)));
    // A shrunk object becomes loose so that it can fall and be carried; one body at most.
    if (auto* body = o.getComponent<Rigidbody>())
        body->isKinematic = false;
    else
        o.addComponent<Rigidbody>();
}

void growStep(GameObject& o, float t) {
    Resizable& size = Resizable::of(o);
    const Vec3 now = o.transform().localScale();
    // The mirror of shrinkStep: an axis at 1.2 with a full scale of 1 would drop to 1.18, and the
    // maximum holds it at 1.2.
    size.setScale(glm::max(now, approachScale(now, size.fullScale, t)));
}

void SmallLight::start() {
    ray = scene().findObjectOfType<RaycastObject>();
    inv = scene().findObjectOfType<InteractionManager>();
    collectButton = scene().findObjectOfType<CollectButton>();
    allAudioManager = scene().findObjectOfType<AllAudioManager>();
}

// Once the light is dropped the first block stops running, so the beam and the sound keep the state
// of the last frame in which the light was carried.
void SmallLight::update() {
    const bool carried = inv && inv->smallLight;
    const bool pressed = held(collectButton);
    if (carried) {
        // The button state is passed on in each carried frame, released or not, so letting go
        // hides the beam again. The beam does not depend on having a target in view.
        if (BeamObj) BeamObj->setActive(pressed);
        if (allAudioManager) allAudioManager->ScaleGameObjAudio(&gameObject(), pressed);
    }
    GameObject* seen = ray ? ray->current() : nullptr;
    if (!seen || !seen->compareTag("Scalable") || !carried || !pressed) return;
    shrinkStep(*seen, maxScale, time);
}

void SmallLight::describe(Describe<SmallLight>& d) {
    d.doc("the shrink light: while carried and the collect button is held, beam, scaling sound and shrinking of the \"Scalable\" object in view (its mass follows its volume)");
    d.field("maxScale", &SmallLight::maxScale, "local scale a shrunk object approaches ([0.2, 0.2, 0.2])");
    d.field("time", &SmallLight::time, "share of the remaining gap closed per frame, 0..1 (0.1)");
    d.field("BeamObj", &SmallLight::BeamObj, "the beam object, shown while shrinking");
}

void BigLight::start() {
    ray = scene().findObjectOfType<RaycastObject>();
    inv = scene().findObjectOfType<InteractionManager>();
    collectButton = scene().findObjectOfType<CollectButton>();
}

void BigLight::update() {
    // Leaves before the beam is touched, so the beam keeps its last state once the light is no
    // longer carried.
    if (!inv || !inv->bigLight) return;
    const bool pressed = held(collectButton);
    if (BeamObj) BeamObj->setActive(pressed);
    GameObject* seen = ray ? ray->current() : nullptr;
    if (seen && seen->compareTag("Scalable") && pressed) growStep(*seen, time);
}

void BigLight::describe(Describe<BigLight>& d) {
    d.doc("the grow light: while carried and the collect button is held, grows the \"Scalable\" object in view back toward its full size");
    d.field("time", &BigLight::time, "share of the remaining gap closed per frame, 0..1 (0.1)");
    d.field("BeamObj", &BigLight::BeamObj, "the beam object, shown while growing (null)");
}

void MakeObjectSmall::start() {
    ray = scene().findObjectOfType<RaycastObject>();
    collectButton = scene().findObjectOfType<CollectButton>();
    inv = scene().findObjectOfType<InteractionManager>();
    // The yardstick for telling later whether the obstacle has been shrunk.
    m_startScale = transform().localScale();
}

// Each frame of a press at the obstacle starts its own 2 s routine; the first to end hides the line.
// No warning while the player carries the shrink light (the press is shrinking the obstacle), nor once
// the obstacle has been shrunk.
void MakeObjectSmall::update() {
    GameObject* seen = ray ? ray->current() : nullptr;
    // Pressing at the shrink light itself is picking it up, so it brings no warning.
    if (!held(collectButton) || !seen || seen->compareTag("SmallLight")) return;
    if (seen != &gameObject()) return;
    // One axis more than 1 % below its start is enough to count as shrunk: with a start of 2,
    // anything under 1.98. The margin keeps rounding from counting.
    if ((inv && inv->smallLight) || glm::any(glm::lessThan(transform().localScale(), m_startScale * 0.99f))) return;
    if (GameObject* line = WarningText.get()) {
        line->setActive(true);
        if (auto* t = line->getComponent<Text>()) t->text = "Find Small Light";
    }
    startRoutine(Wait());
}

Routine MakeObjectSmall::Wait() {
    co_await seconds(2);
    if (GameObject* line = WarningText.get()) {
        line->setActive(false);
        if (auto* t = line->getComponent<Text>()) t->text = "";
    }
}

void MakeObjectSmall::describe(Describe<MakeObjectSmall>& d) {
    d.doc("an obstacle that warns \"Find Small Light\" for 2 s when the collect button is pressed at it");
    d.field("WarningText", &MakeObjectSmall::WarningText, "the screen label with a Text that shows the warning");
}

// The scale follows the distance at once: 1.0 from 3.3 units out, 0.1 within 0.6.
void MakeSmallObject::update() {
    if (!isPlayerInsideHole || !player || !smallTrans) return;
    // At 1.5 units d is 0.5 and the player's scale 0.4. The lower clamp keeps the scale at 0.1 or
    // more, so the player never vanishes at the point itself.
    const float d = glm::distance(player->transform().position(), smallTrans->transform().position()) / 3.0f;
    distanceToSmall = std::clamp(d, 0.2f, 1.1f);
    player->transform().setLocalScale(Vec3(distanceToSmall - 0.1f));
}

void MakeSmallObject::onTriggerEnter(Collider& other) {
    if (isPlayer(other)) isPlayerInsideHole = true;
}

// Leaving just stops the updates, so the player keeps the scale of the last frame inside; that is
// 1.0 when the zone's edge lies at least 3.3 units from the point.
void MakeSmallObject::onTriggerExit(Collider& other) {
    if (isPlayer(other)) isPlayerInsideHole = false;
}

void MakeSmallObject::describe(Describe<MakeSmallObject>& d) {
    d.doc("a hole zone: inside, the player's scale is the distance to smallTrans / 3, clamped 0.2..1.1, minus 0.1");
    d.field("smallTrans", &MakeSmallObject::smallTrans, "the point in the hole the distance is measured to");
    d.field("player", &MakeSmallObject::player, "the player object");
    d.field("distanceToSmall", &MakeSmallObject::distanceToSmall, "last size value, 0.2..1.1 (0)");
    d.field("isPlayerInsideHole", &MakeSmallObject::isPlayerInsideHole, "the player is inside (false)");
}

// The object turns round once it has (nearly) reached its goal: turning every frame, as the zone first
// did, only made it tremble between two scales a hair apart.
void MakeTiny::update() {
    GameObject* o = scalableObj.get();
    if (!hasPEnt || !o) return;
    const Vec3 goal = isScaledBiggered ? minScale : maxScale;
    const Vec3 now = approachScale(o->transform().localScale(), goal, time);
    o->transform().setLocalScale(now);
    const Vec3 span = glm::abs(maxScale - minScale);
    // A share of the gap below 1 never quite closes it, so arrival is judged with a margin of 2 %
    // of the widest axis range. From 0.2 to 1 that is 0.016, reached after 38 frames at time =
    // 0.1.
    const float slack = 0.02f * std::max({span.x, span.y, span.z});
    const Vec3 left = glm::abs(goal - now);
    // The axis furthest from its goal decides, so the direction changes once all three are close.
    if (std::max({left.x, left.y, left.z}) <= slack) isScaledBiggered = !isScaledBiggered;
}

void MakeTiny::onTriggerEnter(Collider& other) {
    if (isPlayer(other)) hasPEnt = true;
}

// Growth or shrinking pauses where it is and goes on from that scale at the next entry.
void MakeTiny::onTriggerExit(Collider& other) {
    if (isPlayer(other)) hasPEnt = false;
}

void MakeTiny::describe(Describe<MakeTiny>& d) {
    d.doc("a zone that grows scalableObj toward maxScale and, once there, shrinks it toward minScale, and so on, while the player is inside");
    d.field("minScale", &MakeTiny::minScale, "small target scale ([0.2, 0.2, 0.2])");
    d.field("maxScale", &MakeTiny::maxScale, "large target scale ([1, 1, 1])");
    d.field("time", &MakeTiny::time, "share of the gap closed per frame, 0..1 (0.1)");
    d.field("scalableObj", &MakeTiny::scalableObj, "the object whose scale changes");
    d.field("hasPEnt", &MakeTiny::hasPEnt, "the player is inside (false)");
    d.field("isScaledBiggered", &MakeTiny::isScaledBiggered, "it has reached maxScale and heads for minScale (false)");
}

}  // namespace lt::game
