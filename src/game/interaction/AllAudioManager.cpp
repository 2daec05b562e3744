/*
 * Turns named cues into playback on a few shared sources. Pick-up and interface cues play in
 * place, while event cues first move one common source to where the sound belongs, and body
 * dragging loops on that same source. Cues that touch the music change it at once and leave a
 * timed routine to restore it from the volume saved in start, so start has to run before the first
 * of them.
 */
#include "game/interaction/AllAudioManager.h"

#include "runtime/core/Log.h"

namespace lt::game {

namespace {
// A jump scare or a dragged body ducks the music to this volume for a moment.
constexpr float kDuckedVolume = 0.3f;

// A missing object and an object without a source both give null, so callers test a single
// pointer.
AudioSource* sourceOn(const Ref<GameObject>& o) { return o ? o->getComponent<AudioSource>() : nullptr; }
void playOnce(AudioSource* s, const std::shared_ptr<AudioClip>& clip) {
    if (s && clip) s->PlayOneShot(clip);
}
}  // namespace

void AllAudioManager::start() {
    // Both restore routines return the music to this value. Without a music source it keeps its
    // initial 1.
    if (BGMusic) defaultVolume = BGMusic->volume;
}

AudioSource* AllAudioManager::eventSource() const { return sourceOn(eventAudioSource); }

void AllAudioManager::playEventAt(const Ref<GameObject>& place, const std::shared_ptr<AudioClip>& clip) {
    // The move comes before the sound so that it is heard from the new place. With no place set,
    // the clip still plays from wherever the source last stood.
    if (eventAudioSource && place) eventAudioSource->transform().setPosition(place->transform().position());
    playOnce(eventSource(), clip);
}

void AllAudioManager::PickUpAudio() { playOnce(playAudioSource.get(), pickUp); }

void AllAudioManager::InteractButtonAudio() { playOnce(playAudioSource.get(), InteractButton); }

void AllAudioManager::KeypadPuzzleAudio() { playEventAt(KeypadPos, boardNumbers); }

void AllAudioManager::OpenBigDoor() { playEventAt(bigDoorPos, bigDoor); }

void AllAudioManager::JumpScareAudio() {
    if (BGMusic) BGMusic->volume = kDuckedVolume;
    playEventAt(JumpscarePos, jumpScare);
    // The duck is brief: music saved at 0.8 drops to 0.3 and is back at 0.8 after 0.2 seconds.
    startRoutine(BGReset());
}

void AllAudioManager::CutSceneOne() {
    if (BGMusic) {
        // The cut-scene clip must not repeat while it waits for ResetBGSound, which turns looping
        // on again.
        BGMusic->loop = false;
        BGMusic->clip = cutScene1;
        BGMusic->volume = 1;
        BGMusic->Play();
    }
    startRoutine(ResetBGSound());
}

void AllAudioManager::ScaleGameObjAudio(GameObject*, bool isAudioTurnOn) {
    AudioSource* s = sourceOn(BGMusic2);
    if (!s) return;
    s->setEnabled(isAudioTurnOn);
    // Switching off ends here, leaving the clip and loop setting as they were.
    if (!isAudioTurnOn) return;
    s->clip = scaleBox;
    s->loop = true;
}

void AllAudioManager::BodyDragAudio(GameObject* pos, bool isBodyDragging) {
    AudioSource* s = eventSource();
    if (!isBodyDragging) {
        if (s) s->setEnabled(false);
        // Unlike a jump scare, a drag starts no timer when it begins. The music stays ducked until
        // the call that ends the drag, then returns 0.2 seconds later.
        startRoutine(BGReset());
        return;
    }
    if (BGMusic) BGMusic->volume = kDuckedVolume;
    // The source is placed once per call, so it follows a moving body only if the caller keeps
    // calling.
    if (eventAudioSource && pos) eventAudioSource->transform().setPosition(pos->transform().position());
    Log::info("Sound Generated");
    if (!s) return;
    s->setEnabled(true);
    s->clip = bodyDrag;
    s->Play();
    s->loop = true;
}

Routine AllAudioManager::BGReset() {
    co_await seconds(0.2f);
    if (BGMusic) BGMusic->volume = defaultVolume;
}

Routine AllAudioManager::ResetBGSound() {
    co_await seconds(4.25f);
    // Checked after the wait, not before, because the source may have gone during those 4.25
    // seconds.
    if (!BGMusic) co_return;
    BGMusic->loop = true;
    // Clip, loop and volume are all put back before Play, since CutSceneOne replaced all three.
    BGMusic->clip = bgMusicDef;
    BGMusic->volume = defaultVolume;
    BGMusic->Play();
}

void AllAudioManager::describe(Describe<AllAudioManager>& d) {
    d.doc("the level's shared sound cues");
    d.field("playAudioSource", &AllAudioManager::playAudioSource, "interface and pick-up sounds");
    d.field("BGMusic", &AllAudioManager::BGMusic, "the background music source");
    d.field("BGMusic2", &AllAudioManager::BGMusic2, "object with the looping scaling-sound source");
    d.field("eventAudioSource", &AllAudioManager::eventAudioSource, "object with the movable event source");
    d.field("bgMusicDef", &AllAudioManager::bgMusicDef, "default background music");
    d.field("pickUp", &AllAudioManager::pickUp, "picking up an object");
    d.field("jumpScare", &AllAudioManager::jumpScare, "a jump scare");
    d.field("InteractButton", &AllAudioManager::InteractButton, "opening the keypad");
    d.field("boardNumbers", &AllAudioManager::boardNumbers, "a keypad digit accepted");
    d.field("bigDoor", &AllAudioManager::bigDoor, "the locker's big door opening");
    d.field("scaleBox", &AllAudioManager::scaleBox, "the shrink light's beam");
    d.field("bodyDrag", &AllAudioManager::bodyDrag, "a body being dragged");
    d.field("cutScene1", &AllAudioManager::cutScene1, "the first cut scene's music");
    d.field("JumpscarePos", &AllAudioManager::JumpscarePos, "where the jump-scare sound comes from");
    d.field("KeypadPos", &AllAudioManager::KeypadPos, "where the keypad sound comes from");
    d.field("bigDoorPos", &AllAudioManager::bigDoorPos, "where the big door's sound comes from");
    d.op("PickUpAudio", &AllAudioManager::PickUpAudio);
    d.op("InteractButtonAudio", &AllAudioManager::InteractButtonAudio);
    d.op("KeypadPuzzleAudio", &AllAudioManager::KeypadPuzzleAudio);
    d.op("OpenBigDoor", &AllAudioManager::OpenBigDoor);
    d.op("JumpScareAudio", &AllAudioManager::JumpScareAudio);
    d.op("CutSceneOne", &AllAudioManager::CutSceneOne);
}

}  // namespace lt::game
