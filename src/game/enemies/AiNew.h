#pragma once
// A patroller that only closes in: random points around itself, chases the player (tagged "Player")
// inside its sight sphere, and inside its attack sphere as well stops and faces them.
#include "game/enemies/SpherePatrol.h"

namespace lt::game {

class AiNew : public SpherePatrol {
public:
    static void describe(Describe<AiNew>& d);

private:
    GameObject* findPlayer() const override;
};

}  // namespace lt::game
