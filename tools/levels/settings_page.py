# Writes assets/templates/SettingsPage.json: the settings page that the main menu and the town's
# pause panel both open, so that both hold the same controls under the same stored keys. The page's
# root carries the Settings component and stays active (so the stored settings apply as the scene
# starts); its full-screen panel "panel" is hidden until Settings.Open (or MainMenuItems.Settings2)
# shows it, and its Back button closes it again.
# Run: python3 tools/levels/settings_page.py (town.py runs it too).
import os
from lt_level import *

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

ROOT_ID = "settingsPage"
COLUMN = 400   # the two columns' middles, left and right of the box's middle
ROWS = [230, 140, 50, -40, -130, -220]  # row heights inside the box (canvas units)


def _call(op): return call(ROOT_ID, "Settings", op)


def _slider_row(id, x, y, label, lo, hi, value, handler):
    """A slider row: its name, the slider "<id>Slider" (whole steps) and its value label "<id>Value"."""
    return ui(id + "Row", [0.5, 0.5], [x, y], [780, 80], [], children=[
        text(id + "Name", [0.5, 0.5], [-250, 0], [280, 70], label, fs=30, align="MiddleLeft"),
        ui(id + "Slider", [0.5, 0.5], [40, 0], [280, 44], [c("Image", color="#1c2438ff"),
           c("Slider", minValue=lo, maxValue=hi, wholeNumbers=True, value=value, fillRect="#" + id + "Fill",
             handleRect="#" + id + "Handle", onValueChanged=[_call(handler)])],
           children=[ui(id + "Fill", [0, 0], [0, 0], [0, 0], [c("Image", color="#5b7bd5ff", raycastTarget=False)], amax=[1, 1]),
                     ui(id + "Handle", [0.5, 0.5], [0, 0], [40, 64], [c("Image", color="#e8d9a8ff", raycastTarget=False)])]),
        text(id + "Value", [0.5, 0.5], [290, 0], [190, 70], str(value), fs=30)])


def _switch_row(id, x, y, label, handler):
    """A switch row: its name and the button "<id>" whose label "<id>Label" reads On or Off."""
    return ui(id + "Row", [0.5, 0.5], [x, y], [780, 80], [], children=[
        text(id + "Name", [0.5, 0.5], [-250, 0], [280, 70], label, fs=30, align="MiddleLeft"),
        ui(id, [0.5, 0.5], [110, 0], [200, 70], [c("Image", color="#2a3140"), c("Button", onClick=[_call(handler)])],
           children=[text(id + "Label", [0.5, 0.5], [0, 0], [200, 70], "Off", fs=32)])])


def settings_page():
    L, R = -COLUMN, COLUMN
    quality = [ui(id, [0.5, 0.5], [L + dx, ROWS[5]], [230, 76], [c("Image", color="#2a3140"), c("Button", onClick=[_call(op)])],
                  children=[text(id + "Label", [0.5, 0.5], [0, 0], [230, 76], label, fs=32)])
               for id, dx, label, op in [("lowQuality", -250, "Low", "LowQuality"), ("mediumQuality", 0, "Medium", "MediumQuality"),
                                         ("highQuality", 250, "High", "HighQuality")]]
    box = ui("box", [0.5, 0.5], [0, 0], [1620, 900], [c("Image", color="#0b1020f4")], children=[
        text("title", [0.5, 0.5], [0, 390], [1200, 90], "Settings", fs=60, col="#e8d9a8"),
        text("controlsHeading", [0.5, 0.5], [L, 310], [780, 60], "Controls", fs=34, col="#9aa4c0"),
        text("soundHeading", [0.5, 0.5], [R, 310], [780, 60], "Sound and screen", fs=34, col="#9aa4c0"),
        _slider_row("sensitivity", L, ROWS[0], "Look sensitivity", 1, 10, 5, "MouseSensitivitySlider"),
        _slider_row("lookY", L, ROWS[1], "Look up and down", 1, 10, 5, "LookYSlider"),
        _switch_row("invertLook", L, ROWS[2], "Inverted look", "ToggleInvertLook"),
        _switch_row("leftHanded", L, ROWS[3], "Left-handed", "ToggleLeftHanded"),
        _slider_row("graphics", L, ROWS[4], "Graphics", 0, 4, 2, "GraphicsSlider"),
        _slider_row("music", R, ROWS[0], "Music", 0, 100, 100, "MusicSlider"),
        _slider_row("effects", R, ROWS[1], "Effects", 0, 100, 100, "EffectsSlider"),
        _switch_row("captions", R, ROWS[2], "Captions", "ToggleCaptions"),
        _switch_row("reducedFlashes", R, ROWS[3], "Reduced flashes", "ToggleReducedFlashes"),
        text("handedNote", [0.5, 0.5], [R, ROWS[4] - 45], [780, 150],
             "Left-handed puts the joystick on the right and the look on the left half. Captions name the sounds "
             "that matter and where they come from.", fs=24, col="#9aa4c0")]
        + quality + [
        ui("back", [0.5, 0.5], [0, -360], [360, 90], [c("Image", color="#2a3140"), c("Button", onClick=[_call("Close")])],
           children=[text("backLabel", [0.5, 0.5], [0, 0], [360, 90], "Back", fs=40)])])
    panel = ui("panel", [0, 0], [0, 0], [0, 0], [c("Image", color="#05070dcc"), c("ModalPanel")], amax=[1, 1], active=False,
               children=[box])
    settings = c("Settings", sensitivitySlider=ref("sensitivitySlider", "Slider"), sensitivityTextUI=ref("sensitivityValue", "Text"),
                 graphicsSlider=ref("graphicsSlider", "Slider"), graphicsSettingsTextUI=ref("graphicsValue", "Text"),
                 lookYSlider=ref("lookYSlider", "Slider"), lookYTextUI=ref("lookYValue", "Text"),
                 invertLookTextUI=ref("invertLookLabel", "Text"), leftHandedTextUI=ref("leftHandedLabel", "Text"),
                 captionsTextUI=ref("captionsLabel", "Text"), reducedFlashesTextUI=ref("reducedFlashesLabel", "Text"),
                 musicSlider=ref("musicSlider", "Slider"), musicTextUI=ref("musicValue", "Text"),
                 effectsSlider=ref("effectsSlider", "Slider"), effectsTextUI=ref("effectsValue", "Text"),
                 panel="#panel")
    page = ui(ROOT_ID, [0, 0], [0, 0], [0, 0], [settings], amax=[1, 1], children=[panel])
    page["comment"] = ("The settings page of the main menu and of the town's pause panel: look sensitivity and the look's "
                       "tilt, inverted look, the left-handed layout, graphics, the music and effects volumes, captions and "
                       "reduced flashes. The root carries Settings and stays active; 'panel' is the page, shown by "
                       "Settings.Open (or MainMenuItems.Settings2 with its 'settings' set to it) and closed by its Back.")
    return page


def write_settings_page():
    write_template(os.path.join(ROOT, "assets", "templates", "SettingsPage.json"), settings_page())


if __name__ == "__main__":
    write_settings_page()
