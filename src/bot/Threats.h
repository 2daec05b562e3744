#pragma once
// What chases the player, as the player sees it: where each chaser was last seen, which way it
// faced and how it moved, and whether it is coming for the player now.
#include <string>
#include <vector>

#include "runtime/core/Math.h"
#include "runtime/nav/NavPath.h"

namespace lt::bot {

class Body;

class Threats {
public:
    struct Seen {
        std::string id;
        float keepAway = 6;
        float watchRange = 12;
        float cone = 0;
        Vec3 position{0};
        Vec3 facing{0, 0, 1};
        Vec3 velocity{0};   ///< m/s, from what was seen over the last frames
        double seenAt = -1; ///< game time it was last in sight (-1: never)
        bool inSight = false;
        bool coming = false;  ///< it sees the player (faces them from near) or makes for them
        float distance = 1e9f;
    };

    struct Chaser {
        std::string id;
        float keepAway = 6;     ///< nearer than this and it is coming
        float watchRange = 12;  ///< nearer than this, facing the player and closing in: coming
        float cone = 0;         ///< how wide it sees (degrees); keepAway counts only in its view (0: all round)
    };
    void setChasers(const std::vector<Chaser>& chasers);
    /// Looks about: who is in sight, where they are, who is coming.
    void update(const Body& body, double now, float dt);

    const std::vector<Seen>& seen() const { return m_seen; }
    /// The chasers coming for the player now.
    std::vector<const Seen*> coming() const;
    bool anyComing() const;
    /// Where routes should rather not go: round the chasers seen lately nearby.
    std::vector<NavCostCircle> avoidance(double now) const;
    /// Whether a place is out of sight of every chaser seen lately (a wall between).
    bool hiddenFrom(const Body& body, Vec3 place, double now) const;
    /// The nearest chaser seen lately to a place.
    float nearestTo(Vec3 place, double now) const;

private:
    std::vector<Seen> m_seen;
};

}  // namespace lt::bot
