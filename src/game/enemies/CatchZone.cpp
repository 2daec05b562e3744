/*
 * Trigger events track whether the player is in the zone, while tryCatch decides the catch: at
 * once on entry, then again each frame from update for as long as m_inside is set. A blocked line
 * of sight leaves that state alone, so the next frame tries again. A catch sets caught, which
 * stops both paths.
 */
#include "game/enemies/CatchZone.h"

#include "runtime/core/Layers.h"
#include "runtime/core/Log.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/Physics.h"

namespace lt::game {

void CatchZone::onTriggerEnter(Collider& other) {
    if (caught || !other.gameObject().compareTag("Player")) return;
    // Set before the attempt, because a successful tryCatch clears it again.
    m_inside = &other.gameObject();
    tryCatch(other.gameObject());
}

void CatchZone::onTriggerExit(Collider& other) {
    if (other.gameObject().compareTag("Player")) m_inside = nullptr;
}

void CatchZone::update() {
    if (!caught && m_inside) tryCatch(*m_inside);
}

// Chest to chest, against the level's walls and solid things: the zone is a sphere and reaches
// through a fence that the enemy cannot.
void CatchZone::tryCatch(GameObject& player) {
    // With no physics service the wall test is skipped and the catch goes ahead.
    if (Physics* physics = service<Physics>()) {
        const Vec3 from = transform().position() + Vec3(0, 1, 0);
        const Vec3 to = player.transform().position();
        const float len = glm::distance(from, to);
        LayerMask walls{0};
        // A layer name that gives a negative index is left out, since shifting by it would be
        // undefined.
        for (const char* layer : {"Wall", "Default"})
            if (const int n = Layers::nameToLayer(layer); n >= 0) walls.bits |= 1u << n;
        RaycastHit hit;
        // The length check avoids dividing by zero; a player that close counts as unobstructed.
        if (len > 1e-3f && physics->raycast(from, (to - from) / len, len, walls, hit, QueryTriggers::Ignore)) return;
    }
    // Set before the bodies are switched and the bindings run, so that a nested trigger event
    // cannot catch twice.
    caught = true;
    m_inside = nullptr;
    if (auto* controller = player.getComponent<CharacterController>()) controller->setEnabled(false);
    if (enemyBody) enemyBody->setActive(false);
    if (caughtObject) caughtObject->setActive(true);
    Log::info("Player caught by \"" + (enemyBody ? enemyBody->name() : gameObject().name()) + "\"");
    callAll(onCaught);
}

void CatchZone::describe(Describe<CatchZone>& d) {
    d.doc("an enemy's catch zone: the player entering it stops, the enemy's body hides and the catch object shows; once");
    d.field("caughtObject", &CatchZone::caughtObject, "shown at the catch: the sting and the caught screen (null)");
    d.field("enemyBody", &CatchZone::enemyBody, "the roaming enemy, hidden at the catch (null)");
    d.field("onCaught", &CatchZone::onCaught, "operations called at the catch, such as the patroller's CaughtPlayer");
    d.state("caught", &CatchZone::caught, "the player has been caught here");
}

}  // namespace lt::game
