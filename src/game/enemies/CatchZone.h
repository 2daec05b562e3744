#pragma once
// The catch of an enemy that has none of its own (the cone-view patroller): a trigger zone that
// travels with the enemy, usually a little wider than its body. The player walking into it is caught
// as the chaser catches: the player's character controller is switched off (a joystick still held
// walks no further), the roaming body is hidden and the catch object (its sting, its caught screen)
// is shown; then the bound operations run (the patroller's CaughtPlayer). Once only.
#include <vector>

#include "runtime/scene/Binding.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class CatchZone : public Component {
public:
    Ref<GameObject> caughtObject;  ///< level data: shown at the catch (inactive until then)
    Ref<GameObject> enemyBody;     ///< level data: the roaming enemy, hidden at the catch (may hold this zone)
    std::vector<Binding> onCaught; ///< level data: operations called at the catch
    bool caught = false;           ///< run-time: the player has been caught here

    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<CatchZone>& d);
};

}  // namespace lt::game
