#pragma once
// A panel's close control: HideThisPanel hides the panel.
#include "runtime/scene/Describe.h"

namespace lt::game {

class TutorialScript : public Component {
public:
    Ref<GameObject> hidePanel;  ///< level data: the panel

    void HideThisPanel();

    static void describe(Describe<TutorialScript>& d);
};

}  // namespace lt::game
