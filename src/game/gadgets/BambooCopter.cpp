/*
 * Places an object afresh on each physics step from a start point captured once, so a position set
 * from elsewhere lasts only until the next step.
 */
#include "game/gadgets/BambooCopter.h"

#include <cmath>

#include "runtime/core/Time.h"

namespace lt::game {

void BambooCopter::start() {
    originalPos = tempPosition = transform().position();
}

// Every step starts again from originalPos, so the sideways offset never adds up.
void BambooCopter::fixedUpdate() {
    tempPosition = originalPos;
    // A constant shift, not a drift: a speed of 2 with a 0.02 s step gives 0.04 units.
    tempPosition.x = originalPos.x + horizontalSpeed * time().fixedDeltaTime;
    // With the defaults the top, 0.5 above the start, comes at about 1.57 s and a full cycle takes
    // about 6.28 s.
    tempPosition.y = originalPos.y + amplitude * static_cast<float>(std::sin(time().realtimeSinceStartup * verticalSpeed));
    transform().setPosition(tempPosition);
}

void BambooCopter::describe(Describe<BambooCopter>& d) {
    d.doc("a hovering copter bobbing about its start on the real-time clock");
    d.field("horizontalSpeed", &BambooCopter::horizontalSpeed, "sideways offset = this × physics step length, along world x (0)");
    d.field("verticalSpeed", &BambooCopter::verticalSpeed, "bobbing rate, radians per real second (1)");
    d.field("amplitude", &BambooCopter::amplitude, "bobbing height above and below the start, units (0.5)");
}

}  // namespace lt::game
