#pragma once
// The difficulty on the pause panel: it names the mode this run of the level plays, and its three
// buttons choose the mode of the next start of a level ("Mode", as the menu's difficulty page
// writes it), saying what that choice changes. The run under way keeps its own mode.
#include <array>
#include <string>

#include "runtime/scene/Describe.h"

namespace lt {
class Image;
class Text;
}

namespace lt::game {

class PauseDifficulty : public Component {
public:
    Ref<Text> modeTextUI;              ///< level data: names the mode in play (and the one chosen next)
    Ref<Text> noteTextUI;              ///< level data: what the chosen mode means
    std::array<std::string, 3> notes;  ///< level data: what Easy, Medium and Hard mean, in that order
    std::array<Ref<Image>, 3> buttons;  ///< level data: the Easy, Medium and Hard buttons' Images; the chosen one is lit
    Color chosenColor{0.27f, 0.38f, 0.66f, 1};  ///< level data: the colour of the chosen mode's button

    void start() override;
    void Easy() { choose("Easy"); }
    void Medium() { choose("Medium"); }
    void Hard() { choose("Hard"); }

    /// The mode this run plays, as "Mode" read when the level started ("" when none was chosen).
    const std::string& modeInPlay() const { return m_inPlay; }

    static void describe(Describe<PauseDifficulty>& d);

private:
    void choose(const char* mode);
    void show();
    std::string m_inPlay;
    std::array<Color, 3> m_normal{};  // the buttons' own colours
};

}  // namespace lt::game
