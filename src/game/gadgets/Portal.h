#pragma once
// Three ways through space, all moving the object tagged "Player" by its world position:
// - the portal door pair: the placer (AnyWhereDoor, key F) puts door A at the player and door B at a
//   random preset spot; each door's trigger (AnywheredoorTrigger) sends the player to the partner door;
// - the see-through portal pair: each plane shows what its portal camera sees from the other end
//   (PortalTextureSetup, PortalCamera), and a crossing test (PortalTeleporter) carries the player
//   across with offset and heading turned to match;
// - the simple teleport zone (portalA).
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Routine.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Material.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

/// The angle in degrees between two rotations, never negative: 2·acos(|a·b|), 0 when they (nearly) match.
float angleBetween(Quat a, Quat b);

class Inventory;

/// Places the portal doors on key F (the level's Door button taps it) or through Place (the Bag's use
/// button). With a `gadget` set, only once the player has collected that gadget into the Bag: before
/// that F shows `notYetText` on `warningText` for 3 s and places nothing.
class AnyWhereDoor : public Component {
public:
    // Level data.
    Ref<GameObject> doorA;                     ///< the object copied as door A (kept hidden in the level)
    Ref<GameObject> doorB;                     ///< the object copied as door B
    std::vector<Ref<GameObject>> doorPositions;///< candidate spots for door B
    Ref<GameObject> playpos;                   ///< the point at the player where door A appears
    bool doorA_Gnd = false;                    ///< the doors have been placed; never cleared
    Ref<GameObject> gadget;                    ///< the portal door gadget that must be in the Bag first (none: F always works)
    Ref<GameObject> warningText;               ///< the line that says the gadget is missing (object with a Text)
    std::string notYetText;                    ///< what it says

    Ref<Inventory> inventory;                  ///< looked up at start

    void start() override;
    void update() override;
    /// Places the doors once, if the gadget (when one is set) has been collected.
    void Place();
    /// The gadget is set and not yet in the Bag.
    bool waitsForGadget() const;

    static void describe(Describe<AnyWhereDoor>& d);

private:
    Routine HideWarning();
};

class AnywheredoorTrigger : public Component {
public:
    std::string nameTag;     ///< level data: the tag of the partner door's arrival point
    Ref<GameObject> player;  ///< the object tagged "Player", looked up every frame
    Ref<GameObject> doorPos; ///< the object tagged nameTag, looked up every frame

    void update() override;
    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<AnywheredoorTrigger>& d);
};

class portalA : public Component {
public:
    Ref<GameObject> TransferTo;  ///< level data: where the zone sends the player

    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<portalA>& d);
};

/// Once per portal pair: each camera draws into a screen-sized texture shown on its plane.
class PortalTextureSetup : public Component {
public:
    Ref<Camera> cameraA, cameraB;                       ///< the two portal cameras
    std::shared_ptr<Material> cameraMatA, cameraMatB;   ///< the planes' materials showing their pictures

    void start() override;

    static void describe(Describe<PortalTextureSetup>& d);
};

/// Keeps a portal camera where the player's camera would be relative to the other end.
class PortalCamera : public Component {
public:
    Ref<GameObject> playerCamera;  ///< the player's camera
    Ref<GameObject> portal;        ///< the plane the camera stands at: it keeps the player's offset from otherPortal
    Ref<GameObject> otherPortal;   ///< the plane the player looks into (the one showing this camera's picture)

    void update() override;

    static void describe(Describe<PortalCamera>& d);
};

/// The crossing test on a portal plane's trigger: armed on entry, fires once when the player is
/// behind the plane.
class PortalTeleporter : public Component {
public:
    Ref<GameObject> player;     ///< level data: the player
    Ref<GameObject> reciever;   ///< level data: the plane at the other end
    bool playerIsOverlapping = false;

    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void describe(Describe<PortalTeleporter>& d);
};

}  // namespace lt::game
