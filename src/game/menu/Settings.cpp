#include "game/menu/Settings.h"

#include <cmath>
#include <string>

#include "game/player/FirstPersonMobileController.h"
#include "game/state/ProgressKeys.h"
#include "runtime/render/Graphics.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/store/Store.h"
#include "runtime/ui/Controls.h"
#include "runtime/ui/Graphic.h"

namespace lt::game {

namespace {
void setText(const Ref<Text>& label, std::string text) {
    if (Text* t = label.get()) t->text = std::move(text);
}
/// The slider's value as a whole number for the label: rounded, halves away from zero.
std::string wholeNumber(float v) { return std::to_string(std::lround(v)); }
}  // namespace

void Settings::start() {
    firstPersonMobileController = scene().findObjectOfType<FirstPersonMobileController>();
    Store& store = progressStore(*this);

    const int s = store.getInt(keys::kMouseSensitivity, kDefaultSensitivity);
    if (auto* look = firstPersonMobileController.get()) look->cameraSensitivity = static_cast<float>(s);
    // Setting a slider calls its bound handler when the value changes, as a player's drag would; the
    // label is set here as well so that it shows the stored value when the slider already held it.
    setText(sensitivityTextUI, std::to_string(s));
    if (Slider* slider = sensitivitySlider.get()) slider->setValue(static_cast<float>(s));

    const int q = store.getInt(keys::kGraphicsSettings, kDefaultQuality);
    if (auto* graphics = service<Graphics>()) graphics->setQualityLevel(q);
    if (Slider* slider = graphicsSlider.get()) slider->setValue(static_cast<float>(q));
    showQualityName(q);
}

void Settings::update() { showQualityName(progressStore(*this).getInt(keys::kGraphicsSettings, kDefaultQuality)); }

void Settings::MouseSensitivitySlider() {
    Slider* slider = sensitivitySlider.get();
    if (!slider) return;
    const float v = slider->value;
    setText(sensitivityTextUI, wholeNumber(v));
    progressStore(*this).setInt(keys::kMouseSensitivity, static_cast<int>(v));
    if (auto* look = firstPersonMobileController.get()) look->cameraSensitivity = v;
}

void Settings::GraphicsSlider() {
    Slider* slider = graphicsSlider.get();
    if (!slider) return;
    const float v = slider->value;
    const int level = static_cast<int>(v);
    if (auto* graphics = service<Graphics>()) graphics->setQualityLevel(level);
    progressStore(*this).setInt(keys::kGraphicsSettings, level);
    // Only a whole level has a name; a slider between steps leaves the label as it was.
    if (v == static_cast<float>(level)) showQualityName(level);
}

void Settings::applyQuality(int level) {
    if (auto* graphics = service<Graphics>()) graphics->setQualityLevel(level);
    progressStore(*this).setInt(keys::kGraphicsSettings, level);
}

void Settings::showQualityName(int level) {
    if (level >= 0 && level < static_cast<int>(kQualityNames.size())) setText(graphicsSettingsTextUI, kQualityNames[static_cast<size_t>(level)]);
}

void Settings::MainMenu() { service<SceneManager>()->loadScene(0); }

void Settings::describe(Describe<Settings>& d) {
    d.doc("Settings panel: look sensitivity and graphics quality, stored at every change.");
    d.field("sensitivitySlider", &Settings::sensitivitySlider, "look sensitivity slider; bind its onValueChanged to MouseSensitivitySlider (null)");
    d.field("sensitivityTextUI", &Settings::sensitivityTextUI, "label showing the sensitivity as a whole number (null)");
    d.field("graphicsSlider", &Settings::graphicsSlider, "quality slider 0-4 in whole steps; bind its onValueChanged to GraphicsSlider (null)");
    d.field("graphicsSettingsTextUI", &Settings::graphicsSettingsTextUI, "label showing the quality level's name (null)");
    d.op("MouseSensitivitySlider", &Settings::MouseSensitivitySlider);
    d.op("GraphicsSlider", &Settings::GraphicsSlider);
    d.op("LowQuality", &Settings::LowQuality);
    d.op("MediumQuality", &Settings::MediumQuality);
    d.op("HighQuality", &Settings::HighQuality);
    d.op("MainMenu", &Settings::MainMenu);
}

}  // namespace lt::game
