#pragma once
// The catch of an enemy that has none of its own (the cone-view patroller): a trigger zone that
// travels with the enemy, usually a little wider than its body. The player walking into it is caught
// as the chaser catches: the player's character controller is switched off (a joystick still held
// walks no further), the roaming body is hidden and the catch object (its sting, its caught screen)
// is shown; then the bound operations run (the patroller's CaughtPlayer). Once only. A wall or a
// fence between the enemy and the player keeps the catch off (the zone reaches through them): a
// player inside the zone behind one is caught once they come round it.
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
    void onTriggerExit(Collider& other) override;
    void update() override;

    static void describe(Describe<CatchZone>& d);

private:
    void tryCatch(GameObject& player);
    Ref<GameObject> m_inside;  // the player in the zone, not caught yet (a wall between)
};

}  // namespace lt::game
