#pragma once
// When a patrol point lies where an enemy cannot stand (against a wall, beyond the town's edge, in a
// corner its radius does not fit), the agent stops short of it and the enemy would wait there for
// ever for a distance under a metre. A patrol point whose path has not shortened for a while is
// given up, as if reached, and the next one is chosen.
#include <limits>

#include "runtime/nav/NavMeshAgent.h"

namespace lt::game {

class StuckWatch {
public:
    /// True once the agent's remaining path has not shortened by 5 cm for `patience` seconds.
    bool stuck(const NavMeshAgent& agent, float dt, float patience = 2.0f) {
        if (agent.pathPending()) return false;
        const float remaining = agent.remainingDistance();
        if (remaining < m_best - 0.05f) {
            m_best = remaining;
            m_since = 0;
            return false;
        }
        m_since += dt;
        return m_since >= patience;
    }
    /// A new point: the watch starts again.
    void reset() {
        m_best = std::numeric_limits<float>::infinity();
        m_since = 0;
    }

private:
    float m_best = std::numeric_limits<float>::infinity();
    float m_since = 0;
};

}  // namespace lt::game
