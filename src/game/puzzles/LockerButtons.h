#pragma once
// The keypad panel of the locker: each digit button calls Number with its digit.
#include "runtime/scene/Describe.h"

namespace lt::game {

class Locker;
class AllAudioManager;

class LockerButtons : public Component {
public:
    Ref<Locker> locker;                    ///< the level's locker, found at start
    Ref<AllAudioManager> allAudioManager;  ///< found at start

    void start() override;

    /// Adds digit `N` (0-9) to the entry; does nothing once the code is right.
    void Number(int N);

    static void describe(Describe<LockerButtons>& d);
};

}  // namespace lt::game
