#include "game/enemies/EnemyAi.h"

#include "game/enemies/FieldOfView.h"
#include "game/enemies/Sight.h"
#include "runtime/core/Layers.h"
#include "runtime/core/Random.h"
#include "runtime/core/Time.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/Physics.h"
#include "runtime/render/Camera.h"

namespace lt::game {

void EnemyAi::awake() {
    agent = getComponent<NavMeshAgent>();
    findFieldOfView();
}

// A cone on the enemy itself (or below it) is its own; only without one does the enemy read the
// scene's single cone. Sharing one cone between chasers would send every police officer in the town
// running whenever one of them saw the player.
void EnemyAi::findFieldOfView() {
    FieldOfView* own = gameObject().getComponentInChildren<FieldOfView>(true);
    fieldOfView = own ? own : scene().findObjectOfType<FieldOfView>();
}

// Objects later in the level file are not active yet when this one wakes: look again before the
// first update. A chaser dropped into a level without its player wired chases the "Player".
void EnemyAi::start() {
    if (!fieldOfView) findFieldOfView();
    if (!player.isSet()) player = scene().findWithTag("Player");
    if (startClearance > 0) keepClearOfPlayer();
}

// Whether the player, looking as they look now, may see an enemy standing at `at`: it lies within
// 60 degrees of where they face (a phone's view spans some 50 to either side) and nothing solid stands
// between their eyes and the enemy's.
bool EnemyAi::playerMaySee(Vec3 at) const {
    const Camera* camera = player->getComponentInChildren<Camera>();
    const Transform& view = camera ? camera->transform() : player->transform();
    const Vec3 eye = camera ? view.position() : player->transform().position() + Vec3(0, 0.7f, 0);
    const Vec3 target = at + sighVector;
    const Vec3 flatAhead{view.forward().x, 0, view.forward().z};
    const Vec3 flatTo{target.x - eye.x, 0, target.z - eye.z};
    if (sight::angleBetween(flatAhead, flatTo) > 60) return false;
    auto* physics = service<Physics>();
    if (!physics) return true;
    const LayerMask solid = fieldOfView ? fieldOfView->obstructionMask
                                        : LayerMask{LayerMask::of(Layers::nameToLayer("Default")).bits | LayerMask::of(Layers::nameToLayer("Ground")).bits |
                                                    LayerMask::of(Layers::nameToLayer("Wall")).bits};
    RaycastHit hit;
    return !physics->raycast(eye, sight::directionTo(eye, target), glm::distance(eye, target), solid, hit, QueryTriggers::Ignore);
}

// Released beside the player (or before their eyes) the chaser would catch them before they knew it was
// there. Where it was placed will do if it is far enough and out of sight; otherwise the farthest of its
// patrol points that is, or failing that the farthest of them all.
void EnemyAi::keepClearOfPlayer() {
    if (!player) return;
    const Vec3 playerAt = player->transform().position();
    const auto clear = [&](Vec3 p) { return glm::distance(p, playerAt) >= startClearance && !playerMaySee(p); };
    if (clear(transform().position())) return;
    GameObject* best = nullptr;
    bool bestClear = false;
    float bestDistance = -1;
    for (const Ref<GameObject>& point : walkPointTrans) {
        if (!point) continue;
        const Vec3 p = point->transform().position();
        const bool isClear = clear(p);
        const float d = glm::distance(p, playerAt);
        if ((isClear && !bestClear) || (isClear == bestClear && d > bestDistance)) {
            best = point.get();
            bestClear = isClear;
            bestDistance = d;
        }
    }
    if (!best) return;
    const Vec3 to = best->transform().position();
    if (!agent || !agent->Warp(to)) transform().setPosition(to);
    walkPointSet = false;
}

void EnemyAi::update() {
    auto* physics = service<Physics>();
    if (!physics) return;
    const Vec3 eye = transform().position() + sighVector;
    playerInSightRange = physics->checkSphere(eye, sightRange, whatIsPlayer);
    playerInAttackRange = physics->checkSphere(eye, attackRange, whatIsPlayer);
    const bool coneSees = fieldOfView && fieldOfView->canSeePlayer;

    if (!playerInSightRange && !playerInAttackRange && !coneSees) {
        setRun(false);
        Patroling();
        if (!isFootstep) startFootsteps(1.0f);
    } else if (!playerInSightRange && !playerInAttackRange) {
        // Seen through the cone: the quickest steps, taken before the run starts.
        if (!isFootstep) startFootsteps(0.2f);
        setRun(true);
        ChasePlayer();
    } else if (playerInSightRange && !playerInAttackRange) {
        setRun(true);
        if (!isFootstep) startFootsteps(0.5f);
        ChasePlayer();
    } else if (playerInSightRange && playerInAttackRange) {
        AttackPlayer();
    }
    // Inside the catch sphere but outside the sight sphere: nothing changes this frame.
}

// Run speed 2 with the wide sight sphere, or walking speed 1 with the narrow one.
void EnemyAi::setRun(bool run) {
    if (enemyRun) enemyRun->SetBool("isRun", run);
    if (agent) agent->speed = run ? 2.0f : 1.0f;
    sightRange = run ? 6.0f : 3.0f;
}

GameObject* EnemyAi::patrolPoint() const {
    return randomNo >= 0 && randomNo < static_cast<int>(walkPointTrans.size()) ? walkPointTrans[static_cast<size_t>(randomNo)].get()
                                                                                : nullptr;
}

void EnemyAi::Patroling() {
    if (!walkPointSet) SearchWalkPoint();
    if (!walkPointSet) return;
    GameObject* point = patrolPoint();
    if (!point) {  // a point removed from the level: choose another
        walkPointSet = false;
        return;
    }
    const Vec3 target = point->transform().position();
    if (agent) agent->SetDestination(target);
    if (glm::distance(transform().position(), target) < 1.0f || (agent && m_stuck.stuck(*agent, time().deltaTime))) {
        walkPointSet = false;
        m_stuck.reset();
    }
}

void EnemyAi::SearchWalkPoint() {
    // With no patrol points the enemy stands where it is.
    if (walkPointTrans.empty()) return;
    randomNo = Random::range(0, static_cast<int>(walkPointTrans.size()));
    GameObject* point = patrolPoint();
    auto* physics = service<Physics>();
    if (!point || !physics) return;
    RaycastHit hit;
    if (physics->raycast(point->transform().position(), -transform().up(), 2.0f, whatIsGround, hit)) walkPointSet = true;
}

void EnemyAi::ChasePlayer() {
    if (agent && player) agent->SetDestination(player->transform().position());
}

void EnemyAi::AttackPlayer() {
    if (player)
        if (auto* controller = player->getComponent<CharacterController>()) controller->setEnabled(false);
    if (witchAi) witchAi->setActive(false);
    if (witchObj) witchObj->setActive(true);
    if (enemyRun) enemyRun->SetBool("isAttack", true);
    if (agent) agent->SetDestination(transform().position());
    if (player) transform().lookAt(player->transform().position());
}

void EnemyAi::startFootsteps(float gap) {
    if (Footsteps && clip) Footsteps->PlayOneShot(clip);
    isFootstep = true;
    startRoutine(NextFootStep(gap));
}

Routine EnemyAi::NextFootStep(float speed) {
    co_await seconds(speed);
    if (Footsteps && clip2) Footsteps->PlayOneShot(clip2);
    isFootstep = false;
}

void EnemyAi::describe(Describe<EnemyAi>& d) {
    d.doc("sight-cone chaser: patrols its points, chases what its cone or sight sphere notices, catches");
    d.field("player", &EnemyAi::player, "the player's object");
    d.field("whatIsGround", &EnemyAi::whatIsGround, "layers that count as ground below a patrol point");
    d.field("whatIsPlayer", &EnemyAi::whatIsPlayer, "layers the sight and catch spheres detect");
    d.field("walkPointTrans", &EnemyAi::walkPointTrans, "the patrol points");
    d.field("randomNo", &EnemyAi::randomNo, "index of the current patrol point (0)");
    d.field("walkPointSet", &EnemyAi::walkPointSet, "a patrol point is being walked to (false)");
    d.field("sightRange", &EnemyAi::sightRange, "sight sphere radius until the first update, m (0)");
    d.field("attackRange", &EnemyAi::attackRange, "catch sphere radius, m (0)");
    d.field("enemyRun", &EnemyAi::enemyRun, "the body's Animator with \"isRun\" and \"isAttack\"");
    d.field("sighVector", &EnemyAi::sighVector, "world offset from the enemy to its eye point ([0,0,0])");
    d.field("witchObj", &EnemyAi::witchObj, "the catch object, inactive until the catch");
    d.field("witchAi", &EnemyAi::witchAi, "the roaming enemy object, hidden at the catch");
    d.field("Footsteps", &EnemyAi::Footsteps, "the footstep source");
    d.field("clip", &EnemyAi::clip, "first step of a footstep pair");
    d.field("clip2", &EnemyAi::clip2, "second step of a footstep pair");
    d.field("isFootstep", &EnemyAi::isFootstep, "a footstep pair is under way (false)");
    d.field("startClearance", &EnemyAi::startClearance,
            "m: switched on nearer the player than this, or in their view, the chaser starts at its farthest patrol point out of sight (0: where placed)");
}

}  // namespace lt::game
