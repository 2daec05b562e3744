#pragma once
// An agent that walks the level's navmesh: give it a destination and it finds a path and walks it
// through the Detour crowd (other agents are steered round), moving its object's transform.
//
// Timing: SetDestination takes effect at once (destination and remainingDistance answer in the same
// frame); the crowd moves every agent once per frame in the navigation service's advance hook, after
// all update steps and timed routines and before rendering. So an update step reads the pose and
// distances of the previous frame's move.
//
// remainingDistance: the length of the path still to walk, from the agent to the end of its path
// (the nearest reachable point when the destination cannot be reached). 0 while the agent has no
// destination. Between SetDestination and the crowd's first plan (the rest of that frame, or longer
// for a long path) it is the straight-line distance to the destination, so a new far destination
// never reads as "arrived".
#include "runtime/core/Component.h"
#include "runtime/nav/NavFlags.h"
#include "runtime/core/Math.h"
#include "runtime/scene/Describe.h"

namespace lt {

class NavService;

/// How an agent steers round other agents. Every quality above None uses the crowd's one steering
/// set; None walks straight through other agents (neither avoided nor pushed apart).
enum class ObstacleAvoidanceType {
    NoObstacleAvoidance = 0,
    LowQualityObstacleAvoidance = 1,
    MedQualityObstacleAvoidance = 2,
    GoodQualityObstacleAvoidance = 3,
    HighQualityObstacleAvoidance = 4,
};
template <>
struct EnumNames<ObstacleAvoidanceType> {
    static constexpr std::pair<const char*, int> values[] = {
        {"NoObstacleAvoidance", 0},          {"LowQualityObstacleAvoidance", 1}, {"MedQualityObstacleAvoidance", 2},
        {"GoodQualityObstacleAvoidance", 3}, {"HighQualityObstacleAvoidance", 4},
    };
};

class NavMeshAgent : public Component {
public:
    // --- Level data ----------------------------------------------------------------------------------
    float speed = 3.5f;             ///< top speed, m/s (3.5)
    float acceleration = 8.0f;      ///< m/s² for speeding up and braking (8)
    float angularSpeed = 120.0f;    ///< turning rate while moving, degrees/s (120)
    float stoppingDistance = 0.0f;  ///< brakes to a stop this far from the end of the path, m (0)
    float radius = 0.5f;            ///< for steering round other agents, m (0.5)
    float height = 2.0f;            ///< m (2)
    float baseOffset = 0.0f;        ///< the object's origin sits this far above the navmesh, m (0)
    bool isStopped = false;         ///< brakes and holds still while true; the path is kept (false)
    bool updateRotation = true;     ///< turns the object upright to face where it walks (true)
    bool autoBraking = true;        ///< slows down to arrive at the end of the path (true)
    /// steering round other agents (HighQualityObstacleAvoidance)
    ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::HighQualityObstacleAvoidance;

    static void describe(Describe<NavMeshAgent>& d);

    // --- Operations ----------------------------------------------------------------------------------
    /// Heads for `target` (the setter of the destination); a point off the mesh is replaced by the
    /// nearest point on it. False when the agent is not on the navmesh or no mesh lies near the
    /// target (the old path is kept then). Asked before the level's navmesh is baked (in an awake
    /// step), it is kept and followed once the agent stands on the mesh.
    bool SetDestination(Vec3 target);
    /// Whether a path leads from where the agent stands on the mesh to `target` (snapped to the mesh
    /// within 2 m across and 4 m up or down), without walking it. PathInvalid while the agent is off
    /// the mesh.
    NavMeshPathStatus CalculatePath(Vec3 target) const;
    /// Drops the path: the agent brakes to a stop.
    void ResetPath();
    /// Moves the agent to the navmesh point nearest `position` at once, without a path. False when no
    /// mesh lies near.
    bool Warp(Vec3 position);

    // --- State ---------------------------------------------------------------------------------------
    /// The point the agent is heading for (on the mesh); its own position when it has no path.
    Vec3 destination() const;
    /// Metres of path still to walk (see the top of this file).
    float remainingDistance() const;
    /// The crowd has planned a path to the destination (perhaps only to its nearest reachable point).
    bool hasPath() const;
    /// A destination was set and the crowd has not planned its path yet.
    bool pathPending() const;
    /// Current velocity in m/s (world).
    Vec3 velocity() const;
    /// Whether the agent stands on the navmesh (in the crowd).
    bool isOnNavMesh() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class NavService;
    NavService* nav() const;
    // Scratch state kept by the navigation service.
    int m_crowdIndex = -1;
    bool m_hasTarget = false;
    Vec3 m_target{0};            // projected destination
    bool m_hasWaitingTarget = false;  // set before the level's navmesh existed
    Vec3 m_waitingTarget{0};
    Vec3 m_lastWritten{0};       // where the service last put the transform
    uint32_t m_failedVersion = 0;  // transform version at a failed placement (retried once moved)
    mutable int64_t m_remainingFrame = -1;  // remainingDistance is worked out once per frame
    mutable float m_remaining = 0;
};

}  // namespace lt
