#pragma once
// The train's start button: pressed, it names the first thing still keeping the train from leaving
// (the railway track, the train's lever, the cakes) on its warning line for 3 s. With nothing missing
// it does nothing: the level session ends the level.
#include "runtime/core/Routine.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class InteractionManager;
class CollectButton;
class RaycastObject;
class CollectMemesManager;
class ObjectiveManager;

class TrainStartButton : public Component {
public:
    Ref<InteractionManager> interactionManager;    ///< found at start: IsTrainTrackAdded, IsTrainliverAdded
    Ref<CollectButton> collectBtn;                 ///< found at start
    Ref<RaycastObject> ray;                        ///< found at start
    Ref<GameObject> warningText;                   ///< level data: this button's warning line (object with a Text)
    Ref<CollectMemesManager> collectMemesManager;  ///< found at start: memeNumber
    Ref<ObjectiveManager> objectiveManager;        ///< found at start

    void start() override;
    void update() override;

    static void describe(Describe<TrainStartButton>& d);

private:
    void show(const char* message);
    Routine Wait();
};

}  // namespace lt::game
