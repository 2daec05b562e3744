#pragma once
// Keeps its object (a camera holder) on a point of the body.
#include "runtime/scene/Describe.h"

namespace lt::game {

class MoveCamera : public Component {
public:
    Ref<GameObject> cameraPosition;  ///< the point the holder follows

    void update() override;

    static void describe(Describe<MoveCamera>& d);
};

}  // namespace lt::game
