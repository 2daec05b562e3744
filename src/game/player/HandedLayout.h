#pragma once
// The left-handed layout of the on-screen controls: the listed controls (the joystick and the action
// buttons) swap sides, each mirrored across the screen's middle, and the touch look moves to the left
// half. The settings switch it; off, everything stands where the level puts it.
#include <vector>

#include "runtime/scene/Describe.h"

namespace lt {
class RectTransform;
}

namespace lt::game {

class FirstPersonMobileController;

class HandedLayout : public Component {
public:
    std::vector<Ref<GameObject>> mirrored;  ///< level data: the controls that change sides (each with a RectTransform)
    bool leftHanded = false;                ///< the layout in force (the settings set it with SetLeftHanded)

    /// Takes the controls' places as the level sets them (before any setting moves them).
    void awake() override;
    void start() override;

    /// Puts the controls on the side for the hand that walks: mirrored when `on`, as the level has them
    /// when not; the scene's touch look follows.
    void SetLeftHanded(bool on);

    static void describe(Describe<HandedLayout>& d);

private:
    struct Place {
        Ref<GameObject> object;
        Vec2 anchorMin, anchorMax, pivot, position;
    };
    void apply();
    std::vector<Place> m_places;
    Ref<FirstPersonMobileController> m_look;
};

}  // namespace lt::game
