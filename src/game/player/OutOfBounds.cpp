/*
 * Remembers the start position, then compares the object's height with floor every frame. A fall
 * is logged and undone by moving the object and stopping its walker's fall.
 */
#include "game/player/OutOfBounds.h"

#include <cstdio>

#include "game/player/PlayerMovementMobile.h"
#include "runtime/core/Log.h"

namespace lt::game {

void OutOfBounds::start() { m_start = transform().position(); }

void OutOfBounds::update() {
    const Vec3 at = transform().position();
    // Exactly at floor still counts as inside: with -30, a height of -30 stays and -30.1 is put
    // back.
    if (at.y >= floor) return;
    const Vec3 back = respawn ? respawn->transform().position() : m_start;
    char line[200];
    std::snprintf(line, sizeof line, "\"%s\" fell out of the level at (%.1f, %.1f, %.1f); put back at (%.1f, %.1f, %.1f)",
                  gameObject().name().c_str(), at.x, at.y, at.z, back.x, back.y, back.z);
    Log::warning(line);
    transform().setPosition(back);
    // The fall has built up speed in velocity; kept, it would carry on from the new place.
    if (auto* movement = getComponent<PlayerMovementMobile>()) movement->velocity = Vec3(0);
}

void OutOfBounds::describe(Describe<OutOfBounds>& d) {
    d.doc("puts its object back where it started (or at respawn) when it falls below floor, with a warning");
    d.field("floor", &OutOfBounds::floor, "height below which the object is put back, m (-30)");
    d.field("respawn", &OutOfBounds::respawn, "where it is put back (null: where it started)");
}

}  // namespace lt::game
