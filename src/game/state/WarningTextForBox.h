#pragma once
// The box's hint: pressing the collect button at its object without the shrink light gives a 10 s
// message, once per level.
#include "runtime/scene/Describe.h"

namespace lt::game {

class CollectButton;
class InteractionManager;
class ObjectiveManager;
class RaycastObject;

class WarningTextForBox : public Component {
public:
    bool isObjectiveAdded = false;  ///< the message has been given

    Ref<ObjectiveManager> objectiveManager;
    Ref<CollectButton> collectButton;
    Ref<RaycastObject> ray;
    Ref<InteractionManager> interactionManager;

    void start() override;
    void update() override;

    static void describe(Describe<WarningTextForBox>& d);
};

}  // namespace lt::game
