#pragma once
// Carrying: picks up the object the view ray points at (if it has a rigid body lighter than 20), holds
// it at the hold point, and drops it again. Picking up sets the item flag of the object's tag; a drop
// clears all of them.
#include "runtime/scene/Describe.h"

namespace lt::game {

class RaycastObject;
class InteractionManager;
class AllAudioManager;

class ObjectHold : public Component {
public:
    // Level data.
    Ref<GameObject> PlayerTransform;  ///< the hold point; carried objects become its children
    bool useAutoPlaceObj = false;     ///< follow mode (a gravity-free body easing toward the hold point)
                                      ///< instead of held mode (kinematic, collider made a trigger)
    // Runtime state.
    Ref<GameObject> pickObj;          ///< the object last targeted; kept after a drop until replaced
    bool isObjPicked = false;         ///< an object is being carried

    // Looked up at start.
    Ref<RaycastObject> ray;
    Ref<InteractionManager> interactionManager;
    Ref<AllAudioManager> allAudioManager;

    void start() override;
    void update() override;

    /// Drops what is carried, or else tries to pick up what the view ray points at.
    void PickButton();
    void StartPickUp();
    void PickUp();
    /// Releases every child of the hold point and clears the item flags.
    void Drop();
    void ObjectSettings();
    void ColliderTypeTriggerOn() { setTrigger(true); }
    void ColliderTypeTriggerOff() { setTrigger(false); }
    void NameOfTheObjectThatIsPicked();
    void NameOfTheObjectThatIsDropped();

    static void describe(Describe<ObjectHold>& d);

private:
    void setTrigger(bool on);
    void keepOnThePlayersSide(GameObject& object) const;
};

}  // namespace lt::game
