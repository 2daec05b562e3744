#pragma once
// The cake counter of a level: how many Yorbcakes have been collected and which ones. The collection
// itself (collectibles, the hand-in zone, the on-screen counter) builds on these two fields.
#include <vector>

#include "runtime/scene/Describe.h"

namespace lt::game {

class CollectMemesManager : public Component {
public:
    int memeNumber = 0;            ///< cakes collected, 0–10
    std::vector<int> YorbNoS;      ///< per-cake slots: entry n (1–10) holds n once cake n is collected, else 0

    static void describe(Describe<CollectMemesManager>& d);
};

}  // namespace lt::game
