#pragma once
// A one-shot jump-scare zone: whatever its layers let in either shows the jump-scare object
// (isActivate), or startles the player with the "isScared" animation and the jump-scare sound, which
// dips the music (isDeactivate), or both; then the zone destroys its own object. HideJumpScare, called
// by an animation event or a control, plays the object's "Hide" animation and removes it 0.8 s later.
#include "runtime/core/Routine.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class AllAudioManager;

class JumpScareTrigger : public Component {
public:
    /// Game seconds from HideJumpScare to the end of the scare.
    static constexpr float kHideTime = 0.8f;

    bool isActivate = false;        ///< level data: entering shows jumpscareObj
    bool isDeactivate = false;      ///< level data: entering startles the player
    Ref<GameObject> jumpscareObj;   ///< level data: the jump-scare object (Animator with "Hide")
    Ref<GameObject> Player;         ///< level data: the player (Animator with "isScared")
    Ref<AllAudioManager> allAudioManager;  ///< found at start

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void HideJumpScare();

    static void describe(Describe<JumpScareTrigger>& d);

private:
    Routine WaitAndHide();
};

}  // namespace lt::game
