#include "game/menu/Captions.h"

#include <algorithm>
#include <cmath>

#include "runtime/audio/Audio.h"
#include "runtime/core/Engine.h"
#include "runtime/ui/Graphic.h"

namespace lt::game {

void Captions::onEnable() {
    Audio* audio = service<Audio>();
    if (!audio) return;
    audio->observePlays(this, [this](const SoundStarted& s) {
        if (s.caption.empty()) return;
        // A sound less than a fifth placed (the music, the interface) has no side worth naming.
        heard({s.caption, s.object, s.position, s.spatialBlend >= 0.2f, s.voice, m_clock});
    });
}

void Captions::onDisable() {
    if (Audio* audio = service<Audio>()) audio->stopObserving(this);
    m_heard.clear();
}

// The same words from the same place again (the next footstep, the bell's next ring) renew its line.
void Captions::heard(const Heard& h) {
    std::erase_if(m_heard, [&](const Heard& e) { return e.caption == h.caption && e.object == h.object; });
    m_heard.push_back(h);
}

std::string Captions::line(const std::string& caption, Vec3 relative, bool placed) {
    const float across = std::hypot(relative.x, relative.z);
    if (!placed || across < 1.0f) return caption;
    // The angle from straight ahead, positive to the right: a quarter turn each way is the side.
    const float angle = glm::degrees(std::atan2(relative.x, relative.z));
    const char* side = std::abs(angle) <= 45 ? "ahead" : std::abs(angle) >= 135 ? "behind" : angle > 0 ? "right" : "left";
    return caption + " (" + side + ")";
}

void Captions::update() {
    Audio* audio = service<Audio>();
    m_clock += time().unscaledDeltaTime;
    const double now = m_clock;
    std::erase_if(m_heard, [&](const Heard& h) { return !(audio && audio->playing(h.voice)) && now - h.since >= minSeconds; });
    const AudioListener* ears = audio ? audio->listener() : nullptr;
    const Vec3 ear = ears ? ears->transform().position() : Vec3(0);
    const Quat toEars = ears ? glm::inverse(ears->transform().rotation()) : Quat(1, 0, 0, 0);
    // Off, the lines stay hidden and nothing is worded (the sounds heard are still kept, so that
    // switching captions on names those still playing).
    size_t shown = 0;
    for (auto it = m_heard.rbegin(); isOn && it != m_heard.rend() && shown < lines.size(); ++it, ++shown) {
        Text* t = lines[shown].get();
        if (!t) continue;
        // A source that moves (an officer's steps) is placed where it is now, as the player turns.
        const Vec3 at = it->object ? it->object->transform().position() : it->position;
        t->text = line(it->caption, toEars * (at - ear), it->placed);
        if (!t->gameObject().activeSelf()) t->gameObject().setActive(true);
    }
    for (size_t i = shown; i < lines.size(); ++i)
        if (Text* t = lines[i].get(); t && t->gameObject().activeSelf()) t->gameObject().setActive(false);
}

void Captions::describe(Describe<Captions>& d) {
    d.doc("captions: a line for each captioned sound playing, with the side it comes from");
    d.field("lines", &Captions::lines, "the caption lines (Text, each on its own object), the newest sound on the first");
    d.field("isOn", &Captions::isOn, "captions are shown; the settings set it from \"Captions\" (false)");
    d.field("minSeconds", &Captions::minSeconds, "the shortest time a caption stays up, real seconds (1.5)");
}

}  // namespace lt::game
