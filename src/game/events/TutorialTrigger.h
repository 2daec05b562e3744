#pragma once
// A tutorial zone: the player walking in shows its panel, on the first entry only, and only if no
// other zone with the same panel has shown it; the panel's close control (TurnOff) hides it without
// re-arming the zone.
#include "runtime/scene/Describe.h"

namespace lt::game {

class TutorialTrigger : public Component {
public:
    Ref<GameObject> TutorialUI;  ///< level data: the tutorial panel
    bool isUIOn = false;         ///< the panel has been shown once

    void onTriggerEnter(Collider& other) override;
    void TurnOff();

    static void describe(Describe<TutorialTrigger>& d);
};

}  // namespace lt::game
