#pragma once
// A zone that sets the objective name when the player walks in, once per level.
#include <string>

#include "runtime/scene/Describe.h"

namespace lt::game {

class ObjectiveManager;
class RaycastObject;

class ObjectiveTrigger : public Component {
public:
    int tType = 0;              ///< 0: act on entry; 1: only while the view ray rests on this object
    std::string whatIsObj;      ///< the objective name to set
    Ref<ObjectiveManager> objManager;  ///< looked up at start
    Ref<RaycastObject> ray;            ///< looked up at start

    void start() override;
    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<ObjectiveTrigger>& d);
};

}  // namespace lt::game
