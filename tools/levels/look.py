"""The look and sound of the night-time town: the surfaces its pieces wear (generated textures with
normal maps, laid by size: tools/texgen), the shapes that replace placeholder boxes where the eye
rests (generated meshes: tools/meshgen), lamps that flicker and buzz, lit windows, the sky, mist and
the night's ambience.

Everything here changes what is drawn and heard, never what collides: a collider keeps its object,
its box and its place; a new shape is either the same box's mesh (made for that box's scale) or a
visual object of its own. town.py builds the templates with these helpers and calls dress() on the
level's objects last."""
import copy, math

# --- Surfaces ----------------------------------------------------------------------------------------

def tint(col, lift=1.0):
    """A material colour from a level colour: the texture carries the detail, the colour its hue.
    `lift` brightens it (dark placeholder colours would bury a texture)."""
    col = col.lstrip("#")
    rgb = [int(col[i:i+2], 16) / 255 for i in (0, 2, 4)]
    top = max(rgb) or 1
    rgb = [min(1.0, v / top * lift) for v in rgb]
    return "#%02x%02x%02x" % tuple(round(v * 255) for v in rgb)

def surface(tex, col="#ffffff", metres=1.0, box=True, rough=0.85, normal=True, walk=None, **extra):
    """A material wearing textures/<tex>.png, one repeat every `metres` (box-mapped by the face's size
    unless `box` is False), tinted `col`; `walk` names the footstep surface."""
    m = {"_MainTex": "textures/%s.png" % tex, "_Color": col, "_Roughness": rough}
    if normal: m["_BumpMap"] = "textures/%s_n.png" % tex
    if box: m["_Mapping"] = "Box"
    if metres != 1.0 or not box: m["_Tiling"] = [round(1 / metres, 4), round(1 / metres, 4)]
    if walk: m["_Surface"] = walk
    m.update(extra)
    return m

BRICK = lambda col="#d8c8c0": surface("brick", col, 1.0, rough=0.9)
PLASTER = lambda col="#e0dcd4": surface("plaster", col, 2.0)
WOOD = lambda col="#ffffff", walk=None: surface("wood", col, 1.0, rough=0.75, walk=walk)
ASPHALT = surface("asphalt", "#d0d0d0", 2.0, rough=0.7, walk="asphalt")
GRASS = surface("grass", "#b0b8a0", 1.5, rough=0.95, walk="grass")
GRAVEL = surface("gravel", "#c8c0b8", 1.0, rough=0.9, walk="gravel")
CONCRETE = lambda col="#d8d8d0", walk=None: surface("concrete", col, 2.0, walk=walk)
RUST = lambda col="#c0c4c8", rough=0.6: surface("rust", col, 1.0, rough=rough)
STEEL_PLATE = surface("rust", "#8a8e92", 1.0, rough=0.45, walk="metal")
PLATFORM = surface("platform", "#d8d4cc", 1.0, rough=0.8, walk="stone")
KERB = surface("kerb", "#d0d0c8", 1.0, rough=0.85)
PAINT = lambda col="#e8e4d0": surface("paint", col, 1.0, rough=0.6)
BARK = surface("bark", "#ffffff", 1.0, box=False, rough=0.95)
LEAVES = surface("leaves", "#c8d0c0", 2.0, box=False, rough=0.9)
ROOF_TILES = lambda col="#ffffff": surface("rooftiles", col, 1.0, box=False, rough=0.8)
HEDGE = surface("leaves", "#7a8a70", 2.0, rough=0.95)
WATER = {"_Color": "#0a1622", "_Roughness": 0.05}
GLASS_DARK = {"_Color": "#0c1218", "_Roughness": 0.08, "_EmissionColor": "#020306"}

def railings(height, col="#9098a0"):
    """Iron railings over a box `height` metres tall: the bars repeat every 2 m along it and span its
    height once, spear tops at the top; the gaps are not drawn (alpha cut-off)."""
    return {"_MainTex": "textures/fence.png", "_BumpMap": "textures/fence_n.png", "_Color": col, "_Mapping": "Box",
            "_Tiling": [0.5, round(1 / height, 4)], "_Offset": [0, 0.5], "_Cutoff": 0.5, "_Roughness": 0.55}

