#pragma once
// A restricted area: the warning line shows the area's warning while the player is inside.
#include <string>

#include "runtime/scene/Describe.h"

namespace lt::game {

class RestrictedArea : public Component {
public:
    Ref<GameObject> warning_Text;  ///< level data: the warning line (an object with a Text)
    std::string mString;           ///< level data: the warning

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void describe(Describe<RestrictedArea>& d);

private:
    void show(bool inside);
};

}  // namespace lt::game
