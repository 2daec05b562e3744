/*
 * Moves the player by writing its world position, either straight from a trigger's enter event or,
 * for the see-through planes, from a side test in update that the trigger merely arms. Door
 * placement is a one-time action: a key press or a direct call checks the inventory's collected
 * items, copies the two door objects and sets a latch. The see-through view needs its textures
 * assigned at start, after which the portal cameras are placed anew each frame from the player's
 * camera.
 */
#include "game/gadgets/Portal.h"

#include <algorithm>
#include <cmath>

#include "game/gadgets/Inventory.h"
#include "runtime/core/Log.h"
#include "runtime/core/Random.h"
#include "runtime/input/Input.h"
#include "runtime/physics/Collider.h"
#include "runtime/render/RenderTexture.h"
#include "runtime/ui/Graphic.h"

namespace lt::game {

// A quaternion and its negation are the same rotation, so the sign of the dot product is dropped;
// the result lies in 0 to 180 and does not tell the direction of the turn. A quarter turn against
// no turn gives d = 0.7071, acos 0.7854, doubled 1.5708 rad, which is 90 degrees.
float angleBetween(Quat a, Quat b) {
    // Rounding can push the dot product of unit quaternions just above 1, where acos would return
    // NaN.
    const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
    // Near 1 a tiny error in d becomes a visible angle, so differences below about 0.16 degrees
    // count as none.
    return d > 0.999999f ? 0.0f : 2.0f * std::acos(d) * 57.29578f;
}

namespace {
bool isPlayer(const Collider& c) { return c.gameObject().compareTag("Player"); }
Vec3 turnAboutVertical(Vec3 v, float degrees) { return glm::angleAxis(glm::radians(degrees), kUp) * v; }

/// A shown copy of a door (the level keeps the originals hidden) at `position`, unrotated.
GameObject& placeCopy(Scene& scene, const GameObject& original, Vec3 position) {
    GameObject& copy = scene.instantiate(original, position, Quat{1, 0, 0, 0});
    copy.setActive(true);
    return copy;
}
}  // namespace

void AnyWhereDoor::start() { inventory = scene().findObjectOfType<Inventory>(); }

bool AnyWhereDoor::waitsForGadget() const {
    if (!gadget) return false;
    // Without an inventory nothing can have been collected, so a door with a gadget set stays
    // locked.
    if (!inventory) return true;
    // The very object is compared, not its tag, so collecting another gadget of the same kind does
    // not unlock the doors.
    for (const auto& item : inventory->items)
        if (item.get() == gadget.get()) return false;
    return true;
}

void AnyWhereDoor::update() {
    const Input* input = service<Input>();
    if (!input || !input->getKeyDown("F") || doorA_Gnd) return;
    Log::info("F");
    Place();
}

void AnyWhereDoor::Place() {
    // Tested here as well as in update, because Place is also called directly, without the key.
    if (doorA_Gnd) return;
    if (waitsForGadget()) {
        if (warningText) {
            warningText->setActive(true);
            if (auto* t = warningText->getComponent<Text>()) t->text = notYetText;
            startRoutine(HideWarning());
        }
        return;
    }
    if (doorA && playpos) placeCopy(scene(), *doorA, playpos->transform().position());
    // Set after the gadget check, so a refused attempt can be repeated, while a placement that
    // went ahead cannot.
    doorA_Gnd = true;
    const int i = Random::range(0, static_cast<int>(doorPositions.size()));
    if (!doorB) return;
    // Door B starts at this object's position and moves on only if the drawn entry refers to an
    // object, so a null entry leaves it here too.
    GameObject& b = placeCopy(scene(), *doorB, transform().position());
    // With no candidate spots door B stays at the placer.
    if (i < static_cast<int>(doorPositions.size()))
        if (GameObject* spot = doorPositions[static_cast<size_t>(i)].get()) b.transform().setPosition(spot->transform().position());
}

// Hides the line only while it still says this door's words, so that a later warning stays.
Routine AnyWhereDoor::HideWarning() {
    co_await seconds(3);
    // The label may have gone during the wait, so the reference is tested again.
    if (!warningText) co_return;
    auto* t = warningText->getComponent<Text>();
    if (t && t->text != notYetText) co_return;
    warningText->setActive(false);
    if (t) t->text.clear();
}

void AnyWhereDoor::describe(Describe<AnyWhereDoor>& d) {
    d.doc("places the portal door pair on the first press of key F: door A at playpos, door B at a random spot");
    d.field("doorA", &AnyWhereDoor::doorA, "door A, copied when placed (keep it hidden)");
    d.field("doorB", &AnyWhereDoor::doorB, "door B, copied when placed (keep it hidden)");
    d.field("doorPositions", &AnyWhereDoor::doorPositions, "candidate spots for door B (empty: at the placer)");
    d.field("playpos", &AnyWhereDoor::playpos, "the point at the player where door A appears");
    d.field("doorA_Gnd", &AnyWhereDoor::doorA_Gnd, "the doors have been placed (false)");
    d.field("gadget", &AnyWhereDoor::gadget, "the gadget that must be in the Bag before the doors can be placed (null: always)");
    d.field("warningText", &AnyWhereDoor::warningText, "the line that says the gadget is missing (object with a Text)");
    d.field("notYetText", &AnyWhereDoor::notYetText, "what it says (\"\")");
    d.op("Place", &AnyWhereDoor::Place);
}

// Looked up every frame so that a door finds a partner created after it.
void AnywheredoorTrigger::update() {
    player = scene().findWithTag("Player");
    // An empty tag means no partner, and entering the trigger then does nothing.
    doorPos = nameTag.empty() ? nullptr : scene().findWithTag(nameTag);
}

// Works with what the last update found, so it needs an update before the first entry. The
// player's rotation is left as it was.
void AnywheredoorTrigger::onTriggerEnter(Collider& other) {
    if (!isPlayer(other) || !player || !doorPos) return;
    player->transform().setPosition(doorPos->transform().position());
}

void AnywheredoorTrigger::describe(Describe<AnywheredoorTrigger>& d) {
    d.doc("a portal door: the player entering it is moved to the object tagged nameTag");
    d.field("nameTag", &AnywheredoorTrigger::nameTag, "tag of the partner door's arrival point (\"\")");
}

void portalA::onTriggerEnter(Collider& other) {
    if (!isPlayer(other) || !TransferTo) return;
    other.gameObject().transform().setPosition(TransferTo->transform().position());
}

void portalA::describe(Describe<portalA>& d) {
    d.doc("a teleport zone: the player entering it is moved to TransferTo");
    d.field("TransferTo", &portalA::TransferTo, "where the zone sends the player");
}

// Made once at the screen size of the moment; a later resize does not remake them.
void PortalTextureSetup::start() {
    const Input* input = service<Input>();
    // Without an input service the textures are 1280 by 720.
    const int w = input ? input->screenWidth() : 1280, h = input ? input->screenHeight() : 720;
    const auto setUp = [w, h](Camera* cam, Material* mat) {
        if (!cam) return;
        // The camera's earlier texture is released before its pointer is replaced.
        if (cam->targetTexture) cam->targetTexture->Release();
        cam->targetTexture = std::make_shared<RenderTexture>(w, h, 24);
        if (mat) mat->setMainTexture(cam->targetTexture);
    };
    setUp(cameraA.get(), cameraMatA.get());
    setUp(cameraB.get(), cameraMatB.get());
}

void PortalTextureSetup::describe(Describe<PortalTextureSetup>& d) {
    d.doc("gives each portal camera a screen-sized render texture and shows it on its plane's material");
    d.field("cameraA", &PortalTextureSetup::cameraA, "portal camera A");
    d.field("cameraB", &PortalTextureSetup::cameraB, "portal camera B");
    d.field("cameraMatA", &PortalTextureSetup::cameraMatA, "material showing camera A's picture");
    d.field("cameraMatB", &PortalTextureSetup::cameraMatB, "material showing camera B's picture");
}

// The offset is carried over unturned; only the view direction turns by the planes' angle.
void PortalCamera::update() {
    if (!playerCamera || !portal || !otherPortal) return;
    const Transform& eye = playerCamera->transform();
    // With the player's camera at (2, 1.7, 5) and otherPortal at (0, 0, 3) the offset is (2, 1.7,
    // 2); a portal at (10, 0, 0) then puts this camera at (12, 1.7, 2).
    const Vec3 offset = eye.position() - otherPortal->transform().position();
    transform().setPosition(portal->transform().position() + offset);
    const float a = angleBetween(portal->transform().rotation(), otherPortal->transform().rotation());
    const Vec3 dir = turnAboutVertical(eye.forward(), a);
    // The target is built from the position set above, so the move has to come before the turn.
    transform().lookAt(transform().position() + dir, kUp);
}

void PortalCamera::describe(Describe<PortalCamera>& d) {
    d.doc("a portal camera: follows the player's camera relative to the other end of the portal");
    d.field("playerCamera", &PortalCamera::playerCamera, "the player's camera object");
    d.field("portal", &PortalCamera::portal, "the plane the camera stands at, as the player's camera stands at otherPortal");
    d.field("otherPortal", &PortalCamera::otherPortal, "the plane the player looks into, which shows this camera's picture");
}

void PortalTeleporter::update() {
    if (!playerIsOverlapping || !player || !reciever) return;
    Transform& p = player->transform();
    const Vec3 offset = p.position() - transform().position();
    // The plane's local up is its front side: with up (0, 0, 1), an offset of (0.5, 1, -0.1) gives
    // -0.1 and counts as crossed, while 0 or more means still in front.
    if (glm::dot(offset, transform().up()) >= 0) return;
    // Two planes with equal rotation give r = 180, turning the offset (0.5, 1, -0.1) into (-0.5,
    // 1, 0.1), so the player comes out in front of the receiving plane; planes half a turn apart
    // give 0.
    const float r = 180.0f - angleBetween(transform().rotation(), reciever->transform().rotation());
    p.rotate({0, r, 0});
    p.setPosition(reciever->transform().position() + turnAboutVertical(offset, r));
    // Disarmed at once, so the player is not carried again next frame before the exit event
    // arrives.
    playerIsOverlapping = false;
}

// Arms on entry from either side; update decides which side the player is on.
void PortalTeleporter::onTriggerEnter(Collider& other) {
    if (isPlayer(other)) playerIsOverlapping = true;
}

void PortalTeleporter::onTriggerExit(Collider& other) {
    if (isPlayer(other)) playerIsOverlapping = false;
}

void PortalTeleporter::describe(Describe<PortalTeleporter>& d) {
    d.doc("a portal plane's crossing test: a player behind the plane is carried to the receiving plane");
    d.field("player", &PortalTeleporter::player, "the player object");
    d.field("reciever", &PortalTeleporter::reciever, "the plane at the other end");
    d.field("playerIsOverlapping", &PortalTeleporter::playerIsOverlapping, "armed: the player is in the trigger (false)");
}

}  // namespace lt::game
