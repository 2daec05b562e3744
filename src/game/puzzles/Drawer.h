#pragma once
// A drawer (or any small openable piece of furniture): looked at for a frame and then used (key E or
// the on-screen interact latch), it flips its animation parameter and plays its opening or closing
// sound from the level's shared sound source, moved to the drawer. A use prompt shows while the
// player looks at a drawer.
#include <memory>
#include <string>

#include "runtime/anim/Animator.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class RaycastObject;
class CheckButtonPress;

class Drawer : public Component {
public:
    Ref<GameObject> t_useKey;              ///< level data: the use prompt
    bool isTrigger = false;                ///< the view ray rested on this drawer at the end of the last update
    bool isEnemy = false;                  ///< level data: not used by the logic
    Ref<Animator> a_AnimObject;            ///< level data: the drawer's animation
    std::string a_ParameterName;           ///< level data: the boolean parameter to flip
    bool a_isParameterValue = false;       ///< the parameter's value: true is open; drawers start shut
    Ref<RaycastObject> raycastObject;      ///< found at start
    Ref<AudioSource> singleAudioSource;    ///< the source on the object tagged "SingleAudioSource", found at start
    std::shared_ptr<AudioClip> open;       ///< level data: played when opening
    std::shared_ptr<AudioClip> close;      ///< level data: played when closing
    Ref<CheckButtonPress> checkButtonPress;///< found at start

    void start() override;
    void update() override;

    static void describe(Describe<Drawer>& d);

private:
    bool interactUsed() const;
    void flip();
};

}  // namespace lt::game
