#pragma once
// The settings panel (main menu and levels): look sensitivity and graphics quality, and the comfort
// settings beside them (the tilt's own sensitivity, inverted look, the left-handed layout, captions,
// reduced flashes, the music and effects volumes), applied when the scene starts and stored at every
// change, each under its own key.
#include <array>

#include "runtime/core/Component.h"
#include "runtime/scene/Describe.h"

namespace lt {
class Slider;
class Text;
}  // namespace lt

namespace lt::game {

class Captions;
class FirstPersonMobileController;
class HandedLayout;

class Settings : public Component {
public:
    Ref<Slider> sensitivitySlider;        ///< look sensitivity; its range is level data
    Ref<Text> sensitivityTextUI;          ///< shows the sensitivity as a whole number
    Ref<Slider> graphicsSlider;           ///< quality level 0–4 in whole steps
    Ref<Text> graphicsSettingsTextUI;     ///< shows the quality level's name
    /// The scene's touch look, found at start; none in the main menu.
    Ref<FirstPersonMobileController> firstPersonMobileController;

    // The comfort settings (level data; each may be left out).
    Ref<Slider> lookYSlider;              ///< the tilt's sensitivity, as the look sensitivity's range
    Ref<Text> lookYTextUI;                ///< shows it as a whole number
    Ref<Text> invertLookTextUI;           ///< "On" / "Off" on the inverted-look switch
    Ref<Text> leftHandedTextUI;           ///< "On" / "Off" on the left-handed switch
    Ref<Text> captionsTextUI;             ///< "On" / "Off" on the captions switch
    Ref<Text> reducedFlashesTextUI;       ///< "On" / "Off" on the reduced-flashes switch
    Ref<Slider> musicSlider;              ///< music volume 0–100 %
    Ref<Text> musicTextUI;                ///< shows it as "80%"
    Ref<Slider> effectsSlider;            ///< effects volume 0–100 %
    Ref<Text> effectsTextUI;              ///< shows it as "80%"
    Ref<GameObject> panel;                ///< the page that Open shows and Close hides
    /// The scene's left-handed layout and captions, found at start (either may be absent).
    Ref<HandedLayout> handedLayout;
    Ref<Captions> captions;

    static constexpr int kDefaultSensitivity = 5;
    static constexpr int kDefaultQuality = 2;
    static constexpr int kDefaultVolume = 100;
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

    /// The tilt's sensitivity slider moved: label, store (whole part), touch look (with its fraction).
    void LookYSlider();
    void MusicSlider();
    void EffectsSlider();
    /// The switches: each turns its setting over, stores it and applies it at once.
    void ToggleInvertLook();
    void ToggleLeftHanded();
    void ToggleCaptions();
    void ToggleReducedFlashes();
    /// Shows or hides `panel`.
    void Open();
    void Close();

    static void describe(Describe<Settings>& d);

private:
    void applyQuality(int level);
    void showQualityName(int level);
    /// Applies switch `key` (stored as 1 when on) to the game and to its label.
    void applySwitch(const char* key, bool on);
    void toggle(const char* key);
    void applyVolumes(int music, int effects);
    /// A volume slider moved: stores its whole percent under `key` and applies both volumes.
    void storeVolume(const Ref<Slider>& slider, const char* key);
};

}  // namespace lt::game
