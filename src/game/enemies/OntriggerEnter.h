#pragma once
// The gate zone: the player entering shows a message; two seconds later the gate opens with a sound,
// and three seconds after that the zone removes itself. Leaving hides the message at once.
#include <memory>

#include "runtime/anim/Animator.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/Routine.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class OntriggerEnter : public Component {
public:
    Ref<GameObject> text;             ///< level data: the message object
    Ref<Animator> doorAnim1;          ///< level data: the gate's animator ("Gate1Open", "Gate2Open")
    Ref<AudioSource> audio;           ///< level data: the source that plays the gate sound
    std::shared_ptr<AudioClip> clip;  ///< level data: the gate sound

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void describe(Describe<OntriggerEnter>& d);

private:
    Routine Wait();
};

}  // namespace lt::game
