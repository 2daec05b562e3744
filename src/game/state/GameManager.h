#pragma once
// The level session: decides when the level is won (all cakes handed in, railway part fitted, lever
// in the train), shows the completion and game-over screens, asks the ad service for one rewarded
// advertisement at completion, and offers the level's main-menu and restart buttons.
#include "game/ads/AdMob.h"
#include "runtime/core/Routine.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class InteractionManager;

class GameManager : public Component {
public:
    // Level data.
    bool isDead = false;              ///< while true: game-over screen shown, player hidden (false)
    Ref<GameObject> gameOver;         ///< the game-over screen, inactive in level data
    Ref<GameObject> player;           ///< the player's object
    Ref<GameObject> gameCompleted;    ///< the completion screen, inactive in level data
    Ref<Component> trainSound;        ///< the train's sound source, disabled; plays once enabled
    bool isYorbcakesColl = false;     ///< all cakes handed in (set by the hand-in zone)
    bool isTrainTrackAdded = false;   ///< the railway part is fitted (from "PutTrainPart")
    bool isTrainLiverAdded = false;   ///< the lever is in the train (from "PutLiver")
    int i = 1;                        ///< arms the completion advertisement: 1 until the first completed frame
    bool isAdShow = false;            ///< the completion advertisement is due
    bool lastAd = false;              ///< the completion advertisement has been requested

    // Looked up at start.
    Ref<AdMob> admediation;           ///< the scene's ad service; may be absent

    void start() override;
    void update() override;

    void PlayerDied();
    void GameCompleted();
    /// Loads the main menu (build number 0) at once.
    void MainMenuBtn();
    /// Loads the active scene again; the stored progress is restored again where the mode restores.
    void RestartBtn();

    static void describe(Describe<GameManager>& d);

private:
    Routine AdsRewarded();

    /// "Medium" or "Hard": the level started from its level data, so train keys left in the store by
    /// an earlier run count only once this run has fitted the part or the lever itself.
    bool m_startsFromLevelData = false;
    Ref<InteractionManager> m_interaction;
};

}  // namespace lt::game
