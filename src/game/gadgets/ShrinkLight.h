#pragma once
// The size-changing gadgets and zones. The shrink light, while carried (item flag smallLight) and the
// collect button is held, shows its beam, loops the scaling sound and shrinks the "Scalable" object in
// view, making it a loose physics object that can then be picked up. The grow light, carried the same
// way (item flag bigLight), grows a "Scalable" object back toward its full size. Both keep an object's
// density: its mass follows its volume (Resizable), so a crate too heavy to carry becomes light enough
// once shrunk. Obstacles ask for the shrink light; hole and tiny zones scale the player or a wired
// object while the player stands inside. BagGadgets does the same from the gadget inventory.
#include "runtime/core/Routine.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class AllAudioManager;
class CollectButton;
class InteractionManager;
class RaycastObject;

/// Moves `s` toward `goal` by the fraction `t` (clamped to 0..1) of the remaining gap, per axis. Applied
/// once a frame it closes the same share of the gap every frame and never quite arrives.
Vec3 approachScale(Vec3 s, Vec3 goal, float t);

/// What the shrink and grow lights change on an object: its local scale, with its body's mass following
/// its volume (a crate shrunk to a fifth of its size weighs a 125th). The first change remembers the
/// object's full size and mass, which the grow light gives back; level data may set them instead (a
/// cake found shrunk, whose full size is larger than it is).
class Resizable : public Component {
public:
    Vec3 fullScale{0};   ///< level data: full local scale ((0, 0, 0): the scale it has when first resized)
    float fullMass = 0;  ///< level data: its body's mass at full size (0: the mass it has when first resized)

    /// Sets the local scale to `s`; the body's mass becomes fullMass × volume / full volume.
    void setScale(Vec3 s);
    /// The object's Resizable; one is added, remembering its size now, if it has none.
    static Resizable& of(GameObject& o);

    static void describe(Describe<Resizable>& d);

private:
    void remember();
};

/// One frame of the shrink light on `o`: its scale moves toward `goal` by `t` (an axis already
/// smaller stays), and it becomes a loose physics body (one body at most).
void shrinkStep(GameObject& o, Vec3 goal, float t);
/// One frame of the grow light on `o`: its scale moves back toward its full size by `t`; nothing
/// grows past it, and a body already loose stays so.
void growStep(GameObject& o, float t);

class SmallLight : public Component {
public:
    // Level data.
    Vec3 maxScale{0.2f};     ///< the local scale a shrunk object approaches
    float time = 0.1f;       ///< share of the remaining difference covered per frame, used clamped to 0..1
    Ref<GameObject> BeamObj; ///< the beam shown while the button is held

    // Looked up at start.
    Ref<RaycastObject> ray;
    Ref<InteractionManager> inv;
    Ref<CollectButton> collectButton;
    Ref<AllAudioManager> allAudioManager;

    void start() override;
    void update() override;

    static void describe(Describe<SmallLight>& d);
};

/// The grow light: while carried (item flag bigLight) and the collect button is held, it shows its
/// beam and grows the "Scalable" object in view back toward its full size.
class BigLight : public Component {
public:
    // Level data.
    float time = 0.1f;        ///< share of the remaining difference covered per frame, used clamped to 0..1
    Ref<GameObject> BeamObj;  ///< the beam shown while the button is held (none: no beam)

    // Looked up at start.
    Ref<RaycastObject> ray;
    Ref<InteractionManager> inv;
    Ref<CollectButton> collectButton;

    void start() override;
    void update() override;

    static void describe(Describe<BigLight>& d);
};

/// An obstacle that only the shrink light gets past: pressing the collect button at it warns.
class MakeObjectSmall : public Component {
public:
    Ref<GameObject> WarningText;  ///< level data: a screen label with a Text

    // Looked up at start.
    Ref<RaycastObject> ray;
    Ref<CollectButton> collectButton;
    Ref<InteractionManager> inv;

    void start() override;
    void update() override;

    static void describe(Describe<MakeObjectSmall>& d);

private:
    Routine Wait();
    Vec3 m_startScale{1};  // its size at the start: smaller, it has been shrunk
};

/// A hole: inside its zone the player's scale follows the distance to a point in the hole.
class MakeSmallObject : public Component {
public:
    Ref<GameObject> smallTrans;       ///< level data: the point the distance is measured to
    Ref<GameObject> player;           ///< level data: the player
    float distanceToSmall = 0;        ///< the last size value, 0.2 to 1.1
    bool isPlayerInsideHole = false;

    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void describe(Describe<MakeSmallObject>& d);
};

/// A zone that changes one object's scale while the player is inside: it grows toward maxScale, and
/// once there (within 2 % of the way) shrinks toward minScale, and so on, for as long as the player
/// stays.
class MakeTiny : public Component {
public:
    // Level data.
    Vec3 minScale{0.2f};             ///< the small target scale
    Vec3 maxScale{1.0f};             ///< the large target scale
    float time = 0.1f;               ///< share of the gap covered per frame, used clamped to 0..1
    Ref<GameObject> scalableObj;     ///< the object whose scale changes
    bool hasPEnt = false;            ///< the player is inside
    bool isScaledBiggered = false;   ///< it has reached maxScale and now heads for minScale; kept from one stay to the next

    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void describe(Describe<MakeTiny>& d);
};

}  // namespace lt::game
