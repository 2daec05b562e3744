#pragma once
// A target of the power installation that takes one carried item: the switch box takes the switch
// lever, the socket takes the plug. Holding the collect button on the target with the item fits it (the
// fitted copy shows, the carried one goes, the objective is announced and crossed off, the
// SwitchOnTrigger gets its mark); without it the target's warning shows on the shared warning line for
// 5 s and the objective is announced again.
#include <string>

#include "runtime/core/Routine.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class RaycastObject;
class CollectButton;
class InteractionManager;
class SwitchOnTrigger;
class ObjectHold;
class ObjectiveManager;

class PowerTarget : public Component {
public:
    Ref<RaycastObject> ray;                    ///< found at start
    Ref<CollectButton> collectBtn;             ///< found at start
    Ref<InteractionManager> interactionManager;///< found at start: the item flag and the warning line
    Ref<SwitchOnTrigger> switchOnTrigger;      ///< found at start
    Ref<ObjectHold> objectHold;                ///< found at start
    Ref<ObjectiveManager> objectiveManager;    ///< found at start
    Ref<GameObject> destroyGameObj;            ///< level data: the carried item, destroyed when fitted
    std::string warning;                       ///< level data: shown when the player lacks the item

    void start() override;

protected:
    /// One frame of the target's update step; `carried` is the item flag, `fitted` the object shown once
    /// fitted, `slot` the objective line, `mark` the SwitchOnTrigger mark set to 1.
    void press(bool carried, GameObject* fitted, int slot, int SwitchOnTrigger::*mark);

private:
    Routine Wait();
};

}  // namespace lt::game
