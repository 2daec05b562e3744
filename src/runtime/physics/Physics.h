#pragma once
// The physics service on Bullet: one world for the running game. Colliders, rigid bodies, character
// controllers and wheels register themselves while they are switched on; the service keeps Bullet in
// step with their transforms, steps the world by exactly one fixed step per physicsStep, writes the
// moving bodies' poses back and then delivers trigger enter/exit events.
#include <memory>
#include <vector>

#include "runtime/core/DebugDraw.h"
#include "runtime/core/Layers.h"
#include "runtime/core/Math.h"
#include "runtime/core/Service.h"

namespace lt {

class Collider;
class CharacterController;
class Engine;
class GameObject;
class Rigidbody;
class WheelCollider;

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  ///< the body the collider belongs to, or nullptr
    /// The object that carries the collider's rigid body, or the collider's own object without one.
    GameObject* object = nullptr;
};

/// Whether a query reports trigger volumes. The game's queries do (the default).
enum class QueryTriggers { Collide, Ignore };

class Physics : public Service, public DebugDrawSource {
public:
    Physics();
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    Vec3 gravity() const;
    void setGravity(Vec3 g);

    // --- Queries (they see every change the game made to transforms and colliders so far) ----------
    /// The nearest collider on a layer of `mask` along the ray, within `maxDistance` metres. A collider
    /// the ray starts inside is not reported; mesh colliders are hit from their outside only.
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
                 QueryTriggers triggers = QueryTriggers::Collide);
    /// Whether any collider on a layer of `mask` overlaps the sphere (touching counts).
    bool checkSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers triggers = QueryTriggers::Collide);
    /// Every collider on a layer of `mask` that overlaps the sphere, in creation order of the colliders
    /// (Collider::serial), so the first one is the same from call to call.
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, LayerMask mask,
                                         QueryTriggers triggers = QueryTriggers::Collide);

    // --- Service ---------------------------------------------------------------------------------------
    void physicsStep(float fixedDt) override;
    void debugLines(std::vector<DebugLine>& out) const override;

    /// Brings Bullet up to date with moved objects and changed components (every query does this).
    void sync();

    // Registration by the components themselves (onEnable / onDisable).
    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& b);
    void remove(Rigidbody& b);
    /// Moves a character controller by collide-and-slide; returns CollisionFlags bits.
    uint8_t move(CharacterController& cc, Vec3 displacement);

    struct World;  ///< Bullet's side, private to the service

private:
    std::unique_ptr<World> m_world;
};

/// Registers the physics component types and the level "physics" settings section ({"gravity": [x,y,z]}).
void registerPhysicsTypes();

}  // namespace lt
