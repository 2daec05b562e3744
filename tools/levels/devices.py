# Writes the templates of the puzzle devices that are drawn from code rather than by hand:
# KeypadLocker (the locker, its code lamps and its keypad). Run: python3 tools/levels/devices.py
# (town.py runs it too).
import os
from lt_level import *

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# The colour of each digit 0-9, on the code lamps and on the keypad's keys.
DIGIT_COLOURS = ["#f2f2f2", "#e53935", "#fb8c00", "#fdd835", "#43a047",
                 "#00acc1", "#1e88e5", "#8e24aa", "#f06292", "#8d6e63"]


def _marks_grid(prefix, pip, step, make):
    """Nine marks in a 3 x 3 grid, row by row from the top left, `step` apart; make(id, x, y)."""
    return [make("%s%d" % (prefix, i), (i % 3 - 1) * step, (1 - i // 3) * step) for i in range(9)]


def code_lamp(k, x):
    """Code lamp k: a glowing ball (recoloured by the locker) over a dark plate that shows its
    digit's marks (DigitMarks). Its own frame is the world's once the level turns it so: the plate
    faces -z. Sizes below are in the ball's units (its scale is 0.35 m)."""
    s = 0.35
    m = lambda v: round(v / s, 4)  # metres to the ball's units
    pid = "ball%dpip" % k

    def pip(id, px, py):
        return o(id, [c("MeshRenderer", mesh="cube", material={"_Color": "#ffffff", "_EmissionColor": "#f0f0f0"})],
                 position=[m(px), m(-0.68 + py), m(-0.03)], scale=[m(0.09), m(0.09), m(0.02)], active=False)
    return o("ball%d" % k, [c("MeshRenderer", mesh="sphere"),
                            c("DigitMarks", pips=["#%s%d" % (pid, i) for i in range(9)], zero="#ball%dzero" % k)],
             position=[x, 1.0, 0], scale=[s, s, s],
             children=[o("ball%dplate" % k, [c("MeshRenderer", mesh="cube", material={"_Color": "#14161a"})],
                         position=[0, m(-0.68), 0], scale=[m(0.52), m(0.52), m(0.03)])]
                      + _marks_grid(pid, 0.09, 0.15, pip)
                      + [o("ball%dzero" % k, [c("MeshRenderer", mesh="cube", material={"_Color": "#ffffff", "_EmissionColor": "#f0f0f0"})],
                           position=[0, m(-0.68), m(-0.03)], scale=[m(0.38), m(0.08), m(0.02)], active=False)])


def key(d, pos):
    """Keypad key d: its digit in the digit's colour, a bar of that colour along its foot and the
    digit's marks (white) on its right; the decorations take no touches."""
    col = DIGIT_COLOURS[d]
    no_touch = dict(raycastTarget=False)
    pip = lambda id, px, py: ui(id, [0.5, 0.5], [40 + px, 6 + py], [15, 15], [c("Image", color="#ffffff", **no_touch)], active=False)
    return ui("key%d" % d, [0.5, 0.5], pos, [150, 110],
              [c("Image", color="#2e323a"),
               c("Button", onClick=[{"target": "#keypad", "component": "LockerButtons", "call": "Number", "arg": d}]),
               c("DigitMarks", digit=d, pips=["#key%dpip%d" % (d, i) for i in range(9)], zero="#key%dzero" % d)],
              children=[text("key%dLabel" % d, [0.5, 0.5], [-32, 6], [80, 96], str(d), fs=60, col=col),
                        ui("key%dLamp" % d, [0.5, 0.5], [0, -47], [150, 16], [c("Image", color=col, **no_touch)])]
                       + _marks_grid("key%dpip" % d, 15, 21, pip)
                       + [ui("key%dzero" % d, [0.5, 0.5], [40, 6], [52, 12], [c("Image", color="#ffffff", **no_touch)], active=False)])


def keypad_locker():
    keys = [key(0, [0, -270])] + [key(d, [(d - 1) % 3 * 170 - 170, 120 - (d - 1) // 3 * 130]) for d in range(1, 10)]
    return o("locker", [c("MeshRenderer", mesh="cube", material={"_Color": "#4a4f57"}), c("BoxCollider"),
                        c("Locker", lockerScreenTxt=ref("keyScreen", "Text"), colors=DIGIT_COLOURS, keypad=ref("keypad", "Animator"),
                          balls=["#ball%d" % k for k in range(4)], bigDoor1=ref("bigDoor1", "Animator"), bigDoor2=ref("bigDoor2", "Animator"),
                          text="#lockerMessage", player=None)],
        tag="Locker", layer="Interactable", position=[0, 1, 0],
        comment="A keypad locker: the cabinet the player looks at (this object), two big door leaves either side that swing "
                "open on the right code, four code lamps (move them with overrides; each shows its digit's colour and, on "
                "its plate, its marks: d dots as on a die, a bar for 0) and the keypad that slides in from the right, whose "
                "keys show their digit in its colour with the same marks. Set the Locker's 'player' to the level's player "
                "object (carrying FirstPersonMobileController and PlayerMovementMobile).",
        children=[
            o("bigDoor1", [c("Animator", parameters=["bigDoor1"], rules=[{"when": "bigDoor1", "rotation": [0, -100, 0], "duration": 1.5}])],
              position=[-2.0, -0.5, 0.5],
              children=[o("leaf1", [cube("#5b3a29"), c("BoxCollider")], position=[0.75, 1.5, 0], scale=[1.5, 3, 0.12], layer="Wall")]),
            o("bigDoor2", [c("Animator", parameters=["bigDoor2"], rules=[{"when": "bigDoor2", "rotation": [0, 100, 0], "duration": 1.5}])],
              position=[2.0, -0.5, 0.5],
              children=[o("leaf2", [cube("#5b3a29"), c("BoxCollider")], position=[-0.75, 1.5, 0], scale=[1.5, 3, 0.12], layer="Wall")])]
        + [code_lamp(k, -0.75 + 0.5 * k) for k in range(4)]
        + [o("keypadCanvas", [c("Canvas", referenceResolution=[1920, 1080], matchWidthOrHeight=0.5)], children=[
            ui("keypad", [0.5, 0.5], [2600, 0], [600, 1000],
               [c("ModalPanel"), c("Image", color="#202329e6"),
                c("Animator", parameters=["Slide"], rules=[{"when": "Slide", "position": [0, 0, 0], "duration": 0.4}]),
                c("LockerButtons")],
               children=[text("keyScreen", [0.5, 0.5], [0, 390], [520, 120], "", fs=72),
                         text("keyHelp", [0.5, 0.5], [0, 255], [560, 110],
                              "Four lamps in the town show the code, left to right: match their colours or their dots.",
                              fs=28, col="#c8ccd4")]
                        + keys
                        + [ui("close", [0.5, 0.5], [0, -420], [150, 90], [c("Image", color="#803030"),
                              c("Button", onClick=[{"target": "#locker", "component": "Locker", "call": "CloseKeypad"}])],
                              children=[text("closeLabel", [0.5, 0.5], [0, 0], [150, 90], "X", fs=48)])]),
            text("lockerMessage", [0.5, 0.5], [0, 300], [1200, 80], "", fs=40, col="#ff5050", active=False)])])


def write_devices():
    write_template(os.path.join(ROOT, "assets", "templates", "KeypadLocker.json"), keypad_locker())


if __name__ == "__main__":
    write_devices()
