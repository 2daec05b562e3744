/*
 * Serves a play request by moving the shared source object to this component and playing the clip
 * there once.
 */
#include "game/interaction/PlaySound.h"

namespace lt::game {

void PlaySound::update() {
    if (!playAudio) return;
    if (audioSource) {
        audioSource->transform().setPosition(transform().position());
        if (auto* s = audioSource->getComponent<AudioSource>(); s && clip) s->PlayOneShot(clip);
    }
    // Cleared even when the source or clip is missing, so an unserved request is dropped, not
    // played later.
    playAudio = false;
}

void PlaySound::describe(Describe<PlaySound>& d) {
    d.doc("plays a clip at its own place on request (playAudio)");
    d.field("audioSource", &PlaySound::audioSource, "object with the source to play on");
    d.field("clip", &PlaySound::clip, "the clip");
    d.field("playAudio", &PlaySound::playAudio, "play request (false)");
}

}  // namespace lt::game
