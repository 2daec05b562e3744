/*
 * Adds the enemy components to the global type registry, each under a string spelled like its
 * class. The string is separate from the C++ type, so renaming a class here does not change the
 * name it is registered under.
 */
#include "game/enemies/AiNew.h"
#include "game/enemies/CatchZone.h"
#include "game/enemies/DestroyZedrik.h"
#include "game/enemies/EnemyAIManual.h"
#include "game/enemies/EnemyAi.h"
#include "game/enemies/EnemyP.h"
#include "game/enemies/FieldOfView.h"
#include "game/enemies/GoTowardsEnemy.h"
#include "game/enemies/MonsterAi.h"
#include "game/enemies/OntriggerEnter.h"
#include "game/enemies/ToNextPoint.h"
#include "game/enemies/enemyPaterolling.h"
#include "game/register.h"
#include "runtime/scene/TypeRegistry.h"

namespace lt::game {

void registerEnemyTypes() {
    auto& r = TypeRegistry::global();
    r.add<EnemyAi>("EnemyAi");
    r.add<FieldOfView>("FieldOfView");
    r.add<EnemyP>("EnemyP");
    r.add<MonsterAi>("MonsterAi");
    // Its base SpherePatrol has no entry: findPlayer is pure virtual there, so that class cannot
    // be created itself.
    r.add<enemyPaterolling>("enemyPaterolling");
    r.add<AiNew>("AiNew");
    r.add<EnemyAIManual>("EnemyAIManual");
    r.add<GoTowardsEnemy>("GoTowardsEnemy");
    r.add<ToNextPoint>("ToNextPoint");
    r.add<DestroyZedrik>("DestroyZedrik");
    r.add<OntriggerEnter>("OntriggerEnter");
    r.add<CatchZone>("CatchZone");
}

}  // namespace lt::game
