#pragma once
// Captions for the sounds that carry meaning: while a sound whose clip or source has a caption plays
// (a door, breaking glass, the monster's bell, footsteps, the police whistle, the train), a line
// names it and the side it comes from as the player faces (ahead, left, right, behind). Off unless
// the player switches captions on in the settings. A short sound keeps its line long enough to read.
#include <string>
#include <vector>

#include "runtime/scene/Describe.h"

namespace lt {
class Text;
}

namespace lt::game {

class Captions : public Component {
public:
    std::vector<Ref<Text>> lines;  ///< level data: the caption lines, the newest sound on the first; hidden while unused
    bool isOn = false;             ///< captions are shown (the settings set it from "Captions")
    float minSeconds = 1.5f;       ///< level data: the shortest time a caption stays up, real seconds (1.5)

    void onEnable() override;
    void onDisable() override;
    void update() override;

    /// What a caption line says for `caption` heard from `relative` (the source in the listener's own
    /// axes: x right, z ahead): "A bell rings (left)"; a sound without a place has no side.
    static std::string line(const std::string& caption, Vec3 relative, bool placed);

    static void describe(Describe<Captions>& d);

private:
    struct Heard {
        std::string caption;
        Ref<GameObject> object;
        Vec3 position{0};
        bool placed = false;
        uint32_t voice = 0;
        double since = 0;  // m_clock when it started
    };
    void heard(const Heard& h);
    std::vector<Heard> m_heard;  // the newest last
    double m_clock = 0;          // real seconds of this component's frames
};

}  // namespace lt::game
