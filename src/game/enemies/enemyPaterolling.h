#pragma once
// A patroller that throws: it wanders to random points around itself, chases the player (the scene
// object named "PlayerObj") inside its sight sphere and, inside its attack sphere as well, stops,
// faces them and throws a copy of `projectile`, at most once per `timeBetweenAttacks`. It can be
// damaged (TakeDamage, for a weapon or a projectile) and is destroyed half a second after its health
// runs out.
#include "game/enemies/SpherePatrol.h"

namespace lt::game {

class enemyPaterolling : public SpherePatrol {
public:
    float health = 0;             ///< level data: hit points
    Ref<GameObject> projectile;   ///< level data: the object copied as a projectile (with a Rigidbody)

    void AttackPlayer() override;
    void ResetAttack();
    void TakeDamage(int damage);
    void DestroyEnemy();

    static void describe(Describe<enemyPaterolling>& d);

private:
    GameObject* findPlayer() const override;
};

}  // namespace lt::game
