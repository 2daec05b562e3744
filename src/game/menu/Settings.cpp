/*
 * Keeps the player's settings in the progress store and applies them to the running scene. start()
 * finds the look controller, the layout and the captions, then passes the stored values or their
 * defaults to them, to the graphics and audio services and to the sliders and labels. From then on
 * the slider handlers and toggles store a change and apply it at once, with no separate save step.
 * Volumes go through applyVolumes and switches through applySwitch, both at start and on input, so
 * the two ways cannot drift apart.
 */
#include "game/menu/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "game/menu/Captions.h"
#include "game/player/FirstPersonMobileController.h"
#include "game/player/HandedLayout.h"
#include "game/state/ProgressKeys.h"
#include "runtime/audio/Audio.h"
#include "runtime/render/Graphics.h"
#include "runtime/scene/SceneManager.h"
#include "runtime/store/Store.h"
#include "runtime/ui/Controls.h"
#include "runtime/ui/Graphic.h"

namespace lt::game {

namespace {
// Labels are optional: an unset one is skipped.
void setText(const Ref<Text>& label, std::string text) {
    if (Text* t = label.get()) t->text = std::move(text);
}
/// The slider's value as a whole number for the label: rounded, halves away from zero.
std::string wholeNumber(float v) { return std::to_string(std::lround(v)); }
std::string percent(float v) { return wholeNumber(v) + "%"; }
/// Puts a slider at `v` without calling its handler: a scene start shows what is stored and stores
/// nothing new.
void showOn(const Ref<Slider>& slider, float v) {
    // Rounding comes before the clamp: on a whole-number slider from 1 to 20, 25.4 becomes 25 and
    // then 20. The slider's minValue must not exceed its maxValue, as std::clamp requires.
    if (Slider* s = slider.get()) s->value = std::clamp(s->wholeNumbers ? std::round(v) : v, s->minValue, s->maxValue);
}
}  // namespace

// The three lookups come first because the slider handlers that setValue may call below already
// use them. Each use tests the reference, so a scene without a player, such as a menu, can still
// show and store the settings.
void Settings::start() {
    firstPersonMobileController = scene().findObjectOfType<FirstPersonMobileController>();
    handedLayout = scene().findObjectOfType<HandedLayout>();
    captions = scene().findObjectOfType<Captions>();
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
    // Called here too, since the slider's handler does not run when the slider already stood at
    // this level.
    showQualityName(q);

    // The tilt follows the look sensitivity until the player sets it apart.
    const int sy = store.getInt(keys::kLookSensitivityY, -1);
    // A negative stored value means the tilt was never set apart. The controller then gets -1
    // rather than a copy of the look sensitivity, while slider and label show the number it
    // follows: with s = 8 and sy = -1 both show 8.
    if (auto* look = firstPersonMobileController.get()) look->cameraSensitivityY = sy < 0 ? -1.0f : static_cast<float>(sy);
    showOn(lookYSlider, static_cast<float>(sy < 0 ? s : sy));
    setText(lookYTextUI, std::to_string(sy < 0 ? s : sy));
    // A stored 1 or more is on, the exact opposite of the test in toggle(), so a stored 2 shows On
    // and the next press writes 0.
    for (const char* key : {keys::kInvertLook, keys::kLeftHanded, keys::kCaptions, keys::kReducedFlashes})
        applySwitch(key, store.getInt(key) >= 1);
    applyVolumes(store.getInt(keys::kMusicVolume, kDefaultVolume), store.getInt(keys::kEffectsVolume, kDefaultVolume));
}

// Reads the store every frame because applyQuality() changes the level without touching the label;
// this brings the name up to date.
void Settings::update() { showQualityName(progressStore(*this).getInt(keys::kGraphicsSettings, kDefaultQuality)); }

// Bound to the slider's onValueChanged, so it runs for a player's drag and also when start() moves
// the slider.
void Settings::MouseSensitivitySlider() {
    Slider* slider = sensitivitySlider.get();
    if (!slider) return;
    const float v = slider->value;
    setText(sensitivityTextUI, wholeNumber(v));
    progressStore(*this).setInt(keys::kMouseSensitivity, static_cast<int>(v));
    if (auto* look = firstPersonMobileController.get()) look->cameraSensitivity = v;
    // A tilt never set apart goes with it, on its slider too.
    if (progressStore(*this).getInt(keys::kLookSensitivityY, -1) < 0) {
        // showOn and not setValue: a call to LookYSlider would store this number as the tilt's own
        // and end the following for good.
        showOn(lookYSlider, v);
        setText(lookYTextUI, wholeNumber(v));
    }
}

// Storing a value of zero or more sets the tilt apart from the look sensitivity; after that
// MouseSensitivitySlider leaves it alone.
void Settings::LookYSlider() {
    Slider* slider = lookYSlider.get();
    if (!slider) return;
    const float v = slider->value;
    setText(lookYTextUI, wholeNumber(v));
    progressStore(*this).setInt(keys::kLookSensitivityY, static_cast<int>(v));
    if (auto* look = firstPersonMobileController.get()) look->cameraSensitivityY = v;
}

void Settings::MusicSlider() { storeVolume(musicSlider, keys::kMusicVolume); }
void Settings::EffectsSlider() { storeVolume(effectsSlider, keys::kEffectsVolume); }

// Stores the one volume that moved, then applies both from the store. The other volume is read
// back unchanged, so applyVolumes needs no case for a single one.
void Settings::storeVolume(const Ref<Slider>& slider, const char* key) {
    Slider* s = slider.get();
    if (!s) return;
    Store& store = progressStore(*this);
    // Rounded to a whole per cent; applyVolumes then puts the slider on that number, so a drag to
    // 62.4 ends at 62.
    store.setInt(key, static_cast<int>(std::lround(s->value)));
    applyVolumes(store.getInt(keys::kMusicVolume, kDefaultVolume), store.getInt(keys::kEffectsVolume, kDefaultVolume));
}

void Settings::applyVolumes(int music, int effects) {
    // A stored number outside the range is held in for sound, slider and label alike, while the
    // store keeps it: 130 plays as 1.0 and shows "100%".
    music = std::clamp(music, 0, 100);
    effects = std::clamp(effects, 0, 100);
    if (Audio* audio = service<Audio>()) {
        audio->setMusicVolume(static_cast<float>(music) / 100.0f);
        audio->setEffectsVolume(static_cast<float>(effects) / 100.0f);
    }
    // The sliders are set without their handlers, which would lead back through storeVolume into
    // this method and write to the store during start().
    showOn(musicSlider, static_cast<float>(music));
    showOn(effectsSlider, static_cast<float>(effects));
    setText(musicTextUI, percent(static_cast<float>(music)));
    setText(effectsTextUI, percent(static_cast<float>(effects)));
}

// Applies a switch without storing it, so start() can use it for values just read. The keys are
// character pointers, hence the comparison by text; a key that matches none of the four changes
// nothing.
void Settings::applySwitch(const char* key, bool on) {
    auto* look = firstPersonMobileController.get();
    const char* state = on ? "On" : "Off";
    if (std::strcmp(key, keys::kInvertLook) == 0) {
        if (look) look->invertLook = on;
        setText(invertLookTextUI, state);
    } else if (std::strcmp(key, keys::kLeftHanded) == 0) {
        // The layout moves the look with the controls; a scene without one keeps both where they are.
        if (auto* layout = handedLayout.get()) layout->SetLeftHanded(on);
        // The label changes even in a scene without a layout, because it shows the stored choice
        // and not the layout's state.
        setText(leftHandedTextUI, state);
    } else if (std::strcmp(key, keys::kCaptions) == 0) {
        if (auto* c = captions.get()) c->isOn = on;
        setText(captionsTextUI, state);
    } else if (std::strcmp(key, keys::kReducedFlashes) == 0) {
        // Flickering lights hold steady; full-screen scares fade in (ScareFade reads the key itself).
        if (auto* graphics = service<Graphics>()) graphics->flickerStrength = on ? 0.0f : 1.0f;
        // A scare already on screen is not changed by the switch, since ScareFade reads the key
        // only when it is enabled.
        setText(reducedFlashesTextUI, state);
    }
}

// Flips what the store holds, not what the label says, and stores before applying, so code that
// reads the key afterwards finds the new state.
void Settings::toggle(const char* key) {
    Store& store = progressStore(*this);
    const bool on = store.getInt(key) < 1;
    store.setInt(key, on ? 1 : 0);
    applySwitch(key, on);
}

void Settings::ToggleInvertLook() { toggle(keys::kInvertLook); }
void Settings::ToggleLeftHanded() { toggle(keys::kLeftHanded); }
void Settings::ToggleCaptions() { toggle(keys::kCaptions); }
void Settings::ToggleReducedFlashes() { toggle(keys::kReducedFlashes); }

void Settings::Open() {
    if (GameObject* p = panel.get()) p->setActive(true);
}

void Settings::Close() {
    if (GameObject* p = panel.get()) p->setActive(false);
}

void Settings::GraphicsSlider() {
    Slider* slider = graphicsSlider.get();
    if (!slider) return;
    const float v = slider->value;
    // The cast cuts the fraction off: 2.7 applies and stores level 2.
    const int level = static_cast<int>(v);
    if (auto* graphics = service<Graphics>()) graphics->setQualityLevel(level);
    progressStore(*this).setInt(keys::kGraphicsSettings, level);
    // Only a whole level has a name; a slider between steps leaves the label as it was.
    if (v == static_cast<float>(level)) showQualityName(level);
}

// Leaves the slider where it is; only the store and the graphics service take the level.
void Settings::applyQuality(int level) {
    if (auto* graphics = service<Graphics>()) graphics->setQualityLevel(level);
    progressStore(*this).setInt(keys::kGraphicsSettings, level);
}

void Settings::showQualityName(int level) {
    // The level can come straight from the store, so both bounds are tested before it is used as
    // an index; one without a name keeps the label's last text.
    if (level >= 0 && level < static_cast<int>(kQualityNames.size())) setText(graphicsSettingsTextUI, kQualityNames[static_cast<size_t>(level)]);
}

// Loads build number 0, the scene Next_Level also returns to after the last level, but directly
// and without a loading screen.
void Settings::MainMenu() { service<SceneManager>()->loadScene(0); }

// The handlers are only offered here by name. A slider whose onValueChanged is not bound to its
// operation in level data still moves, but neither stores nor applies anything.
void Settings::describe(Describe<Settings>& d) {
    d.doc("Settings panel: look sensitivity, graphics quality and the comfort settings, stored at every change.");
    d.field("sensitivitySlider", &Settings::sensitivitySlider, "look sensitivity slider; bind its onValueChanged to MouseSensitivitySlider (null)");
    d.field("sensitivityTextUI", &Settings::sensitivityTextUI, "label showing the sensitivity as a whole number (null)");
    d.field("graphicsSlider", &Settings::graphicsSlider, "quality slider 0-4 in whole steps; bind its onValueChanged to GraphicsSlider (null)");
    d.field("graphicsSettingsTextUI", &Settings::graphicsSettingsTextUI, "label showing the quality level's name (null)");
    d.field("lookYSlider", &Settings::lookYSlider, "the tilt's sensitivity slider; bind its onValueChanged to LookYSlider (null)");
    d.field("lookYTextUI", &Settings::lookYTextUI, "label showing the tilt's sensitivity (null)");
    d.field("invertLookTextUI", &Settings::invertLookTextUI, "On/Off label of the inverted-look switch, bound to ToggleInvertLook (null)");
    d.field("leftHandedTextUI", &Settings::leftHandedTextUI, "On/Off label of the left-handed switch, bound to ToggleLeftHanded (null)");
    d.field("captionsTextUI", &Settings::captionsTextUI, "On/Off label of the captions switch, bound to ToggleCaptions (null)");
    d.field("reducedFlashesTextUI", &Settings::reducedFlashesTextUI, "On/Off label of the reduced-flashes switch, bound to ToggleReducedFlashes (null)");
    d.field("musicSlider", &Settings::musicSlider, "music volume 0-100; bind its onValueChanged to MusicSlider (null)");
    d.field("musicTextUI", &Settings::musicTextUI, "label showing the music volume (null)");
    d.field("effectsSlider", &Settings::effectsSlider, "effects volume 0-100; bind its onValueChanged to EffectsSlider (null)");
    d.field("effectsTextUI", &Settings::effectsTextUI, "label showing the effects volume (null)");
    d.field("panel", &Settings::panel, "the page Open shows and Close hides (null)");
    d.op("MouseSensitivitySlider", &Settings::MouseSensitivitySlider);
    d.op("GraphicsSlider", &Settings::GraphicsSlider);
    d.op("LowQuality", &Settings::LowQuality);
    d.op("MediumQuality", &Settings::MediumQuality);
    d.op("HighQuality", &Settings::HighQuality);
    d.op("MainMenu", &Settings::MainMenu);
    d.op("LookYSlider", &Settings::LookYSlider);
    d.op("MusicSlider", &Settings::MusicSlider);
    d.op("EffectsSlider", &Settings::EffectsSlider);
    d.op("ToggleInvertLook", &Settings::ToggleInvertLook);
    d.op("ToggleLeftHanded", &Settings::ToggleLeftHanded);
    d.op("ToggleCaptions", &Settings::ToggleCaptions);
    d.op("ToggleReducedFlashes", &Settings::ToggleReducedFlashes);
    d.op("Open", &Settings::Open);
    d.op("Close", &Settings::Close);
}

}  // namespace lt::game
