#include "game/events/CutScene.h"

#include "game/interaction/AllAudioManager.h"
#include "game/state/ProgressKeys.h"
#include "runtime/anim/Animator.h"
#include "runtime/core/Log.h"
#include "runtime/physics/Collider.h"
#include "runtime/store/Store.h"

namespace lt::game {

namespace {
void activate(const Ref<GameObject>& o) {
    if (o) o->setActive(true);
}

Animator* animatorOf(const Ref<GameObject>& o) { return o ? o->getComponent<Animator>() : nullptr; }
}  // namespace

void CutScene::start() {
    m_mode = progressStore(*this).getString(keys::kMode);
    Log::info(m_mode);
    allAudioManager = scene().findObjectOfType<AllAudioManager>();
}

void CutScene::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    // The zone stays armed until the component removes itself; the objects a second start would act on
    // are gone by then, so the cut scene plays once.
    if (m_playing) return;
    m_playing = true;
    activate(enemyAnim);
    if (Animator* a = animatorOf(enemyAnim)) a->SetBool("CutScene1", true);
    if (Animator* a = animatorOf(player)) {
        a->setEnabled(true);
        a->SetBool("CutScene1", true);
    }
    if (allAudioManager) allAudioManager->CutSceneOne();
    scene().destroy(walls);
    startRoutine(ResetValue());
}

Routine CutScene::ResetValue() {
    co_await seconds(kActing);
    scene().destroy(enemyAnim);
    if (Animator* a = animatorOf(player)) {
        a->setEnabled(false);
        a->SetBool("CutScene1", false);
    }
    co_await seconds(kRelease);
    activate(enemyPoliceMain);
    activate(enemyPolice);
    Modes();
    scene().destroy(*this);
}

// "Easy" releases enemyPolice and enemyPolice2, each harder mode one more; any other value none. The
// mode is the one the level started with: choosing another on the pause panel is for the next start.
void CutScene::Modes() {
    const std::string& mode = m_mode;
    const int count = mode == "Easy" ? 2 : mode == "Medium" ? 3 : mode == "Hard" ? 4 : 0;
    const Ref<GameObject>* byDifficulty[] = {&enemyPolice, &enemyPolice2, &enemyPolice3, &enemyPolice4};
    for (int i = 0; i < count; ++i) activate(*byDifficulty[i]);
}

void CutScene::describe(Describe<CutScene>& d) {
    d.doc("the opening cut scene's zone: acting enemy and player, music, walls removed, police released by difficulty");
    d.field("enemyAnim", &CutScene::enemyAnim, "the acting enemy with an Animator (\"CutScene1\"), inactive at first (null)");
    d.field("enemyPolice", &CutScene::enemyPolice, "police released in every mode (null)");
    d.field("enemyPoliceMain", &CutScene::enemyPoliceMain, "the main police enemy, released in every mode (null)");
    d.field("player", &CutScene::player, "the player with an Animator (\"CutScene1\"), switched off outside the cut scene (null)");
    d.field("walls", &CutScene::walls, "blocking walls destroyed when the cut scene starts (null)");
    d.field("enemyPolice2", &CutScene::enemyPolice2, "released in Easy, Medium and Hard (null)");
    d.field("enemyPolice3", &CutScene::enemyPolice3, "released in Medium and Hard (null)");
    d.field("enemyPolice4", &CutScene::enemyPolice4, "released in Hard (null)");
}

}  // namespace lt::game
