/*
 * Fades in and dims the Images of a scare while reduced flashes are on. onEnable() records each
 * Image with its original colour, update() computes the shown colour from that record, and
 * onDisable() puts the originals back. An empty list means no fade, so update() and onDisable()
 * then do nothing.
 */
#include "game/menu/ScareFade.h"

#include <algorithm>

#include "game/state/ProgressKeys.h"
#include "runtime/core/Time.h"
#include "runtime/store/Store.h"
#include "runtime/ui/Graphic.h"

namespace lt::game {

// Walks the whole subtree, parents before children, so nested Images fade too.
void ScareFade::collect(GameObject& o) {
    for (Image* i : o.getComponents<Image>()) m_images.push_back({i, i->color});
    for (Transform* c : o.transform().children()) collect(c->gameObject());
}

void ScareFade::onEnable() {
    m_images.clear();
    m_t = 0;
    // The setting is read at each showing, so a change counts from the next one.
    if (progressStore(*this).getInt(keys::kReducedFlashes) < 1) return;
    collect(gameObject());
    // Applies the fade within the enabling call instead of leaving the original colours until the
    // next update.
    update();
}

void ScareFade::onDisable() {
    // Without this, the next onEnable() would record the dimmed colours as the originals.
    for (const Faded& f : m_images)
        if (Image* i = f.image.get()) i->color = f.color;
    m_images.clear();
}

void ScareFade::update() {
    if (m_images.empty()) return;
    m_t += time().deltaTime;
    // With 0.6 s, 0.3 s gives 0.5; a time of zero or less gives full alpha at once, without
    // dividing.
    const float k = fadeSeconds > 0 ? std::clamp(m_t / fadeSeconds, 0.0f, 1.0f) : 1.0f;
    for (const Faded& f : m_images) {
        Image* i = f.image.get();
        if (!i) continue;
        // The dark backing keeps its colour and fades in; a bright mark (the eyes) keeps at most
        // `brightest` of its light, so nothing flares up across the screen.
        const float light = std::max({f.color.r, f.color.g, f.color.b});
        // One factor for all three channels keeps the hue: (1, 0.8, 0.2) with brightest 0.5
        // becomes (0.5, 0.4, 0.1).
        const float dim = light > brightest ? brightest / light : 1.0f;
        i->color = Color{f.color.r * dim, f.color.g * dim, f.color.b * dim, f.color.a * k};
    }
}

void ScareFade::describe(Describe<ScareFade>& d) {
    d.doc("a full-screen scare that fades in, its bright marks dimmed, when reduced flashes are on");
    d.field("fadeSeconds", &ScareFade::fadeSeconds, "how long the scare takes to come up with reduced flashes, game seconds (0.6)");
    d.field("brightest", &ScareFade::brightest, "the largest share of its colour a mark keeps with reduced flashes, 0-1 (0.5)");
}

}  // namespace lt::game
