#pragma once
// The settings panel (main menu and levels): look sensitivity and graphics quality, applied when the
// scene starts and stored at every change.
#include <array>

#include "runtime/core/Component.h"
#include "runtime/scene/Describe.h"

namespace lt {
class Slider;
class Text;
}  // namespace lt

namespace lt::game {

class FirstPersonMobileController;

class Settings : public Component {
public:
    Ref<Slider> sensitivitySlider;        ///< look sensitivity; its range is level data
    Ref<Text> sensitivityTextUI;          ///< shows the sensitivity as a whole number
    Ref<Slider> graphicsSlider;           ///< quality level 0–4 in whole steps
    Ref<Text> graphicsSettingsTextUI;     ///< shows the quality level's name
    /// The scene's touch look, found at start; none in the main menu.
    Ref<FirstPersonMobileController> firstPersonMobileController;

    static constexpr int kDefaultSensitivity = 5;
    static constexpr int kDefaultQuality = 2;
    /// The names of the quality levels 0–4, as the label shows them.
    static constexpr std::array<const char*, 5> kQualityNames = {"Very Low", "Low", "Medium", "High", "Very High"};

    void start() override;
    /// Shows the stored quality level's name (the quality buttons rely on it).
    void update() override;

    /// The sensitivity slider moved: label, store (whole part) and touch look (with its fraction).
    void MouseSensitivitySlider();
    /// The quality slider moved: preset and store (whole part), label when it is a whole level.
    void GraphicsSlider();
    void LowQuality() { applyQuality(1); }
    void MediumQuality() { applyQuality(2); }
    void HighQuality() { applyQuality(3); }
    /// Back to the main menu at once, without loading screen.
    void MainMenu();

    static void describe(Describe<Settings>& d);

private:
    void applyQuality(int level);
    void showQualityName(int level);
};

}  // namespace lt::game
