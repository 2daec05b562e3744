#!/usr/bin/env python3
"""Writes assets/levels/Sandbox.json: the runtime's showcase. A lit night street with fog, the
player with the torch and the touch controls (taken from the Yard level so the two stay alike), a
security camera drawing into a render texture that a monitor shows, and a panel of UI controls.

    python3 tools/levels/sandbox.py        (run from the repository root)
"""
import json
import os
import re

COLOUR = re.compile(r"^#[0-9a-fA-F]{6}([0-9a-fA-F]{2})?$")

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
yard = json.load(open(os.path.join(ROOT, "assets/levels/Yard.json")))
by_id = {o["id"]: o for o in yard["objects"]}

# The player, its controls and the game's managers they talk to, as the Yard level has them.
TAKEN = ["player", "canvas", "interaction", "hold", "audio", "music", "uiSounds", "worldSounds",
         "eventSounds", "scaleSound", "objectives", "uiElements", "cakes", "placeholderCake",
         "playerData", "session", "autoSave", "basementTape", "trainSound"]


def c(t, **f):
    d = {"type": t}
    d.update(f)
    return d


def box(id, pos, scale, colour, layer="Wall", extra=(), **k):
    d = {"id": id, "layer": layer, "position": pos, "scale": scale,
         "components": [c("MeshRenderer", mesh="cube", material={"_Color": colour}), c("BoxCollider")] + list(extra)}
    d.update(k)
    return d


def lamp(id, x, z):
    return {"id": id, "position": [x, 0, z], "children": [
        {"id": id + "Pole", "position": [0, 2, 0], "scale": [0.15, 4, 0.15],
         "components": [c("MeshRenderer", mesh="cylinder", material={"_Color": "#2a2a2e"})]},
        {"id": id + "Bulb", "position": [0, 4.1, 0], "scale": [0.35, 0.35, 0.35],
         "components": [c("MeshRenderer", mesh="sphere", material={"_Color": "#ffe0a8", "_EmissionColor": "#ffd58a"}),
                        c("Light", lightType="Point", color="#ffd58a", intensity=1.6, range=9)]}]}


def house(id, x, z, w, d, h, colour):
    return {"id": id, "position": [x, 0, z], "children": [
        box(id + "Body", [0, h / 2, 0], [w, h, d], colour),
        {"id": id + "Roof", "position": [0, h + 0.6, 0], "rotation": [0, 0, 45], "scale": [w * 0.72, w * 0.72, d],
         "components": [c("MeshRenderer", mesh="cube", material={"_Color": "#3b2424"})]},
        {"id": id + "Window", "position": [0, h * 0.55, -d / 2 - 0.01], "scale": [1.2, 1.0, 1],
         "components": [c("MeshRenderer", mesh="quad", material={"_Color": "#e8c87a", "_EmissionColor": "#6e5424"})]}]}


objects = [
    {"id": "moon", "rotation": [50, -30, 0],
     "components": [c("Light", lightType="Directional", color="#7f8fbf", intensity=0.25)]},
    box("ground", [0, -0.5, 0], [60, 1, 60], "#26282c", layer="Ground"),
    box("road", [0, 0.01, 0], [8, 0.02, 60], "#18191c", layer="Ground"),
    box("wallN", [0, 1.5, 30], [60, 3, 1], "#1d1f24"), box("wallS", [0, 1.5, -30], [60, 3, 1], "#1d1f24"),
    box("wallE", [30, 1.5, 0], [1, 3, 60], "#1d1f24"), box("wallW", [-30, 1.5, 0], [1, 3, 60], "#1d1f24"),
    house("houseA", -11, 6, 8, 7, 5, "#5b6170"), house("houseB", 11, 8, 7, 8, 6, "#6a5a4e"),
    house("houseC", -11, 20, 9, 6, 4, "#4d5a52"), house("houseD", 11, 22, 8, 6, 5, "#5e4f63"),
    lamp("lamp0", -5, -6), lamp("lamp1", 5, 4), lamp("lamp2", -5, 14), lamp("lamp3", 5, 24),
    # A security camera on a pole watching the street, and the monitor that shows what it sees.
    {"id": "securityCam", "position": [4.5, 4, 12], "rotation": [20, 200, 0],
     "components": [c("Camera", fieldOfView=55, depth=-1, targetTexture={"width": 512, "height": 288}),
                    c("MeshRenderer", mesh="cube", material={"_Color": "#111111"})]},
    {"id": "monitor", "position": [0, 1.6, -8], "children": [
        box("monitorStand", [0, -0.8, 0.2], [0.3, 1.6, 0.3], "#222226"),
        {"id": "monitorFrame", "scale": [3.4, 2.0, 0.15],
         "components": [c("MeshRenderer", mesh="cube", material={"_Color": "#0d0d0f"}), c("BoxCollider")]},
        {"id": "monitorScreen", "position": [0, 0, -0.09], "scale": [3.2, 1.8, 1],
         "components": [c("MeshRenderer", mesh="quad", material={"_Color": "#ffffff", "_EmissionColor": "#808080"}),
                        c("RenderTextureView", texture={"width": 512, "height": 288})]}]},
    # Something for the torch to find.
    box("crate0", [-2.5, 0.4, -3], [0.8, 0.8, 0.8], "#7a5c3a"),
    box("crate1", [-2.2, 1.2, -3.1], [0.8, 0.8, 0.8], "#6e5334"),
    {"id": "ball", "position": [2, 0.5, -4], "layer": "Item",
     "components": [c("MeshRenderer", mesh="sphere", material={"_Color": "#b03a2e"}), c("SphereCollider"),
                    c("Rigidbody", mass=1)]},
    {"id": "drone", "position": [0, 4, 5],
     "components": [c("AudioSource", clip={"synth": "drone"}, loop=True, volume=0.35, spatialBlend=0)]},
]
for id in TAKEN:
    if id in by_id:
        objects.append(by_id[id])



def ids(objs, out):
    for o in objs:
        if "id" in o:
            out.add(o["id"])
        ids(o.get("children", []), out)
    return out


def dangling(v, known):
    ref = v if isinstance(v, str) else v.get("ref") if isinstance(v, dict) else None
    if not isinstance(ref, str) or not ref.startswith("#") or COLOUR.match(ref):
        return False
    return ref[1:] not in known


def drop_dangling(objs, known):
    """The Yard's managers also point at Yard's puzzle pieces; here those fields are left unset."""
    for o in objs:
        for comp in o.get("components", []):
            for key in list(comp):
                v = comp[key]
                if dangling(v, known):
                    del comp[key]
                elif isinstance(v, list) and any(dangling(x, known) for x in v):
                    comp[key] = [None if dangling(x, known) else x for x in v]
        drop_dangling(o.get("children", []), known)


drop_dangling(objects, ids(objects, set()))
player = next(o for o in objects if o["id"] == "player")
player["position"] = [0, 1.0, -14]

level = {
    "comment": "Generated by tools/levels/sandbox.py: the runtime's showcase (fog, lamps, torch, a "
               "render-texture monitor, the touch controls).",
    "settings": {
        "render": {"ambientLight": [0.05, 0.06, 0.1], "fog": True, "fogMode": "Exponential",
                   "fogColor": [0.02, 0.03, 0.06], "fogDensity": 0.045},
    },
    "objects": objects,
}
with open(os.path.join(ROOT, "assets/levels/Sandbox.json"), "w") as out:
    json.dump(level, out, indent=1)
    out.write("\n")
