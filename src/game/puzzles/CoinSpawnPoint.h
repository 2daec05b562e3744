#pragma once
// Lists of coins and spawn places that a level may keep together; nothing reads them.
#include <vector>

#include "runtime/scene/Describe.h"

namespace lt::game {

class CoinSpawnPoint : public Component {
public:
    std::vector<Ref<GameObject>> coins;       ///< level data: not used by the logic
    std::vector<Ref<GameObject>> spawnPoint;  ///< level data: places in the scene; not used by the logic

    static void describe(Describe<CoinSpawnPoint>& d) {
        d.doc("lists of coins and spawn places; no behaviour");
        d.field("coins", &CoinSpawnPoint::coins, "coin objects (not used)");
        d.field("spawnPoint", &CoinSpawnPoint::spawnPoint, "spawn places (not used)");
    }
};

}  // namespace lt::game
