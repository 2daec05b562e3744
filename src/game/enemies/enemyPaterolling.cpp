/*
 * Adds throwing and health to SpherePatrol, whose update calls AttackPlayer on each frame that
 * finds the player in both spheres. The alreadyAttacked flag, raised after a throw and lowered by
 * the delayed ResetAttack, spaces the throws.
 */
#include "game/enemies/enemyPaterolling.h"

#include "runtime/physics/Rigidbody.h"

namespace lt::game {

GameObject* enemyPaterolling::findPlayer() const { return scene().find("PlayerObj"); }

void enemyPaterolling::AttackPlayer() {
    SpherePatrol::AttackPlayer();
    // The base call comes before this check, so the enemy keeps standing still and facing the
    // player during the pause between throws.
    if (alreadyAttacked) return;
    if (GameObject* original = projectile.get()) {
        GameObject& copy = scene().instantiate(*original, transform().position(), Quat(1, 0, 0, 0));
        // The original may be kept hidden in the level as a pattern; the thrown copy must show.
        copy.setActive(true);
        if (auto* body = copy.getComponent<Rigidbody>()) {
            // Against 32 forward, the 8 upward tilts the throw about 14 degrees above the
            // direction the enemy faces.
            body->AddForce(transform().forward() * 32.0f, ForceMode::Impulse);
            body->AddForce(transform().up() * 8.0f, ForceMode::Impulse);
        }
    }
    alreadyAttacked = true;
    invoke(&enemyPaterolling::ResetAttack, timeBetweenAttacks);
}

void enemyPaterolling::ResetAttack() { alreadyAttacked = false; }

void enemyPaterolling::TakeDamage(int damage) {
    health -= static_cast<float>(damage);
    // Reaching exactly zero counts: 10 points and a hit of 10 schedule the destruction.
    if (health <= 0) invoke(&enemyPaterolling::DestroyEnemy, 0.5f);
}

void enemyPaterolling::DestroyEnemy() { scene().destroy(gameObject()); }

void enemyPaterolling::describe(Describe<enemyPaterolling>& d) {
    d.doc("projectile-throwing patroller: random points, sight and attack spheres, health");
    describeCommon(d);
    d.field("health", &enemyPaterolling::health, "hit points (0)");
    d.field("projectile", &enemyPaterolling::projectile, "the object copied as a projectile; needs a Rigidbody");
    d.op("TakeDamage", &enemyPaterolling::TakeDamage);
    d.op("DestroyEnemy", &enemyPaterolling::DestroyEnemy);
}

}  // namespace lt::game
