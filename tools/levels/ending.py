# Writes assets/levels/Ending.json, the scene after the town (scene 2): the player has got the last
# train running; seen from the platform, the train pulls out of the station with its lamps lit and
# its engine running, while the closing words and a way back to the main menu show. Also writes the
# template StationBackdrop, the station at night that the ending and the main menu stand in.
#
#   python3 tools/levels/ending.py        (town.py writes the Train template it uses)
import os
from lt_level import *
from look import NIGHT as NIGHT_LOOK, dress_station

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# The station at night, shared with the main menu's backdrop (template StationBackdrop): ground, the
# platform, the line, lamps along the platform edge, the fence behind.
def station():
    parts = [o("moon", [c("Light", lightType="Directional", color="#7f8fbf", intensity=0.2)], rotation=[50, -30, 0]),
             solid("ground", [0, -0.5, 50], [200, 1, 60], "#1c1e22", layer="Ground"),
             solid("platform", [5, 0.25, 54], [80, 0.5, 6], "#3a3a40", layer="Ground"),
             solid("platformEdge", [5, 0.5, 57.05], [80, 0.1, 0.1], "#c8b040", layer="Ground")]
    for n, z in enumerate([58.78, 60.22]):
        parts.append(o("rail%d" % n, [cube("#60646c")], position=[20, 0.08, z], scale=[200, 0.16, 0.12]))
    for n in range(10):
        parts.append(o("sleeper%d" % n, [cube("#3a2a1c")], position=[-30 + 12 * n, 0.03, 59.5], scale=[0.3, 0.06, 2.6]))
    for n, x in enumerate([-20, -4, 12, 28]):
        parts.append({"id": "lamp%d" % n, "template": "StreetLamp", "position": [x, 0.5, 52]})
    parts.append(solid("fence", [5, 0.9, 50.9], [80, 1.8, 0.1], "#2a2c30"))
    dress_station(parts)  # the surfaces (tools/levels/look.py)
    return o("station", [], comment="The station at night: ground, platform, the line, four lamps, the fence. Place it at the origin.",
             children=parts)


# The train with its windows lit and its headlamp on (template overrides).
LIT = {"car%dWindow%d" % (n, k): {"components": [{"type": "MeshRenderer", "material": {"_Color": "#e8c87a", "_EmissionColor": "#a08040"}}]}
       for n in range(2) for k in range(3)}
LIT["headLamp"] = {"active": True}
NIGHT = {"render": dict(NIGHT_LOOK, fogDensity=0.02, mistDensity=0.008)}

objs = []
A = objs.append
A({"id": "station", "template": "StationBackdrop"})

# The train, windows lit and headlamp on, pulling out east; its engine sound rides with it.
A({"id": "train", "template": "Train", "position": [12, 0, 59.5], "overrides": LIT,
   "components": [c("Animator", parameters={"Leave": True},
                    rules=[{"when": "Leave", "position": [150, 0, 59.5], "duration": 30}])],
   "children": [o("engine", [c("AudioSource", clip={"synth": "train_engine"}, loop=True, spatialBlend=1, volume=0.9)],
                  position=[5.5, 1.5, 0]),
                o("horn", [c("AudioSource", clip={"synth": "train_horn"}, spatialBlend=1)], position=[9, 2.5, 0])]})
A(o("music", [c("AudioSource", clip={"synth": "drone"}, loop=True, volume=0.3, music=True)]))

# The view from the platform, a little behind the train's last car, looking along it.
A(o("cam", [c("Camera", fieldOfView=60, nearClipPlane=0.1, backgroundColor="#05070c", clearFlags="Skybox"), c("AudioListener")],
    tag="MainCamera", position=[-6, 2.2, 53.5], rotation=[6, 62, 0]))

# The closing words, the credits drifting up, and the way back to the menu.
# The credits roll up a column narrow enough to pass the Main menu button in the bottom right corner on
# every screen shape (a 4:3 tablet is the narrowest); no line is longer than the column.
credits = ["Last Train", "", "Design, code, sound and pictures:", "the Last Train team", "",
           "Made with Bullet, Recast & Detour, SDL,", "OpenGL ES, OpenAL, SQLite, GLM and nlohmann-json", "",
           "Thanks for playing"]
CREDITS_W = 840
A(o("canvas", [c("Canvas")], layer="UI", children=[
    ui("shade", [0, 1], [0, -150], [0, 300], [c("Image", color="#05070ca0", raycastTarget=False)], amax=[1, 1]),
    text("title", [0.5, 1], [0, -90], [1600, 100], "The last train leaves town", fs=64, col="#ffe070"),
    text("subtitle", [0.5, 1], [0, -190], [1600, 80],
         "Ten Yorbcakes, the railway part and the lever: the engine runs, and the night is behind you.", fs=34),
    ui("credits", [0.5, 0], [0, -340], [CREDITS_W, 640],
       [c("Animator", parameters={"Roll": True}, rules=[{"when": "Roll", "position": [0, 420, 0], "duration": 24, "ease": "linear"}])],
       children=[text("credit%d" % i, [0.5, 1], [0, -40 - 64 * i], [CREDITS_W, 64], line, fs=44 if i == 0 else 30,
                      col="#ffffff" if i == 0 else "#c0c8d8") for i, line in enumerate(credits)]),
    panel_button("menuButton", [0, -60], "Main menu", onClick=[call("uiElements", "UIElements", "MainMenu")]),
]))
# The button: in the bottom right corner, clear of the credits' path.
objs[-1]["children"][-1]["components"][0].update({"anchorMin": [1, 0], "anchorMax": [1, 0]})
objs[-1]["children"][-1]["position"] = [-220, 90, 0]
A(o("uiElements", [c("UIElements")]))

level = {"comment": "The ending (scene 2): the last train pulls out of the station, seen from the platform; the credits roll "
                    "and Main menu goes back to the menu. Generated by tools/levels/ending.py.",
         "settings": NIGHT,
         "objects": objs}
write_level(ROOT + "/assets/levels/Ending.json", level)
write_template(ROOT + "/assets/templates/StationBackdrop.json", station())
