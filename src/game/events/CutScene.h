#pragma once
// The opening cut scene's zone. The player walking in plays the enemy's and the player's "CutScene1"
// animations with the cut-scene music and removes the blocking walls; 6.3 s later the acting enemy is
// gone and the player's animation stops; 3 s after that the police are released, as many as the
// difficulty stored under "Mode" asks for, and the component removes itself (the zone stays, inert).
#include <string>

#include "runtime/core/Routine.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class AllAudioManager;

class CutScene : public Component {
public:
    /// Game seconds from the start to the end of the acting, and from there to the release.
    static constexpr float kActing = 6.3f, kRelease = 3.0f;

    Ref<GameObject> enemyAnim;        ///< level data: the acting enemy (Animator), inactive until the zone is entered
    Ref<GameObject> enemyPolice;      ///< level data: police released in every mode
    Ref<GameObject> enemyPoliceMain;  ///< level data: the main police enemy, released in every mode
    Ref<GameObject> player;           ///< level data: the player (Animator, switched on only while acting)
    Ref<GameObject> walls;            ///< level data: blocking walls, destroyed when the cut scene starts
    Ref<GameObject> enemyPolice2;     ///< level data: released in "Easy", "Medium" and "Hard"
    Ref<GameObject> enemyPolice3;     ///< level data: released in "Medium" and "Hard"
    Ref<GameObject> enemyPolice4;     ///< level data: released in "Hard"
    Ref<AllAudioManager> allAudioManager;  ///< found at start

    void start() override;
    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<CutScene>& d);

private:
    Routine ResetValue();
    void Modes();
    bool m_playing = false;  // the cut scene has started: a second entry does not start it again
    std::string m_mode;      // "Mode" as the level started: a mode chosen on the pause panel is the next start's
};

}  // namespace lt::game
