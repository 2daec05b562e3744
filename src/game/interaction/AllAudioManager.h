#pragma once
// The level's shared sound cues: puzzle, item and event components name a cue instead of holding
// clips and sources. Some cues lower the background music for a moment or swap it for a cut scene;
// timed routines put it back (never cancelled: each restores its values when it ends).
#include <memory>

#include "runtime/audio/AudioSource.h"
#include "runtime/core/Routine.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class AllAudioManager : public Component {
public:
    Ref<AudioSource> playAudioSource;   ///< interface and pick-up sounds, one-shot
    Ref<AudioSource> BGMusic;           ///< the background music
    Ref<GameObject> BGMusic2;           ///< an object with the looping scaling-sound source
    Ref<GameObject> eventAudioSource;   ///< an object with a source, moved to where an event sound comes from
    std::shared_ptr<AudioClip> bgMusicDef, pickUp, jumpScare, InteractButton, boardNumbers, bigDoor, scaleBox,
        bodyDrag, cutScene1;
    Ref<GameObject> JumpscarePos, KeypadPos, bigDoorPos;  ///< where the event sounds come from
    float defaultVolume = 1;            ///< the music's volume, read from BGMusic at start

    void start() override;

    void PickUpAudio();
    void InteractButtonAudio();
    void KeypadPuzzleAudio();
    void OpenBigDoor();
    void JumpScareAudio();
    void CutSceneOne();
    /// Called every frame of the shrink light's beam; `scalPos` is not used.
    void ScaleGameObjAudio(GameObject* scalPos, bool isAudioTurnOn);
    void BodyDragAudio(GameObject* pos, bool isBodyDragging);

    static void describe(Describe<AllAudioManager>& d);

private:
    Routine BGReset();
    Routine ResetBGSound();
    AudioSource* eventSource() const;
    void playEventAt(const Ref<GameObject>& place, const std::shared_ptr<AudioClip>& clip);
};

}  // namespace lt::game
