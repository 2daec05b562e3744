#pragma once
// The size-changing gadgets and zones. The shrink light, while carried (item flag smallLight) and the
// collect button is held, shows its beam, loops the scaling sound and shrinks the "Scalable" object in
// view, making it a loose physics object that can then be picked up. The grow light is only carried
// and listed; nothing grows because of it. Obstacles ask for the shrink light; hole and tiny zones
// scale the player or a wired object while the player stands inside.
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

/// The grow light: carried and listed in the inventory, with no behaviour of its own.
class BigLight : public Component {
public:
    static void describe(Describe<BigLight>& d);
};

/// An obstacle that only the shrink light gets past: pressing the collect button at it warns.
class MakeObjectSmall : public Component {
public:
    Ref<GameObject> WarningText;  ///< level data: a screen label with a Text

    // Looked up at start.
    Ref<RaycastObject> ray;
    Ref<CollectButton> collectButton;

    void start() override;
    void update() override;

    static void describe(Describe<MakeObjectSmall>& d);

private:
    Routine Wait();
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

/// A zone that changes one object's scale while the player is inside, going toward maxScale and
/// minScale on alternate frames.
class MakeTiny : public Component {
public:
    // Level data.
    Vec3 minScale{0.2f};             ///< the small target scale
    Vec3 maxScale{1.0f};             ///< the large target scale
    float time = 0.1f;               ///< share of the gap covered per frame, used clamped to 0..1
    Ref<GameObject> scalableObj;     ///< the object whose scale changes
    bool hasPEnt = false;            ///< the player is inside
    bool isScaledBiggered = false;   ///< the last frame went toward maxScale; kept from one stay to the next

    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void describe(Describe<MakeTiny>& d);
};

}  // namespace lt::game