def sign(row, glow=None):
    """Board `row` of the painted signs (0 PIZZA, 1 STORE, 2 STATION, 3 BUS STOP, 4 STAFF ONLY,
    5 PLATFORM 1, 6 NO ENTRY, 7 LAST TRAIN) across a face; `glow` lights it from within."""
    m = {"_MainTex": "textures/signs.png", "_BumpMap": "textures/signs_n.png", "_Tiling": [1, 0.125],
         "_Offset": [0, row * 0.125], "_Roughness": 0.5, "_Color": "#ffffff"}
    if glow: m.update({"_EmissionMap": "textures/signs.png", "_EmissionColor": glow})
    return m

def window_glass(quarter, glow="#c88a40"):
    """A lit window: one of the four rooms of textures/windows.png, shining `glow`."""
    return {"_MainTex": "textures/windows.png", "_EmissionMap": "textures/windows.png", "_Tiling": [0.5, 0.5],
            "_Offset": [0.5 * (quarter % 2), 0.5 * (quarter // 2)], "_Color": "#403830", "_EmissionColor": glow,
            "_Roughness": 0.1}

def _flat(material):
    """What is walked on, and the paint and kerbs on it, casts no shadow worth drawing."""
    return "_Surface" in material or material.get("_MainTex") in ("textures/kerb.png", "textures/paint.png")

def mr(mesh, material, **k):
    d = {"type": "MeshRenderer", "mesh": mesh, "material": material}
    if _flat(material): d["castShadows"] = False
    d.update(k)
    return d

def vis(id, mesh, material, pos, rot=None, scale=None, **k):
    """A drawn-only object (no collider)."""
    d = {"id": id, "position": [round(v, 3) for v in pos], "components": [mr(mesh, material, **k)]}
    if rot: d["rotation"] = rot
    if scale: d["scale"] = scale
    return d

HALO = {"_MainTex": "textures/glow.png", "_Blend": "Additive", "_Billboard": True, "_Color": "#ffffff"}

def halo(id, pos, size, glow):
    """A soft glow round a light, always facing the eye."""
    return vis(id, "meshes/halo.obj", dict(HALO, _EmissionColor=glow, _Color="#000000"), pos, scale=[size, size, 1], castShadows=False)

# --- Sounds -----------------------------------------------------------------------------------------

def placed_sound(clip, volume, near, far, linear=True, loop=True, **k):
    d = {"type": "AudioSource", "clip": clip, "loop": loop, "volume": volume, "spatialBlend": 1,
         "rolloffMode": "Linear" if linear else "Logarithmic", "minDistance": near, "maxDistance": far}
    d.update(k)
    return d

STEP_CLIPS = [("asphalt", "footsteps_asphalt"), ("stone", "footsteps_asphalt"), ("grass", "footsteps_grass"),
              ("wood", "footsteps_wood"), ("metal", "footsteps_metal"), ("gravel", "footsteps")]

def footstep_surfaces():
    """Steps that sound of the ground: asphalt and paving, grass, boards, steel, gravel."""
    return {"type": "FootstepSurfaces", "surfaces": [s for s, _ in STEP_CLIPS], "clips": [{"synth": c} for _, c in STEP_CLIPS]}

# --- Template pieces ----------------------------------------------------------------------------------

def house_windows():
    """The house's five lit windows (glass that glows with a room behind it) and their frames: front
    two facing -z, one in each side wall, one at the back. Each window shows another room."""
    out = []
    spots = [([-2.4, 1.6, -4.01], [1.1, 0.8, 0.02], "110x80", 0), ([2.4, 1.6, -4.01], [1.1, 0.8, 0.02], "110x80", 0),
             ([-4.01, 1.6, 0], [0.02, 0.8, 1.4], "140x80", 90), ([4.01, 1.6, 0], [0.02, 0.8, 1.4], "140x80", -90),
             ([0, 1.6, 4.01], [1.4, 0.8, 0.02], "140x80", 180)]
    for n, (p, s, size, yaw) in enumerate(spots):
        out.append({"id": "window%d" % n, "position": p, "scale": s, "components": [mr("cube", window_glass(n % 4))]})
        out.append(vis("windowFrame%d" % n, "meshes/window_%s.obj" % size, WOOD("#e8e0d0"), p, [0, yaw, 0]))
    return out

def house_door():
    """A frame and step round the doorway, and the two leaves standing open against the front wall."""
    door = dict(surface("door", "#8a9a8a", 1.0, box=False, rough=0.7), _Tiling=[1, 1])
    return [vis("doorFrame", "meshes/door_frame.obj", WOOD("#d8d0c0"), [0, 0, -3.9]),
            vis("doorLeafL", "cube", door, [-1.2, 1.08, -3.45], [0, 0, 0], [0.8, 2.15, 0.05]),
            vis("doorLeafR", "cube", door, [1.2, 1.08, -3.45], [0, 0, 0], [0.8, 2.15, 0.05])]

def lamp_parts():
    """A street lamp's drawn parts: the cast-iron post beside its collider, the lantern's glowing
    panes on the light, a halo round them and the ballast's buzz (heard within a few metres)."""
    return {"post": vis("postMesh", "meshes/lamp_post.obj", RUST("#3a4038", 0.5), [0, 0, 0]),
            "glass": mr("meshes/lamp_glass.obj", {"_Color": "#ffe8c0", "_EmissionColor": "#ffd9a0", "_Roughness": 0.2}, castShadows=False),
            "halo": halo("halo", [0, 0, 0], 1.7, "#b07840"),
            "buzz": {"id": "buzz", "components": [placed_sound({"synth": "lamp_buzz"}, 0.22, 1, 7)]}}

def train_livery(col):
    return RUST(tint(col, 0.7), 0.45)

# --- Dressing the level ---------------------------------------------------------------------------------

def walk_objects(objs):
    """Every object of the list and of its children, depth first."""
    for o in objs:
        yield o
        yield from walk_objects(o.get("children", []))

_walk = walk_objects

# The town's night: dark blue ambient light, fog closing in with distance, mist low on the ground, a
# sky with the town's glow at the horizon, stars and the moon where its light comes from.
NIGHT = {"ambientLight": [0.06, 0.065, 0.1], "fog": True, "fogMode": "Exponential", "fogColor": [0.045, 0.05, 0.072],
         "fogDensity": 0.028, "mistDensity": 0.012, "mistHeight": 1.5, "skyColor": [0.012, 0.018, 0.042],
         "horizonColor": [0.075, 0.068, 0.078], "stars": 0.7, "moonSize": 2.2}

def _renderer(o):
    return next((c for c in o.get("components", []) if c.get("type") == "MeshRenderer"), None)

def _colour(o):
    r = _renderer(o)
    return (r or {}).get("material", {}).get("_Color", "#808080") if r else "#808080"

def _wear(o, material, mesh=None, **k):
    """Gives the object's renderer a new material (and mesh); its colliders stay as they are."""
    r = _renderer(o)
    if r is None: return
    r["material"] = material
    if mesh: r["mesh"] = mesh
    if _flat(material): r["castShadows"] = False
    r.update(k)

# Object id (or id prefix ending in "*") → the material it wears, from its own colour.
_LOOKS = [
    ("ground*", lambda o: GRASS),
    ("edge*", lambda o: HEDGE),
    ("mainStreet", lambda o: ASPHALT), ("crossStreet", lambda o: ASPHALT), ("stationRoad", lambda o: ASPHALT),
    ("roadLine*", lambda o: PAINT("#e0d8b0")),
    ("shelterBack", lambda o: RUST("#8a98a8")), ("shelterEnd*", lambda o: RUST("#8a98a8")), ("shelterRoof", lambda o: RUST("#505860", 0.5)),
    ("busSign", lambda o: RUST("#909090", 0.5)),
    ("backRoom*", lambda o: PLASTER(tint(_colour(o), 0.85))), ("backRoomRoof", lambda o: RUST("#6a7078", 0.5)),
    ("oldWall*", lambda o: PLASTER("#a89888")), ("oldLintel", lambda o: PLASTER("#a89888")),
    ("oldCeiling", lambda o: WOOD("#806858")),
    ("bmtFloor", lambda o: CONCRETE("#a8a098", "stone")), ("bmtFill*", lambda o: CONCRETE("#a09890")),
    ("bmtCeiling", lambda o: WOOD("#6a5a4a")), ("cellarWall*", lambda o: BRICK("#a89080")),
    ("bmtRamp", lambda o: WOOD("#b0a090", "wood")), ("bmtWall*", lambda o: PLASTER("#a89888")),
    ("doorLeaf", lambda o: dict(surface("door", "#9a7a5a", 1.0, box=False, rough=0.7), _Tiling=[2, 1])),
    ("sawTable", lambda o: WOOD("#c0a080")), ("shedTable", lambda o: WOOD("#c0a080")), ("shelfBmt", lambda o: WOOD("#a08870")),
    ("boxBase", lambda o: WOOD("#d8b890")), ("boxPart", lambda o: WOOD("#e0c098")),
    ("shedBack", lambda o: WOOD("#a08870")), ("shedN", lambda o: WOOD("#a08870")), ("shedS", lambda o: WOOD("#a08870")),
    ("shedRoof", lambda o: RUST("#707468", 0.5)),
    ("pond", lambda o: WATER),
    ("yardFence*", lambda o: railings(3)), ("yardInner*", lambda o: railings(3)),
    ("yardGate", lambda o: RUST("#a0a8b0", 0.5)),
    ("yardCrate*", lambda o: WOOD("#c8a878")),
    ("trainPart", lambda o: RUST("#c0c0c0", 0.4)), ("partFitted", lambda o: RUST("#c0c0c0", 0.4)),
    ("hallWall*", lambda o: BRICK()), ("hallLintel", lambda o: BRICK()), ("hallRoof", lambda o: RUST("#605850", 0.5)),
    ("platformFence*", lambda o: railings(3)), ("platformGate", lambda o: railings(3, "#c8d0d8")),
    ("platform", lambda o: PLATFORM), ("platformEdge", lambda o: PAINT("#e8d040")),
    ("rail*", lambda o: RUST("#b0a8a0", 0.35)), ("sleeper*", lambda o: WOOD("#7a6a58")),
    ("parkFence*", lambda o: railings(2)),
    ("cakePost", lambda o: RUST("#808890", 0.5)), ("cakePostTray", lambda o: RUST("#808890", 0.5)),
    ("lockerSide*", lambda o: RUST("#8a9098", 0.5)), ("powerWall", lambda o: CONCRETE()),
    ("ladderRail*", lambda o: RUST("#8a7a6a", 0.6)), ("ladderRung*", lambda o: RUST("#8a7a6a", 0.6)),
    ("fireBoxBack", lambda o: RUST("#c03028", 0.4)), ("codeBoard", lambda o: WOOD("#5a4a40")),
    ("clockFace", lambda o: {"_Color": "#e8e4d8", "_Roughness": 0.3, "_EmissionColor": "#282620"}),
    ("cakePostLamp", lambda o: None),
]

def _look_for(id, looks=_LOOKS):
    for pattern, make in looks:
        if pattern.endswith("*") and id.startswith(pattern[:-1]) or pattern == id:
            return make
    return None

# The station the main menu and the ending stand in (template StationBackdrop, tools/levels/ending.py).
_STATION_LOOKS = [("ground", lambda o: GRASS), ("platform", lambda o: PLATFORM), ("platformEdge", lambda o: PAINT("#e8d040")),
                  ("rail*", lambda o: RUST("#b0a8a0", 0.35)), ("sleeper*", lambda o: WOOD("#7a6a58")),
                  ("fence", lambda o: railings(1.8))]

def dress_station(parts):
    """The station backdrop's surfaces, and ballast under its line."""
    for o in walk_objects(parts):
        make = _look_for(o.get("id", ""), _STATION_LOOKS)
        if make and _renderer(o): _wear(o, make(o))
    parts.append(vis("ballast", "cube", GRAVEL, [20, 0.01, 59.5], scale=[200, 0.02, 3.4]))
    parts.append(vis("stationName", "cube", sign(7, "#403020"), [0, 2.4, 51.0], scale=[3.0, 0.375, 0.05]))
    for x in (-1.3, 1.3): parts.append(vis("stationNamePost%d" % (x > 0), "cylinder", RUST("#505860", 0.5), [x, 1.2, 51.0], scale=[0.08, 1.2, 0.08]))
    return parts

def house_overrides(wall, roof, brick=False):
    """A House instance's walls (and gables) in plaster or brick of its colour, its roof's tiles."""
    m = BRICK(tint(wall, 0.95)) if brick else PLASTER(tint(wall, 0.92))
    walls = ["wallBack", "wallLeft", "wallRight", "wallFrontL", "wallFrontR", "lintel", "gable"]
    d = {w: {"components": [{"type": "MeshRenderer", "material": m}]} for w in walls}
    d["roof"] = {"components": [{"type": "MeshRenderer", "material": ROOF_TILES(tint(roof, 1.0))}]}
    return d

def dress(objs, find):
    """Gives the town's own objects their surfaces and shapes, and adds the drawn-only pieces, the
    lights' flicker and the night's sounds. `find(id)` is the level object of that id."""
    for o in _walk(objs):
        make = _look_for(o.get("id", ""))
        look = make(o) if make and _renderer(o) else None
        if look: _wear(o, look)
    add = objs.append

    # The bus stop: a bench of slats, the sign's board, the shelter's glass.
    _wear(find("shelterBench"), WOOD("#c0a080"), mesh="meshes/bench.obj")
    _wear(find("benchHall"), WOOD("#c0a080"), mesh="meshes/bench.obj")
    plate = find("busSignPlate")
    plate.update(scale=[1.5, 0.19, 0.05], position=[5.5, 3.0, -64])
    _wear(plate, sign(3, "#202838"))
    # The shop signs glow with their boards' own paint.
    for id, row, glow in [("pizzaSign", 0, "#a05030"), ("storeSign", 1, "#508060")]:
        s = find(id)
        s["scale"] = [0.1, 0.3, 2.4]
        _wear(s, sign(row, glow))
    add(vis("stationSign", "cube", sign(2, "#303848"), [35.2, 4.9, 29.72], scale=[3.6, 0.45, 0.05]))
    add(vis("yardSign", "cube", sign(4), [-30, 2.2, 30.38], scale=[2.4, 0.3, 0.04]))
    add(vis("platformSign", "cube", sign(5, "#202838"), [2, 2.7, 49.0], scale=[2.6, 0.33, 0.05]))
    for x in (0.9, 3.1): add(vis("platformSignPost%d" % (x > 2), "cylinder", RUST("#505860", 0.5), [x, 1.25, 49.0], scale=[0.08, 1.25, 0.08]))

    # Kerbs along the streets, drawn only (the streets are flat on the ground's collider).
    for id, cx, cz, w, l, along_z in [("main", 0, -13, 10, 118, True), ("cross", -6, 0, 72, 8, False), ("road", 0, 26, 140, 8, False)]:
        for side in (-1, 1):
            if along_z:
                add(vis("kerb_%s%d" % (id, side > 0), "cube", KERB, [cx + side * (w / 2 + 0.12), 0.06, cz], scale=[0.25, 0.12, l]))
            else:
                add(vis("kerb_%s%d" % (id, side > 0), "cube", KERB, [cx, 0.06, cz + side * (l / 2 + 0.12)], scale=[w, 0.12, 0.25]))

    # The old house: a gabled roof of tiles over its plastered walls, framed windows lit dimly.
    frame = find("oldRoofFrame")
    frame.update(position=[-50, 0, 0], scale=[1, 1, 1])
    roof = frame["children"][0]
    roof.update(position=[0, 0, 0], rotation=[0, 0, 0], scale=[1, 1, 1])
    _wear(roof, ROOF_TILES("#a08878"), mesh="meshes/roof_old.obj")
    add(vis("oldGable", "meshes/gable_old.obj", PLASTER("#a89888"), [-50, 0, 0]))
    add(vis("oldDoorFrame", "meshes/door_frame_old.obj", WOOD("#9a8a78"), [-44, 0, 0], [0, -90, 0]))
    for k in range(2):
        w = find("oldWindow%d" % k)
        _wear(w, window_glass(2, "#5a3818"))
        add(vis("oldWindowFrame%d" % k, "meshes/window_120x90.obj", WOOD("#9a8a78"), w["position"], [0, -90, 0]))

    # The park: the well of stone, a walk of gravel to the shed, the shed's floor of boards.
    well = find("well")
    well.update(position=[38, 0, -38], scale=[1, 1, 1])
    _wear(well, CONCRETE("#a8a49c"), mesh="meshes/well.obj")
    add(vis("shedFloor", "cube", WOOD("#a89070", "wood"), [52.5, 0.01, -22], scale=[3, 0.02, 4.6]))

    # The rail yard's ground: gravel, a steel walkway from its gate; ballast under the line.
    add(vis("yardGround", "cube", GRAVEL, [-46, 0.008, 39.25], scale=[47.6, 0.016, 17.3]))
    add(vis("yardWalk", "cube", STEEL_PLATE, [-36, 0.02, 38.25], scale=[27.6, 0.03, 1.6]))
    add(vis("ballast", "cube", GRAVEL, [0, 0.01, 59.5], scale=[148, 0.02, 3.4]))
    add(vis("hallFloor", "cube", PLATFORM, [40, 0.006, 37], scale=[19.6, 0.012, 13.6]))

    # Floors of boards in the houses come with the House template; the store and shop lamps stay.
    # Lamps: each one wavers a little; those by the park, the yard and the old house more.
    for o in objs:
        if o.get("template") == "StreetLamp":
            x, _, z = o["position"]
            wild = x > 26 or x < -26
            o.setdefault("overrides", {})["head"] = {"components": [{"type": "Light", "flicker": 0.85 if wild else 0.3}]}

    # The night: wind over everything, dogs and a far horn now and then round the listener,
    # crickets in the park, the drink machine's compressor.
    add({"id": "nightWind", "components": [{"type": "AudioSource", "clip": {"synth": "wind"}, "loop": True, "volume": 0.3}]})
    add({"id": "distantDogs", "components": [placed_sound(None, 0.55, 10, 200, linear=False, loop=False, playOnAwake=False),
            {"type": "AmbientSounds", "clips": [{"synth": "dog_bark"}, {"synth": "dog_bark", "seed": 2, "pitch": 0.85}],
             "minInterval": 16, "maxInterval": 38, "aroundListener": True, "minDistance": 40, "maxDistance": 70, "height": 1}]})
    add({"id": "farTrain", "components": [placed_sound(None, 0.45, 20, 300, linear=False, loop=False, playOnAwake=False),
            {"type": "AmbientSounds", "clips": [{"synth": "far_horn"}], "minInterval": 50, "maxInterval": 95,
             "aroundListener": True, "minDistance": 70, "maxDistance": 90, "height": 4}]})
    for k, (x, z) in enumerate([(44, 8), (60, -14), (40, -30)]):
        add({"id": "crickets%d" % k, "position": [x, 0.3, z],
             "components": [placed_sound({"synth": "crickets", "seed": k + 1}, 0.5, 4, 24)]})
    add({"id": "machineHum", "position": [16.8, 1.2, 9.5], "components": [placed_sound({"synth": "hum", "pitch": 0.55}, 0.3, 1, 8)]})

    # The player: the camera shows the sky; the torch, held at the right hand, casts soft shadows;
    # the steps sound of the ground.
    cam = find("cam")
    next(c for c in cam["components"] if c["type"] == "Camera")["clearFlags"] = "Skybox"
    torch = next(c for c in cam["components"] if c["type"] == "Light")
    cam["components"].remove(torch)
    cam.setdefault("children", []).append({"id": "torch", "position": [0.28, -0.22, 0.1],
                                           "components": [dict(torch, shadows="Soft", intensity=2.0, range=18)]})
    find("footsteps")["components"].append(footstep_surfaces())
    moon = find("moon")
    moon["components"][0].update(shadows="Soft", color="#8090c0", intensity=0.3)

    # The enemies as the town meets them: silhouettes a player reads at twenty metres, and sounds
    # heard before they are seen.
    POLICE = {"_Color": "#262c3c", "_Roughness": 0.6}
    police_look = {"body": {"position": [0, 0, 0], "scale": [1, 1, 1], "components": [mr("meshes/police.obj", POLICE)]},
                   "cap": {"components": [{"type": "MeshRenderer", "enabled": False}]},
                   "armMesh": {"position": [0, 0, 0], "scale": [1, 1, 1], "components": [mr("meshes/police_arms.obj", POLICE)]},
                   "steps": {"components": [{"type": "AudioSource", "minDistance": 3, "maxDistance": 40}]},
                   "witchAi": {"children": [{"id": "radio", "position": [0, 1.3, 0],
                                             "components": [placed_sound(None, 0.6, 3, 45, linear=False, loop=False, playOnAwake=False),
                                                            {"type": "AmbientSounds", "clips": [{"synth": "radio_chatter"},
                                                                                                {"synth": "radio_chatter", "seed": 3}],
                                                             "minInterval": 7, "maxInterval": 16}]}]}}
    for o in objs:
        t = o.get("template")
        if t == "ChaserEnemy":
            look = copy.deepcopy(police_look)
            look["witchAi"]["children"][0]["id"] = o["id"] + "Radio"  # children added by overrides join the level's ids
            for k, v in look.items(): o.setdefault("overrides", {}).setdefault(k, {}).update(v)
        elif t == "ConeViewPatroller":  # the yard's watchman, in a lighter coat, his radio on
            ov = o.setdefault("overrides", {})
            ov["body"] = {"position": [0, 0, 0], "scale": [1, 1, 1],
                          "components": [mr("meshes/police.obj", {"_Color": "#4a4438", "_Roughness": 0.7})]}
            ov.setdefault("body", {})["children"] = [{"id": o["id"] + "Radio", "position": [0, 1.3, 0],
                "components": [placed_sound(None, 0.5, 3, 40, linear=False, loop=False, playOnAwake=False),
                               {"type": "AmbientSounds", "clips": [{"synth": "radio_chatter", "seed": 5}], "minInterval": 9, "maxInterval": 20}]}]
        elif t in ("WaypointWalker",):  # a stranger pacing the platform
            o.setdefault("overrides", {})["body"] = {"position": [0, 0, 0], "scale": [1, 1, 1],
                                                     "components": [mr("meshes/staged_figure.obj", {"_Color": "#2a2826", "_Roughness": 0.8})]}
        elif t in ("RandomWalker", "ProjectilePatroller"):  # things in the dark, their origin at mid-height
            ov = o.setdefault("overrides", {})
            ov["body"] = {"position": [0, -0.9, 0], "scale": [1, 1, 1],
                          "components": [mr("meshes/crouching_figure.obj" if t == "RandomWalker" else "meshes/staged_figure.obj",
                                            {"_Color": "#221e1c", "_Roughness": 0.9})]}
            if t == "RandomWalker":  # the woods walker breathes where it stands in the dark
                ov["body"]["children"] = [{"id": o["id"] + "Breath", "position": [0, 1.5, 0],
                                           "components": [placed_sound({"synth": "breath", "pitch": 0.8}, 0.5, 2, 18)]}]
        elif t == "BellMonster":
            ov = o.setdefault("overrides", {})
            ov["torsoMesh"] = {"position": [0, 0, 0], "scale": [1, 1, 1],
                               "components": [mr("meshes/bell_monster.obj", {"_Color": "#3a302c", "_Roughness": 0.9})]}
            ov["bell"] = {"position": [0.3, 0.22, 0.14], "scale": [1, 1, 1],
                          "components": [mr("meshes/bell.obj", {"_Color": "#c0a048", "_Roughness": 0.25})]}
            ov["eyes"] = {"position": [0, 2.18, 0.75]}
            ov["monster"] = {"components": [{"type": "AudioSource", "minDistance": 6, "maxDistance": 90}],
                             "children": [{"id": "breathing", "position": [0, 2, 0],
                                           "components": [placed_sound({"synth": "breath"}, 0.55, 2, 22)]}]}
        elif t == "StagedFigure":
            ov = o.setdefault("overrides", {})
            ov["figureMesh"] = {"position": [0, 0, 0], "scale": [1, 1, 1],
                                "components": [mr("meshes/staged_figure.obj", {"_Color": "#d8d2c4", "_Roughness": 0.5})]}
            ov["zedrikMesh"] = {"position": [0, 0, 0], "scale": [1, 1, 1],
                                "components": [mr("meshes/crouching_figure.obj", {"_Color": "#2a2420", "_Roughness": 0.9})]}
        elif t == "CutScene":
            o.setdefault("overrides", {}).setdefault("walls", {}).setdefault("components", []).append(
                {"type": "MeshRenderer", "material": CONCRETE("#c8b8a0")})
            ov = o.setdefault("overrides", {}).setdefault("actor", {})
            ov.setdefault("components", []).append({"type": "MeshRenderer", "enabled": False})
            ov["children"] = [vis("actorBody", "meshes/police.obj", POLICE, [0, -1, 0])]
        elif t == "JumpScareZone":
            o.setdefault("overrides", {})["body"] = {"position": [0, -0.9, 0], "scale": [1, 1, 1],
                                                     "components": [mr("meshes/staged_figure.obj", {"_Color": "#e0dace", "_Roughness": 0.5})]}
        elif t == "GateZone":
            ov = o.setdefault("overrides", {})
            for leaf in ("left", "right"): ov[leaf] = {"components": [{"type": "MeshRenderer", "material": railings(2.5, "#a0a8b0")}]}
        elif t == "SmallLightObstacle":
            # The crate's box is its child (the crate's own origin is at its foot).
            o.setdefault("overrides", {})["crateBox"] = {"components": [{"type": "MeshRenderer", "material": WOOD("#d8b888")}]}
        elif t == "Bicycle":
            ov = o.setdefault("overrides", {})
            BIKE = {"_Color": "#a02818", "_Roughness": 0.35}
            ov["frame"] = {"position": [0, 0, 0], "scale": [1, 1, 1], "components": [mr("meshes/bike_frame.obj", BIKE)]}
            ov["seat"] = {"position": [0, 0.38, -0.3], "scale": [1, 1, 1], "components": [mr("meshes/bike_saddle.obj", {"_Color": "#1a1a1a", "_Roughness": 0.6})]}
            ov["bar"] = {"scale": [1, 1, 1], "components": [mr("meshes/bike_bars.obj", {"_Color": "#b0b0b0", "_Roughness": 0.3})]}
            for tyre in ("frontTyre", "rearTyre"):
                ov[tyre] = {"rotation": [0, 0, 0], "scale": [1, 1, 1], "components": [mr("meshes/bike_wheel.obj", {"_Color": "#303030", "_Roughness": 0.5})]}
        elif t == "KeypadLocker":  # a steel cabinet between two wooden doors
            ov = o.setdefault("overrides", {})
            ov.setdefault("locker", {}).setdefault("components", []).append({"type": "MeshRenderer", "material": RUST("#9098a0", 0.45)})
            for leaf in ("leaf1", "leaf2"):
                ov[leaf] = {"components": [{"type": "MeshRenderer", "material": dict(surface("door", "#8a6a50", 1.0, box=False, rough=0.7))}]}
        elif t == "Television":  # an old set in a wooden cabinet
            o.setdefault("overrides", {}).setdefault("set", {}).setdefault("components", []).append(
                {"type": "MeshRenderer", "material": WOOD("#6a5040")})
        elif t == "PowerLever":  # the switch box and the socket in painted steel
            ov = o.setdefault("overrides", {})
            for part, col in (("switchBox", "#a0a878"), ("socket", "#6a6e72")):
                ov.setdefault(part, {}).setdefault("components", []).append({"type": "MeshRenderer", "material": RUST(col, 0.45)})
        elif t == "Drawer":
            ov = o.setdefault("overrides", {})
            ov["drawer"] = {"components": [{"type": "MeshRenderer", "material": WOOD("#b09070")}]}
            ov.setdefault("drawerFront", {}).setdefault("components", []).append({"type": "MeshRenderer", "material": WOOD("#c8a888")})
        elif t == "DrinkMachine":
            o.setdefault("overrides", {})["cabinet"] = {"components": [{"type": "MeshRenderer", "material": RUST("#d03028", 0.4) | {"_EmissionColor": "#200404"}}]}
