/*
 * Polls the level's state each frame and drives the end screens from it. start() reads the mode
 * and finds the scene's services; update() then handles death, tests the three completion flags,
 * refreshes the two train flags from the stored progress and finally requests the advertisement.
 * The cake flag is not refreshed here, so it must be set from outside.
 */
#include "game/state/GameManager.h"

#include "game/state/InteractionManager.h"
#include "game/state/ProgressKeys.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/store/Store.h"

namespace lt::game {

void GameManager::start() {
    // Read once: a mode changed during the level has no effect on this session until the scene is
    // loaded again.
    m_startsFromLevelData = keys::isNoSaveMode(progressStore(*this).getString(keys::kMode));
    m_interaction = scene().findObjectOfType<InteractionManager>();
    admediation = scene().findObjectOfType<AdMob>();
    if (admediation) admediation->LoadBannerAd();
}

void GameManager::update() {
    PlayerDied();
    // The train flags are read here before the refresh below, so completion shows at the earliest in
    // the frame after the last placement wrote its key.
    if (isYorbcakesColl && isTrainTrackAdded && isTrainLiverAdded) {
        GameCompleted();
        // GameCompleted() repeats each frame from now on, but i drops to 0, so the advertisement
        // becomes due once.
        if (i == 1) {
            isAdShow = true;
            i = 0;
        }
    }
    // The session counts a key only when it reads exactly 1.
    const LevelProgress progress(*this);
    const InteractionManager* im = m_interaction.get();
    // Example: in a no-save mode a stored 1 from an earlier run is ignored until PutLiver sets
    // IsTrainliverAdded. Without an InteractionManager it stays ignored in that mode.
    const bool liverHere = !m_startsFromLevelData || (im && im->IsTrainliverAdded);
    const bool partHere = !m_startsFromLevelData || (im && im->IsTrainTrackAdded);
    // The flag is only raised here; a key that later reads something else does not lower it.
    if (progress.getInt(keys::kPutLiver) == 1 && liverHere) isTrainLiverAdded = true;
    if (progress.getInt(keys::kPutTrainPart) == 1 && partHere) isTrainTrackAdded = true;

    // Runs in the same frame that made the advertisement due. lastAd is set even without an ad
    // service, so the request is not tried again.
    if (isAdShow && !lastAd) {
        startRoutine(AdsRewarded());
        if (admediation) admediation->ShowRewardedAd();
        lastAd = true;
        isAdShow = false;
    }
}

void GameManager::PlayerDied() {
    // Clearing isDead stops the repeated calls but does not bring the player back or hide the
    // screen.
    if (!isDead) return;
    if (gameOver) gameOver->setActive(true);
    if (player) player->setActive(false);
}

void GameManager::GameCompleted() {
    if (gameCompleted) gameCompleted->setActive(true);
    if (trainSound) trainSound->setEnabled(true);
}

void GameManager::MainMenuBtn() {
    if (auto* scenes = service<SceneManager>()) scenes->loadScene(0);
}

void GameManager::RestartBtn() {
    if (auto* scenes = service<SceneManager>()) scenes->loadScene(scenes->activeBuildIndex());
}

Routine GameManager::AdsRewarded() {
    // The request does not wait for this routine: update() calls ShowRewardedAd() right after
    // starting it.
    Log::info("ShowRewardedAd");
    co_await seconds(0.5f);
}

void GameManager::describe(Describe<GameManager>& d) {
    d.doc("the level session: completion, game over, main-menu and restart buttons");
    d.field("isDead", &GameManager::isDead, "game-over screen shown and player hidden while true (false)");
    d.field("gameOver", &GameManager::gameOver, "the game-over screen, inactive");
    d.field("player", &GameManager::player, "the player's object");
    d.field("gameCompleted", &GameManager::gameCompleted, "the completion screen, inactive");
    d.field("trainSound", &GameManager::trainSound, "the train's sound source, disabled; enabled at completion");
    d.field("isYorbcakesColl", &GameManager::isYorbcakesColl, "all cakes handed in (false)");
    d.field("isTrainTrackAdded", &GameManager::isTrainTrackAdded, "railway part fitted (false)");
    d.field("isTrainLiverAdded", &GameManager::isTrainLiverAdded, "lever in the train (false)");
    d.field("i", &GameManager::i, "1 arms the completion advertisement (1)");
    d.field("isAdShow", &GameManager::isAdShow, "completion advertisement due (false)");
    d.field("lastAd", &GameManager::lastAd, "completion advertisement requested (false)");
    d.op("PlayerDied", &GameManager::PlayerDied);
    d.op("GameCompleted", &GameManager::GameCompleted);
    d.op("MainMenuBtn", &GameManager::MainMenuBtn);
    d.op("RestartBtn", &GameManager::RestartBtn);
}

}  // namespace lt::game
