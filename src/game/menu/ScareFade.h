#pragma once
// A full-screen scare (the monster's face) that comes up gently for a player who asked for reduced
// flashes: instead of filling the screen in one frame it fades in over `fadeSeconds`, its bright
// marks dimmed. The sound and the catch around it are untouched. Without the setting it shows at once,
// as the level made it.
#include <vector>

#include "runtime/scene/Describe.h"

namespace lt {
class Image;
}

namespace lt::game {

class ScareFade : public Component {
public:
    float fadeSeconds = 0.6f;  ///< level data: how long the scare takes to come up, game seconds (0.6)
    float brightest = 0.5f;    ///< level data: the largest share of its colour a mark keeps, 0–1 (0.5)

    /// Shown: with reduced flashes on ("ReducedFlashes"), every Image below starts clear.
    void onEnable() override;
    void onDisable() override;
    void update() override;

    /// Whether the scare is coming up gently now.
    bool fading() const { return !m_images.empty(); }

    static void describe(Describe<ScareFade>& d);

private:
    struct Faded {
        Ref<Image> image;
        Color color;  // as the level made it
    };
    void collect(GameObject& o);
    std::vector<Faded> m_images;
    float m_t = 0;
};

}  // namespace lt::game
