#pragma once
// A safety net for level authors: an object that falls below `floor` (a player slipping through a
// gap in the level, off a teleport gone wrong) is put back where it started, or at `respawn`,
// instead of falling for ever. The fall is logged as a warning with where it happened, so that the
// gap can be found and closed.
#include "runtime/core/Math.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class OutOfBounds : public Component {
public:
    float floor = -30;          ///< level data: the height below which the object is put back, m (-30)
    Ref<GameObject> respawn;    ///< level data: where it is put back (none: where it started)

    void start() override;
    void update() override;

    static void describe(Describe<OutOfBounds>& d);

private:
    Vec3 m_start{0};
};

}  // namespace lt::game
