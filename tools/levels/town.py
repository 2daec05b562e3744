# Writes assets/levels/Town.json, the game's first level (scene 1), and the templates of the town's
# pieces: House, StreetLamp, Tree, Train. North is +z; the town spans x and z from -75 to 75.
#
#   bus stop (south, spawn) -> main street (x = 0) with houses H1-H6 -> cross street (z = 0): old house
#   (west), park and woods (east) -> station road (z = 26): rail yard (west), station hall (east)
#   -> fence with the platform gate (z = 48) -> platform, railway line (z = 59.5) with its gap, the train.
import math, os
from lt_level import *
from icons import write_icons
from devices import write_devices
from look import *
from settings_page import write_settings_page

ROOT=os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),"..",".."))

def emissive(col, glow): return c("MeshRenderer", mesh="cube", material={"_Color": col, "_EmissionColor": glow})
def visual(id, pos, scale, col, mesh="cube", **k): return o(id, [cube(col, mesh)], position=pos, scale=scale, **k)
def light(id, pos, col, intensity, rng, **k):
    return o(id, [c("Light", lightType="Point", color=col, intensity=intensity, range=rng)], position=pos, **k)

# --- Templates -----------------------------------------------------------------------------------
# A house: 8 x 8 m, walls 3 m, its door in the front wall (local -z), a gabled roof, faintly lit
# windows, a dim lamp inside and a table (top at 0.8 m, local [2, 0.8, 2]).
HOUSE_WALLS=["wallBack","wallLeft","wallRight","wallFrontL","wallFrontR","lintel"]
def house_template():
    walls=[("wallBack",[0,1.5,3.9],[8,3,0.2]),("wallLeft",[-3.9,1.5,0],[0.2,3,8]),("wallRight",[3.9,1.5,0],[0.2,3,8]),
           ("wallFrontL",[-2.4,1.5,-3.9],[3.2,3,0.2]),("wallFrontR",[2.4,1.5,-3.9],[3.2,3,0.2]),("lintel",[0,2.6,-3.9],[1.6,0.8,0.2])]
    return o("house",[],comment="A house: plastered walls under a tiled gable roof, lit windows in frames, the door faces local -z. "
                                "Override the walls' (and the gable's) and the roof's materials by id.",
        children=[solid(i,p,s,"#6a625a") for i,p,s in walls]+house_windows()+house_door()+[
            vis("gable","meshes/gable.obj",PLASTER(),[0,0,0]),
            vis("floor","cube",WOOD("#b09880","wood"),[0,0.01,0],scale=[7.6,0.02,7.6]),
            vis("ceiling","cube",WOOD("#8a7a6a"),[0,3.05,0],scale=[8.2,0.1,8.2]),
            o("roofFrame",[],children=[vis("roof","meshes/roof.obj",ROOF_TILES(),[0,0,0])]),
            light("lamp",[0,2.7,0],"#ffc070",0.5,7),
            o("table",[c("MeshRenderer", mesh="cube", material=WOOD("#c0a080")),c("BoxCollider")],layer="Default",position=[2,0.4,2],scale=[1.6,0.8,1])])

def lamp_template():
    parts=lamp_parts()
    return o("lamp",[],comment="A street lamp: a cast-iron post, a lantern with a warm point light 3.65 m up that wavers a little "
                               "(override head's Light.flicker), its halo and its buzz.",
        children=[o("post",[c("BoxCollider")],layer="Wall",position=[0,1.8,0],scale=[0.16,3.6,0.16]),parts["post"],
                  o("head",[parts["glass"],c("Light", lightType="Point", color="#ffd9a0", intensity=1.8, range=13, flicker=0.3)],
                    position=[0,3.65,0],children=[parts["halo"],parts["buzz"]])])

def tree_template():
    return o("tree",[],comment="A tree: a trunk that blocks and a leafy crown that does not.",
        children=[o("trunk",[c("MeshRenderer", mesh="meshes/tree_trunk.obj", material=BARK),c("BoxCollider")],layer="Wall",position=[0,1.5,0],scale=[0.4,3,0.4]),
                  vis("crown","meshes/tree_crown.obj",LEAVES,[0,0,0])])

def train_template():
    # Three cars along x; the locomotive's cab at the +x end. Lights off until the level is won.
    body=lambda id,pos,scale,mesh,col: o(id,[c("MeshRenderer", mesh=mesh, material=train_livery(col)),c("BoxCollider")],layer="Wall",position=pos,scale=scale)
    cars=[]
    for n,x in enumerate([-8.5,-1.5]):
        cars.append(body("car%d"%n,[x,1.7,0],[6.6,2.8,2.8],"meshes/train_car.obj","#284060"))
        for k in range(3): cars.append(o("car%dWindow%d"%(n,k),[c("MeshRenderer", mesh="cube", material=GLASS_DARK)],position=[x-2+2*k,2.2,-1.41],scale=[1.2,0.8,0.02]))
    return o("train",[],comment="The last train: two cars and the locomotive, its cab at local +x; dark windows, lamps off.",
        children=cars+[body("loco",[5.5,1.7,0],[7,2.8,2.8],"meshes/train_loco.obj","#5a2a24"),
            solid("cabRoof",[9.6,3.2,0],[1.4,0.2,2.8],"#3a2a2a"),
            solid("cabFront",[10.2,1.7,0],[0.2,2.8,2.8],"#3a2a2a"),
            vis("cabWindow","cube",GLASS_DARK,[9.6,2.4,-1.41],scale=[1.2,0.9,0.02]),
            o("headLamp",[emissive("#fff0c0","#fff0c0"),c("Light", lightType="Spot", color="#fff0c0", intensity=2, range=30, spotAngle=40)],
              position=[10.35,1.2,0],rotation=[0,90,0],scale=[0.4,0.4,0.1],active=False)]
            +[vis("wheel%d"%k,"meshes/train_wheel.obj",RUST("#5a5a5a",0.4),[-11+2.9*k,0.45,-1.3]) for k in range(8)])

# --- Placement helpers ---------------------------------------------------------------------------
def at(base, yaw, local):
    """World position of `local` in a frame at `base` turned by `yaw` degrees about y."""
    a=math.radians(yaw); x,y,z=local
    return [round(base[0]+x*math.cos(a)+z*math.sin(a),3), round(base[1]+y,3), round(base[2]-x*math.sin(a)+z*math.cos(a),3)]

def local_of(base, yaw, world):
    """`world` in the frame at `base` turned by `yaw` degrees about y (the inverse of `at`)."""
    a=math.radians(yaw); dx,dy,dz=world[0]-base[0],world[1]-base[1],world[2]-base[2]
    return [round(dx*math.cos(a)-dz*math.sin(a),3), round(dy,3), round(dx*math.sin(a)+dz*math.cos(a),3)]

def inst(id, template, pos, yaw=0, **k):
    d={"id":id, "template":template, "position":pos}
    if yaw: d["rotation"]=[0,yaw,0]
    d.update(k); return d

def cake(n, pos, scale=[0.3,0.1,0.3], grab=[2.5,3,2.5]):
    """Yorbcake n: a pink disc taken with the collect button; `grab` is its collider in local units."""
    return o("cake%d"%n,[c("MeshRenderer", mesh="cylinder", material={"_Color":"#e0a0c0","_EmissionColor":"#301828"}),
                         c("BoxCollider", size=grab),
                         c("CollectMemes", triggerType="rayCast", isObjectiveOn=True, YorbNo=n, YorbName="Yorbcake %d"%n, playSound="#/cakeChime")],
             name="Yorbcake %d"%n, tag="Interactable", layer="Interactable", position=pos, scale=scale)

def house(id, name, pos, yaw, wall, roof):
    return {"id":id, "name":name, "template":"House", "position":pos, "rotation":[0,yaw,0],
            "overrides": house_overrides(wall, roof, brick=id in ("pizzaShop","store","h2","h5"))}

objs=[]
A=objs.append

# --- Sky, ground and streets ----------------------------------------------------------------------
A(o("moon", [c("Light", lightType="Directional", color="#6070a0", intensity=0.18)], rotation=[55,-30,0]))
# The ground is 1 m thick with its top at y = 0, in four pieces round the hole that the old house's
# basement (below) is dug into: x -68.3..-50, z -5.3..5.3.
HOLE=(-68.3,-50,-5.3,5.3)
def slab(id, x0, x1, y0, y1, z0, z1, col, layer="Ground"):
    return o(id, [cube(col), c("BoxCollider")], layer=layer, position=[round((x0+x1)/2,3),round((y0+y1)/2,3),round((z0+z1)/2,3)],
             scale=[round(x1-x0,3),round(y1-y0,3),round(z1-z0,3)])
for id,(x0,x1,z0,z1) in [("ground",(HOLE[1],75,-75,75)),("groundWest",(-75,HOLE[0],-75,75)),
                         ("groundSouth",(HOLE[0],HOLE[1],-75,HOLE[2])),("groundNorth",(HOLE[0],HOLE[1],HOLE[3],75))]:
    A(slab(id,x0,x1,-1,0,z0,z1,"#1e241c"))
for id,pos,sc in [("edgeSouth",[0,1.5,-75],[150,3,0.5]),("edgeNorth",[0,1.5,75],[150,3,0.5]),
                  ("edgeWest",[-75,1.5,0],[0.5,3,150]),("edgeEast",[75,1.5,0],[0.5,3,150])]:
    A(solid(id,pos,sc,"#141814"))
for id,pos,sc in [("mainStreet",[0,0.005,-13],[10,0.01,118]),("crossStreet",[-6,0.006,0],[72,0.01,8]),
                  ("stationRoad",[0,0.006,26],[140,0.01,8])]:
    A(visual(id,pos,sc,"#26262a"))
for k in range(12): A(visual("roadLine%d"%k,[0,0.012,-66+10*k],[0.2,0.01,4],"#8a8a70"))

lamps=[(-6,-60),(6,-48),(-6,-36),(6,-22),(-6,-8),(6,6),(-6,18),(6,30),(-30,4),(-40,-5),(28,4),(44,-4),(64,-6),
       (-30,23),(-60,22),(24,22),(52,30),(-10,46),(20,46),(-20,54),(30,54)]
for k,(x,z) in enumerate(lamps): A({"id":"lamp%d"%k, "template":"StreetLamp", "position":[x,0,z]})

# --- Bus stop: the spawn ------------------------------------------------------------------------
A(solid("shelterBack",[9,1.3,-68],[6,2.6,0.2],"#3a4450"))
A(solid("shelterEndW",[6.1,1.3,-67],[0.2,2.6,2],"#3a4450"))
A(solid("shelterEndE",[11.9,1.3,-67],[0.2,2.6,2],"#3a4450"))
A(visual("shelterRoof",[9,2.7,-67],[6.4,0.15,2.4],"#2a3038"))
A(solid("shelterBench",[9,0.25,-67.5],[4,0.5,0.6],"#5a4a3a",layer="Default"))
A(visual("busSign",[5.5,1.55,-64],[0.1,1.55,0.1],"#808080","cylinder"))  # the cylinder is 2 m tall: a pole 3.1 m tall, up to its board
A(o("busSignPlate",[emissive("#204080","#102040")],position=[5.5,3.1,-64],scale=[0.6,0.6,0.05]))
A(zone("startZone",[0,1,-64],[6,2,4],[c("ObjectiveTrigger", tType=0, whatIsObj="Find a way to get the last train running")]))

# --- Main street: houses H1-H6, the pizza shop and the store ---------------------------------------
HOUSES=[("h1","H1",[-14,0,-45],-90,"#5a5048","#4a2420"),("h2","H2",[-14,0,-28],-90,"#4c5058","#2a2a3a"),
        ("h3","H3",[-14,0,-11],-90,"#585044","#3a2a20"),("h4","H4",[14,0,-45],90,"#4a5448","#2a3a2a"),
        ("h5","H5",[14,0,-28],90,"#5a4a4a","#4a2a2a"),("h6","H6",[14,0,-11],90,"#50505a","#30303a"),
        ("pizzaShop","Pizza shop",[-14,0,12],-90,"#6a4a30","#3a1a10"),("store","Store",[14,0,12],90,"#404a58","#202830")]
for id,name,pos,yaw,wall,roof in HOUSES:
    A(house(id,name,pos,yaw,wall,roof))
    if id=="h3": objs[-1]["overrides"]["table"]={"active":False}  # the keypad locker takes its place
TABLE={id:at(pos,yaw,[2,0.8,2]) for id,_,pos,yaw,_,_ in HOUSES}
A(o("pizzaSign",[emissive("#c04020","#802010")],position=[-9.85,2.8,12],scale=[0.1,0.5,2.4]))
A(o("storeSign",[emissive("#20a060","#106030")],position=[9.85,2.8,12],scale=[0.1,0.5,2.4]))
# The store's back room: a small lean-to behind its back wall (the store faces west, its back is east).
A(solid("backRoomN",[20.4,1.3,15.2],[4.8,2.6,0.2],"#404a58"))
A(solid("backRoomS",[20.4,1.3,8.8],[4.8,2.6,0.2],"#404a58"))
A(solid("backRoomE1",[22.7,1.3,14],[0.2,2.6,2.4],"#404a58"))
A(solid("backRoomE2",[22.7,1.3,10],[0.2,2.6,2.4],"#404a58"))
A(visual("backRoomRoof",[20.4,2.65,12],[5,0.1,6.6],"#202830"))
A(light("backRoomLamp",[20.4,2.3,12],"#a0c0ff",0.3,5))

# --- The old house (west) and its basement ---------------------------------------------------------
for id,pos,sc in [("oldWallN",[-50,2,5],[12,4,0.3]),("oldWallS",[-50,2,-5],[12,4,0.3]),("oldWallW",[-56,2,0],[0.3,4,10]),
                  ("oldWallE1",[-44,2,-3.1],[0.3,4,3.8]),("oldWallE2",[-44,2,3.1],[0.3,4,3.8]),("oldLintel",[-44,3.3,0],[0.3,1.4,2.4])]:
    A(solid(id,pos,sc,"#3e3630"))
A(o("oldRoofFrame",[],position=[-50,4.1,0],scale=[1,0.5,1],children=[visual("oldRoof",[0,0,0],[9,9,10.6],"#2a1c18",rotation=[0,0,45])]))
A(visual("oldCeiling",[-50,4.05,0],[12.2,0.1,10.2],"#2e2824"))
for k,(p,s) in enumerate([([-44.2,2.2,-3.5],[0.02,0.9,1.2]),([-44.2,2.2,3.5],[0.02,0.9,1.2])]):
    A(o("oldWindow%d"%k,[emissive("#1a1810","#2a2010")],position=p,scale=s))
A(light("oldHallLamp",[-47,3.4,0],"#ff9050",0.35,6))
# The basement: behind the inner wall's door (x = -50) a ramp goes down west through the west room
# to y = -3, and on under the house's west wall into the cellar, x -68..-57, z -5..5, 2.7 m high
# under the ground it is dug into. Beside the ramp the west room's floor is solid down to the cellar.
RAMP=(-50,-55.7,-0.9,2.0)  # x from top to bottom, z across
def ramp_y(x): return round(-3*(RAMP[0]-x)/(RAMP[0]-RAMP[1]),3) if x>RAMP[1] else -3.0
A(slab("bmtFloor",HOLE[0],HOLE[1],-3.3,-3,HOLE[2],HOLE[3],"#2a2622",layer="Default"))
A(slab("bmtFillS",-57,HOLE[1],-3,0,HOLE[2],RAMP[2],"#3b3430",layer="Default"))
A(slab("bmtFillN",-57,HOLE[1],-3,0,RAMP[3],HOLE[3],"#3b3430",layer="Default"))
A(slab("bmtCeiling",HOLE[0],RAMP[1],-0.3,0,HOLE[2],HOLE[3],"#2e2824",layer="Default"))
A(slab("cellarWallW",HOLE[0],-68,-3,-0.3,HOLE[2],HOLE[3],"#3b3430",layer="Wall"))
A(slab("cellarWallS",-68,-57,-3,-0.3,HOLE[2],-5,"#3b3430",layer="Wall"))
A(slab("cellarWallN",-68,-57,-3,-0.3,5,HOLE[3],"#3b3430",layer="Wall"))
A(slab("cellarWallES",-57.3,-57,-3,-0.3,-5,RAMP[2],"#3b3430",layer="Wall"))
A(slab("cellarWallEN",-57.3,-57,-3,-0.3,RAMP[3],5,"#3b3430",layer="Wall"))
# The ramp's top face runs from the door sill to the cellar floor, 0.3 m on into the floor so that no
# seam is left at the foot; the box's centre lies half its thickness below that face.
_run=RAMP[0]-RAMP[1]                      # 5.7 m across for 3 m down
_t=math.atan2(3.0,_run)
_len,_tilt=math.hypot(_run,3.0),math.degrees(_t)
_cx,_cy=(RAMP[0]+RAMP[1])/2-0.15*math.cos(_t)+0.15*math.sin(_t),-1.5-0.15*math.sin(_t)-0.15*math.cos(_t)
A(o("bmtRamp",[cube("#4a3a2a"),c("BoxCollider")],layer="Ground",position=[round(_cx,3),round(_cy,3),(RAMP[2]+RAMP[3])/2],
    rotation=[0,0,round(_tilt,3)],scale=[round(_len+0.3,3),0.3,RAMP[3]-RAMP[2]],comment="the way down to the cellar"))
A(solid("bmtWallS",[-50,2,-2.95],[0.3,4,4.1],"#3b3430"))
A(solid("bmtWallN",[-50,2,3.5],[0.3,4,3],"#3b3430"))
A(solid("bmtWallTop",[-50,3.2,0.55],[0.3,1.6,2.9],"#3b3430"))
A(o("doorHinge",[c("Animator", parameters=["IsDoorBOpen"], rules=[{"when":"IsDoorBOpen","rotation":[0,-95,0],"duration":1.2}])],
    position=[-50,0,-0.9],
    children=[o("doorLeaf",[cube("#6b4a2a"),c("BoxCollider")],tag="Interactable",layer="Wall",position=[0,1.2,1.45],scale=[0.12,2.4,2.9])]))
A(o("basementTape",[cube("#e0c020")],position=[-49.8,1.3,0.55],scale=[0.05,0.1,2.6]))
A(story("basementDoorZone","Bmt","The basement door is locked. Find its key.",1,[-48.5,1,0.5]))
A(zone("basementSlow",[-51,0.5,0.5],[1,3,2.8],[c("playerSpeedCtr", playerSpeed=3)],comment="speed zone: slow in the basement"))
A(zone("basementExit",[-47,1,0.5],[1,2,2.8],[c("playerSpeedCtr", playerSpeed=6)],comment="speed zone: back to walking speed"))
A(light("bmtLight",[-62.5,-0.7,0],"#ffb070",0.8,9))
A(light("rampLight",[-54,1.2,0.5],"#ff9050",0.35,5))
CELLAR=-3.0  # the cellar's floor
A(solid("sawTable",[-66,CELLAR+0.4,-3.5],[1.5,0.8,1],"#6b4f36",layer="Default"))
A(item("saw","Saw",[-66,CELLAR+0.86,-3.5],[0.8,0.06,0.25],"#909090",grab=[1,3,1.6]))
A(solid("boxBase",[-65,CELLAR+0.35,3.5],[1.2,0.7,0.8],"#8a6a40",layer="Default"))
A(o("boxPart",[cube("#9a7848"),c("BoxCollider")],tag="Interactable",position=[-65,CELLAR+0.75,3.5],scale=[1.25,0.1,0.85]))
A(item("gateCard","GateCard",[-65,CELLAR+0.71,3.5],[0.3,0.02,0.2],"#40a0ff",grab=[1.5,2,2]))
A(story("boxZone","Saw","The box is nailed shut. Find a saw.",6,[-65,CELLAR+1,2.2],comment="checkpoint: position and scale"))
A(solid("shelfBmt",[-67.5,CELLAR+0.5,0.5],[0.6,1,2],"#4a3a2a",layer="Default"))

# --- The park and woods (east): the shed with the axe, the pond, the well ---------------------------
trees=[(34,-8),(40,-14),(46,-6),(62,-12),(68,-4),(36,12),(44,16),(66,14),(60,-30),(68,-40),(42,-46),(56,-48),
       (32,-28),(48,-30),(66,-22),(30,14),(70,8),(52,18)]
for k,(x,z) in enumerate(trees): A({"id":"tree%d"%k, "template":"Tree", "position":[x,0,z], "scale":[1,1+0.1*(k%4),1]})
A(solid("shedBack",[54,1.25,-22],[0.3,2.5,5],"#5a4030"))
A(solid("shedN",[52.5,1.25,-19.6],[3,2.5,0.2],"#5a4030"))
A(solid("shedS",[52.5,1.25,-24.4],[3,2.5,0.2],"#5a4030"))
A(visual("shedRoof",[52.5,2.6,-22],[3.4,0.15,5.4],"#3a2a20"))
A(solid("shedTable",[52.8,0.4,-22],[1,0.8,2],"#6b4f36",layer="Default"))
A(item("axe","Axe",[52.8,0.9,-22],[0.25,0.15,0.9],"#b0b0b0"))
A(light("shedLamp",[52.5,2.3,-22],"#ffa060",0.4,5))
A(o("pond",[cube("#0c1a28","cylinder")],layer="Water",position=[56,0.02,4],scale=[12,0.02,9]))
A(o("well",[cube("#50504a","cylinder")],position=[38,0.1,-38],scale=[1.6,0.2,1.6]))
A(o("wellShaft",[cube("#050505","cylinder")],position=[38,0.21,-38],scale=[1.2,0.02,1.2]))

# --- Station road: the rail yard (west) and the station hall (east) -------------------------------
# The rail yard: fenced on three sides, the platform fence to the north; its key gate on the east.
for id,pos,sc in [("yardFenceS",[-46,1.5,30.5],[48,3,0.2]),("yardFenceW",[-70,1.5,39],[0.2,3,17]),
                  ("yardFenceE1",[-22,1.5,33.75],[0.2,3,6.5]),("yardFenceE2",[-22,1.5,43.75],[0.2,3,8.5]),
                  ("yardInnerN",[-50,1.5,43.75],[0.2,3,8.5]),("yardInnerS",[-50,1.5,33.75],[0.2,3,6.5])]:
    A(solid(id,pos,sc,"#3a3a42"))
# The key gate slides aside on "openDoor"; it stays shut and warns until the yard key has been taken up.
# It is the puzzle gate of objective line 5, which it crosses off as it opens.
A(o("yardGate",[cube("#6a7078"),c("BoxCollider"),
                c("Animator",parameters=["openDoor"],rules=[{"when":"openDoor","position":[-22,1.5,40.6],"duration":0.8}]),
                c("CompoundGate",LgateOpen={"ref":"#yardGate","component":"Animator"},needKey=True,isPuzzleDoor=True,
                  warning="The gate is locked: find its key")],
    layer="Wall",tag="Interactable",position=[-22,1.5,38.25],scale=[0.3,3,2.5],comment="the rail yard's key gate"))
A(o("gateSound",[c("AudioSource",playOnAwake=False,spatialBlend=0.6),
                 c("GateAudio",gateSound={"ref":"#gateSound","component":"AudioSource"},GateOpenClip="audio/gate.wav")],
    position=[-22,1.5,38.25]))
A(inst("bigCrate","SmallLightObstacle",[-50,0,38.25],scale=[2.2,2.2,2.2],comment="blocks the gap in the yard's inner fence; too heavy to carry until shrunk",
       overrides={"crate":{"components":[{"type":"MakeObjectSmall","WarningText":"#/warningLine"}]}}))
A(item("trainPart","TrainPart",[-60,0.15,40],[1.4,0.15,0.3],"#8a8a8a",grab=[1,3,3]))
for k,(x,z) in enumerate([(-30,34),(-36,44),(-64,34),(-58,45)]): A(solid("yardCrate%d"%k,[x,0.6,z],[1.2,1.2,1.2],"#4a3a28",layer="Default"))
A(light("yardLamp",[-40,3.5,39],"#c0d0ff",0.6,10))

# The station hall: 20 x 14 m, its door south, the fire box on the west wall outside, the clock above the door.
for id,pos,sc in [("hallWallW",[30,3,37],[0.4,6,14]),("hallWallE",[50,3,37],[0.4,6,14]),("hallWallN",[40,3,44],[20,6,0.4]),
                  ("hallWallS1",[34.5,3,30],[9,6,0.4]),("hallWallS2",[45.5,3,30],[9,6,0.4]),("hallLintel",[40,4.6,30],[2,2.8,0.4])]:
    A(solid(id,pos,sc,"#4a4038"))
A(visual("hallRoof",[40,6.1,37],[20.6,0.2,14.6],"#2a2420"))
A(light("hallLamp",[40,5,37],"#ffd090",0.7,12))
A(o("fireBoxBack",[cube("#a01818")],position=[29.75,1.5,37],scale=[0.1,0.9,0.7]))
A(item("bmtKey","BmtKey",[29.6,1.5,37],[0.08,0.3,0.12],"#d8b040",grab=[2,1.5,3]))
A(o("glass",[cube("#a0d0ff60"),c("BoxCollider")],tag="Interactable",position=[29.4,1.5,37],scale=[0.05,0.9,0.7]))
A(story("fireBoxZone","FireBox","The glass needs something heavy. Find the axe.",2,[27.8,1,37],comment="checkpoint: position"))
A(visual("clockFace",[40,5.45,29.75],[1.0,0.05,1.0],"#d0d0c0","cylinder",rotation=[90,0,0]))  # the cylinder is 2 m tall: a face 0.1 m thick
# The board under the clock where the locker's four code lamps hang, each over its plate of marks.
A(visual("codeBoard",[40,4.4,29.77],[3.4,1.5,0.04],"#2a2c30"))
A(solid("benchHall",[44,0.25,40],[3,0.5,0.6],"#5a4a3a",layer="Default"))

# --- The platform, the fence with its gate, the railway line and the train --------------------------
A(solid("platformFenceW",[-36,1.5,48],[78,3,0.3],"#404048"))
A(solid("platformFenceE",[41,1.5,48],[68,3,0.3],"#404048"))
A(solid("platformGate",[5,1.5,48],[4,3,0.3],"#707a80"))
A(story("gateZone","TicketCard","The platform gate needs a gate card.",7,[5,1,46.3],[4,2,3],comment="checkpoint: position and scale"))
A(solid("platform",[5,0.1,52.5],[70,0.2,7],"#4a4a4a",layer="Ground"))
A(visual("platformEdge",[5,0.205,55.8],[70,0.01,0.3],"#c0b040"))
A(solid("railNorth",[0,0.1,60.2],[148,0.2,0.15],"#777777",layer="Default"))
A(solid("railSouthW",[-57.5,0.1,58.8],[33,0.2,0.15],"#777777",layer="Default"))
A(solid("railSouthE",[16.5,0.1,58.8],[111,0.2,0.15],"#777777",layer="Default"))
for k in range(30): A(visual("sleeper%d"%k,[-72+5*k,0.03,59.5],[0.4,0.06,2.4],"#2a2018"))
A(o("partFitted",[cube("#8a8a8a")],position=[-40,0.1,58.8],scale=[2,0.2,0.15],active=False))
A(marker("gapMarker",[-40,0.05,58.8],[2,0.1,0.4]))
A(story("trackGapZone","TrainPart","A piece of the railway line is missing.",8,[-40,1,57.5]))
A({"id":"train", "template":"Train", "position":[12,0,59.5], "comment":"the cab is at x = 21-22.5"})
A(o("leverFitted",[cube("#e04040")],position=[21.6,1.6,58.15],scale=[0.15,0.3,0.15],active=False))
A(marker("leverMarker",[21.6,1.6,58.15],[0.2,0.35,0.2]))
A(story("cabZone","Liver","The train's lever is missing.",9,[21.6,1,56.8],[2.5,2,2]))
A(story("cabHint","TrainEngineLiver","The cab needs its lever: press Put beside it.",9,[18.5,1,55.4],[2,2,1.5],comment="checkpoint: position; its hint always shows"))
A(o("trainSound",[c("AudioSource", clip={"synth":"train_engine"}, loop=True, spatialBlend=1, enabled=False)],position=[17,1.5,59.5]))
# The way on is the completion screen's "Board the train" (the next scene, the ending): an exit zone
# to walk into would let a player leave before the train runs.



# --- Story events: the cut scene and its police, tutorials, television, hints, jump scare ----------
def patrol(points, y=0.5): return {"p%d"%n:{"position":[x,y,z]} for n,(x,z) in enumerate(points)}
# Walking into the zone at the edge of the centre: a police figure drags something across the street,
# the roadworks barrier across the whole town goes, and 9.3 s later the police patrol.
A(inst("cutScene","CutScene",[0,0,-38],comment="the barrier at z = -34 spans the town; the police start hidden",
       overrides={"zone":{"components":[{"type":"BoxCollider","size":[10,3,3]},
                                        {"type":"CutScene","player":"#/player","enemyPoliceMain":"#/policeMain","enemyPolice":"#/police1",
                                         "enemyPolice2":"#/police2","enemyPolice3":"#/police3","enemyPolice4":"#/police4"}],"layer":"Trigger"},
                  "actor":{"position":[8,1,2],"components":[{"type":"Animator","rules":[{"when":"CutScene1","position":[-8,1,2],"rotation":[0,-90,0],"duration":4,"ease":"linear"}]}]},
                  "walls":{"scale":[150,3,0.4],"layer":"Wall"}}))
# Each officer is released at the farthest of its points that the player can neither see nor reach
# within 20 m (EnemyAi.startClearance), so every beat has one such point as seen from the cut scene's
# zone: the main patrol's behind H2, the Hard officer's behind H1 and H4.
POLICE=[("policeMain",[0,0,-20],[(-24,-4),(3,0),(-3,14),(4,28)]),("police1",[-22,0,0],[(-15,-2),(-5,2),(5,-2),(12,2)]),
        ("police2",[22,0,26],[(-14,-2),(-4,2),(6,-2),(16,2)]),("police3",[-12,0,26],[(-14,-2),(-4,2),(6,-2),(12,2)]),
        ("police4",[0,0,-50],[(-22,-6),(0,-8),(22,-6),(0,2)])]
for id,pos,pts in POLICE: A(inst(id,"ChaserEnemy",pos,active=False,overrides=patrol(pts)))
# The yard's watcher keeps to the east half of the yard: its spots lie at least 12 m from the one gap
# in the inner fence (x = -50), so the way to the railway part is never stood in. (The portal door's
# second door opens outside the yard, on the station road by the key gate.)
A(inst("watcher","ConeViewPatroller",[-36,0,39],comment="the rail yard's watcher: a threat, caught by walking into it",
       overrides={"p0":{"position":[10,0,-7]},"p1":{"position":[0,0,-6]},"p2":{"position":[12,0,8]},"p3":{"position":[5,0,-7]}}))
# The bell monster wanders the south-east corner of the woods, 16 m and more from the shed with the
# axe, the portal gadget, the well and the height scaler, so the ways to them stay clear of it.
A(inst("monster","BellMonster",[66,0,-40],comment="the park's bell monster, in the south-east of the woods",
       overrides={"s0":{"position":[-4,0,-4]},"s1":{"position":[4,0,-6]},"s2":{"position":[5,0,6]},"s3":{"position":[-3,0,4]}}))
A(inst("thrower","ProjectilePatroller",[7,0,19],comment="scenery: a figure loitering by the store that never turns on the player",
       components=[{"type":"enemyPaterolling","sightRange":0,"attackRange":0,"projectile":None}]))
A(inst("platformWalk","WaypointWalker",[-20,0.2,52],comment="walks the platform's length",
       overrides={"w0":{"position":[0,0,-1.5]},"w1":{"position":[26,0,-1.5]},"w2":{"position":[26,0,1.5]},"w3":{"position":[0,0,1.5]}}))
A(inst("woodsWalker","RandomWalker",[58,0,-27],active=False,comment="asleep in the woods by the shed until the player passes the park entrance"))
A(inst("parkGate","GateZone",[31,0,0],yaw=90,comment="the park gate opens by itself as the player walks up the cross street"))
# The park's fence closes it all round, so that its gate is the way in: along x = 31 from the station
# road down to the town's south edge (the gate in it at z = 0), and along the road's south side to the
# east edge. The well, the shrink hole and the height scaler lie inside it.
A(solid("parkFenceN",[31,1,11.5],[0.2,2,20],"#3a3a32"))
A(solid("parkFenceS",[31,1,-38.25],[0.2,2,73.5],"#3a3a32"))
A(solid("parkFenceRoad",[53,1,21.5],[44,2,0.2],"#3a3a32"))
# A player who climbs the cellar's ladder out beside the well is inside the park's fence: the gate
# opens for them too, so the park never shuts them in.
A(zone("parkGateInside",[36,1.5,-38],[3,3,3],[c("OntriggerEnter", text="#/parkGate/message", doorAnim1=ref("parkGate/gate","Animator"),
                                               audio=ref("parkGate/gateSound","AudioSource"), clip="audio/gate.wav")]))
A(inst("parkEntrance","EnemyReleaseZone",[33,1,0],layer="Trigger",comment="the woods walker wakes and the shed's lamp goes out",
       components=[{"type":"BoxCollider","size":[3,3,8]},{"type":"TurnOnGrumlo","turnOnEnemy":"#/woodsWalker","turnOffObject":"#/shedLamp"}]))
A(inst("basementScare","JumpScareZone",[-57.5,CELLAR,0.5],yaw=-90,comment="at the foot of the ramp the figure waits in the cellar",
       overrides={"zone":{"layer":"Trigger","components":[{"type":"JumpScareTrigger","Player":"#/player"}]},
                  "figure":{"components":[{"type":"JumpScareTrigger","Player":"#/player"}]}}))
# The bus shelter's television shows the station live while the player stands in front of it: the
# last train waiting at the platform. Its camera rides under the screen, so that it draws only while
# the screen is on; placed far off in the screen's frame (the set faces south, its screen is 0.6 high).
TV=[9.0,1.0,-67.7]  # between the shelter's two see-through portals, on its back wall
TV_CAM=[12,2.5,50.5]  # north of the platform fence, level, looking at the train
_sx,_sy,_sz=TV[0],TV[1]+0.65,TV[2]+0.16   # the screen's middle (the set is turned half round)
TV_SCREEN={"width":320,"height":192}
A(inst("shelterTv","Television",TV,yaw=180,overrides={"zone":{"layer":"Trigger"},
       "tvTxt":{"components":[{"type":"MeshRenderer","material":{"_Color":"#ffffff","_EmissionColor":"#181818"}},
                              {"type":"RenderTextureView","texture":TV_SCREEN}],
                "children":[o("tvCamera",[c("Camera", fieldOfView=50, nearClipPlane=0.3, farClipPlane=60, targetTexture=TV_SCREEN)],
                              position=[round(-(TV_CAM[0]-_sx),3),round((TV_CAM[1]-_sy)/0.6,3),round(-(TV_CAM[2]-_sz),3)],
                              rotation=[0,180,0],scale=[1,round(1/0.6,4),1],
                              comment="at the station: the train on the television"),
                            o("tvLight",[c("Light", lightType="Spot", color="#fff0d0", intensity=2.4, range=16, spotAngle=60)],
                              position=[round(-(TV_CAM[0]-_sx),3),round((TV_CAM[1]+1-_sy)/0.6,3),round(-(TV_CAM[2]-_sz),3)],
                              rotation=[0,180,0],scale=[1,round(1/0.6,4),1])]}}))
TUTORIALS=[("moveHelp","Drag the joystick to walk. Drag on the other half of the screen to look around (Settings: Left-handed swaps the sides).",-63),
           ("pickHelp","Look at an item and press Pick to carry it; press Pick again to drop it.",-57),
           ("objectiveHelp","Press Tasks (top left) to see what is still to do.",-51),
           ("interactHelp","Press Collect while you look at a door, a box, a coin or a cake to open it or take it.",-45)]
# The lessons draw over the HUD (its canvas is 6), so that what they teach never covers them (the task
# list over "Press Tasks"); full-screen panels still cover them.
LESSON_CANVAS=[{"type":"Canvas","sortingOrder":7}]
for id,lesson,z in TUTORIALS:
    A(inst(id,"TutorialPanel",[0,0,0],components=LESSON_CANVAS,overrides={"text":{"components":[{"type":"Text","text":lesson}]}}))
    A(inst(id+"Zone","TutorialZone",[0,1,z],layer="Trigger",components=[{"type":"TutorialTrigger","TutorialUI":"#/%s/panel"%id},{"type":"BoxCollider","size":[10,3,3]}]))
# Lessons where the player first needs a control: Use at the drawers, the Bag at the gadgets, Door at
# the portal door, Ride at the bicycle, Hints at the hint zones (each given once, wherever first met).
LESSONS=[("useHelp","Press Use while you look at a drawer to open it, and again to shut it. Some drawers hide a Yorbcake.",
          [([-15.3,1,-47.2],[2.4,3,2.4]),([15.3,1,-42.8],[2.4,3,2.4]),([15.3,1,-25.8],[2.4,3,2.4])]),
         ("bagHelp","Press Collect at a gadget to put it in your Bag (the Bag button, left). In the Bag, tap a gadget to choose it, then: "
                    "hold Use with the shrink or the grow light while you look at a thing; tap Use with the height scaler to grow tall, and again "
                    "to come back down.",
          [([-66,CELLAR+1,0.5],[2.4,2.5,2.4]),([15,1,-28.4],[2.4,3,2.2]),([45,1,-37],[3,3,3])]),
         ("doorHelp","The portal door: press Collect to put it in your Bag. Then Door (top right), or Use with it chosen in the Bag, opens "
                     "a door ahead of you that leads to the rail yard's gate.",[([49.2,1,-24.5],[3,3,3])]),
         ("rideHelp","Ride (top right) gets you on the bicycle and off again. Riding, the pad drives it: Pedal, Back, Brake, Left and Right.",
          [([-7.5,1,6],[4,3,4])]),
         ("hintsHelp","Stuck here? Tap Hints (top right) and watch a short ad: you get help for this place.",[])]
for id,lesson,zones in LESSONS:
    A(inst(id,"TutorialPanel",[0,0,0],components=LESSON_CANVAS,overrides={"text":{"components":[{"type":"Text","text":lesson}]}}))
    for k,(pos,size) in enumerate(zones):
        A(inst("%sZone%d"%(id,k),"TutorialZone",pos,layer="Trigger",components=[{"type":"TutorialTrigger","TutorialUI":"#/%s/panel"%id},{"type":"BoxCollider","size":size}]))
# Hints: each walkthrough, once earned, shows its steps and a live picture from a camera at the place
# (hidden until then: only the one shown draws); the build sets no video links.
WALKTHROUGHS=[
    ("The train track","The railway part lies in the rail yard, behind the big crate in the gap of the inner fence. Fit the switch lever (H2) and "
     "the plug (the store's back room) at the power wall behind the store, buy the yard gate key at the store's drink machine for 20 coins "
     "and open the yard's key gate with Collect. Shrink the crate with the shrink light from the basement (in the Bag, hold Use), take the "
     "part and press Put at the gap in the line.",[-40,4,51],[25,0]),
    ("The train's lever","The lever is in the keypad locker in house H3. Its code hangs here, under the station clock: four lamps, read left "
     "to right; each lamp's colour and dots match one key of the keypad. Then take the lever to the train's cab and press Put beside it.",
     [40,3.2,25.6],[-12,0]),
    ("The gate card","The gate card is in the nailed box in the old house's basement. Take the axe from the park's shed, break the fire-box "
     "glass on the station hall's west wall with Collect, take the basement key and open the basement door. Pick the saw from the cellar's "
     "table, cut the box open with Collect, take the card and press Put at the platform gate.",[-62.5,CELLAR+2,1.0],[19,-45]),
    ("The last step","Hand in all ten Yorbcakes here in the station hall, with the railway part and the lever in place. Cakes hide in the "
     "drawers of H1, H4 and H5 (Use), on the basement shelf, by the park's pond, on the tall post by the height scaler, on a yard crate, on "
     "the platform, in the park's shed and, shrunk to a crumb, beside the grow light in H5.",[40,4.5,32],[32,0])]
# One render texture each: a level names a texture by its descriptor, so each is a pixel narrower.
for k,(_,_,pos,(pitch,yaw)) in enumerate(WALKTHROUGHS):
    A(o("hintView%d"%k,[c("Camera", fieldOfView=60, nearClipPlane=0.1, farClipPlane=60, targetTexture={"width":512-k,"height":288}),
                        c("Light", lightType="Spot", color="#fff0d0", intensity=1.4, range=14, spotAngle=60)],
        position=pos,rotation=[pitch,yaw,0],active=False,comment="the picture of a walkthrough's place"))
A(inst("hints","HintPanel",[0,0,0],components=[{"type":"Hints","walkthroughTitles":[w[0] for w in WALKTHROUGHS],
                                                "walkthroughSteps":[w[1] for w in WALKTHROUGHS],
                                                "walkthroughViews":["#/hintView%d"%k for k in range(4)]}],
       overrides={"hintsButton":{"position":[-420,-70,0]}}))
for id,flag,pos,size in [("lockerHint","isBall",None,[4,3,4]),("trackHint","isTrainTrack",[-40,1,55],[6,3,4]),
                         ("leverHint","isTrainLever",[18,1,54],[6,3,3]),("cardHint","isAccessCard",[5,1,44.5],[6,3,3]),
                         ("finalHint","isFinal",[40,1,34],[6,3,4])]:
    A(inst(id,"HintZone",pos or at([-14,0,-11],-90,[0,1,0]),layer="Trigger",components=[{"type":"HintTrigger",flag:True},{"type":"BoxCollider","size":size},
                                                                                       {"type":"TutorialTrigger","TutorialUI":"#/hintsHelp/panel"}]))
A(inst("yardWarning","RestrictedArea",[-46,1,29.2],layer="Trigger",
       components=[{"type":"BoxCollider","size":[48,3,1.6]},{"type":"RestrictedArea","warning_Text":"#/warningLine","mString":"Rail yard: staff only. Keep out!"}]))

# --- Devices: keypad locker, power, drink machine and coins, train start, drawers -------------------
# What the collect button works on is tagged "Interactable" (where no other tag is compared), so that
# looking at it makes the greyed collect button usable.
# The keypad locker stands against H3's back wall, its doors towards the room; the lever lies behind
# its left door. Its four code balls hang on the station clock.
H3=([-14,0,-11],-90)
LOCKER=at(*H3,[0,1,2.9]); LOCKER_YAW=H3[1]+180
A(inst("locker","KeypadLocker",LOCKER,yaw=LOCKER_YAW,comment="the code shows as four coloured lamps on the station clock",
       overrides=dict({"locker":{"components":[{"type":"Locker","player":"#/player"}]}},
                      **{"ball%d"%k:{"position":local_of(LOCKER,LOCKER_YAW,[38.875+0.75*k,4.75,29.6]),"rotation":[0,-LOCKER_YAW,0]} for k in range(4)})))
for k,x in enumerate([-2.1,2.1]): A(solid("lockerSide%d"%k,at(LOCKER,LOCKER_YAW,[x,0.4,-0.3]),[0.1,2.8,1.2],"#3a3e44",rotation=[0,LOCKER_YAW,0]))
LEVER_AT=at(LOCKER,LOCKER_YAW,[-1.2,-0.85,-0.3])
# The power installation on a wall north of the store's back room; the switch lever lies in H2, the
# plug in the back room. Power brings the drink machine in the store to life.
POWER=[21,0,17.5]
A(solid("powerWall",[21.5,1.5,17.9],[6,3,0.2],"#3a3a40"))
A(inst("power","PowerLever",POWER,overrides={"switchBox":{"tag":"Interactable"},"socket":{"tag":"Interactable"},"switchLever":{"position":local_of(POWER,0,[TABLE["h2"][0],0.9,TABLE["h2"][2]])},
                                              "plug":{"position":local_of(POWER,0,[20.4,0.3,10.5])},
                                              "switchOn":{"components":[{"type":"SwitchOnTrigger","coldDrinkMachine":"#/drinkMachine"}]}}))
STORE=([14,0,12],90)
# Its one item is the rail yard's gate key: shown in its window, and given out on the tray at chest
# height in front of its face, where the player looks when buying, so that Pick takes it from there.
GOLD={"_Color":"#e8c040","_EmissionColor":"#4a3806"}
def key_shape(prefix):
    """A key about 0.36 m long lying across local x, facing -z: the bow, the blade and two teeth."""
    return [o(prefix+"Bow",[c("MeshRenderer", mesh="cylinder", material=GOLD)],position=[-0.12,0,0],rotation=[90,0,0],scale=[0.14,0.03,0.14]),
            o(prefix+"Blade",[c("MeshRenderer", mesh="cube", material=GOLD)],position=[0.05,0,0],scale=[0.22,0.04,0.03]),
            o(prefix+"Tooth0",[c("MeshRenderer", mesh="cube", material=GOLD)],position=[0.11,-0.04,0],scale=[0.03,0.06,0.03]),
            o(prefix+"Tooth1",[c("MeshRenderer", mesh="cube", material=GOLD)],position=[0.15,-0.04,0],scale=[0.03,0.06,0.03])]
# Its collider is larger than the key for the view ray, yet lower than a step when it lies on the
# ground (0.25 m), so a key put down in a doorway never blocks the way.
A(o("yardKey",[c("BoxCollider", size=[0.5,0.25,0.3], center=[0.02,0,0]),c("Rigidbody", mass=0.2, isKinematic=True)],
    name="Yard gate key",tag="ElectricityDoorKey",layer="Item",active=False,children=key_shape("yardKey"),
    comment="the drink machine's item, kept hidden: the machine shows a copy on its tray"))
A(inst("drinkMachine","DrinkMachine",at(*STORE,[-2.5,0,2.8]),yaw=STORE[1],tag="Interactable",comment="its one item: the rail yard's gate key",
       components=[{"type":"ColdMachineTrigger","machineObjects":["#/yardKey"],
                    "warning":"You need 20 coins for the yard gate key. Coins lie along the streets.",
                    "givenText":"The yard gate key is on the tray: press Pick to take it."}],
       overrides={"tray":{"position":[0,1.15,-0.62]},
                  "drinkOnShow":{"scale":[1,1,1],"components":[{"type":"MeshRenderer","enabled":False}],
                                 "children":key_shape("keyOnShow")},
                  "coinsCaption":{"position":[95,-190,0]},"coinsLabel":{"position":[262,-190,0]}}))
COINS=[(-6.5,-55),(6.5,-40),(-6.5,-25),(6.5,-14),(-20,3),(20,-3),(-35,-2),(-6.5,20),(12,25),(-40,26)]
for k,(x,z) in enumerate(COINS):
    A(o("coinMark%d"%k,[emissive("#806010","#403008")],position=[x,0.015,z],scale=[0.8,0.01,0.8]))
    A(inst("coin%d"%k,"Coin",[x,0.5,z],tag="Interactable",components=[{"type":"Coins","coinIcon":"#/coinMark%d"%k}]))
A(inst("trainStart","TrainStart",[22.0,1.5,58.3],tag="Interactable",comment="in the cab: names what is still missing"))
A(o("drawerSounds",[c("AudioSource", playOnAwake=False, spatialBlend=0)],tag="SingleAudioSource"))
# Cakes 1-3 lie in the drawers of H1, H4 and H5, on the drawer fronts (local scale [0.9, 0.35, 0.3]),
# inside the chest until the front slides out; their ids stay in the level's scope.
for n,hid in enumerate(["h1","h4","h5"],1):
    base=next((pos,yaw) for i,_,pos,yaw,_,_ in HOUSES if i==hid)
    inner=cake(n,[0,0.586,0.3],scale=[0.278,0.143,0.833],grab=[1.2,1.2,0.96])  # 0.25 x 0.05 m, collider inside the chest
    A(inst(hid+"Drawer","Drawer",at(*base,[-2.2,0.5,3.3]),yaw=base[1],overrides={"drawerFront":{"children":[inner]}}))

A(item("lever","Liver",LEVER_AT,[0.15,0.3,0.15],"#e04040",grab=[3,1.5,3]))

# --- Gadgets: shrink light and crate, grow light, holes and teleports, portals, the copter ----------
A(inst("shrinkLight","ShrinkLight",[-67.5,CELLAR+1.1,1.2],comment="on the basement shelf"))
A(o("growLight",[cube("#f0e070","cylinder"),c("BoxCollider", size=[3,3,3]),c("Rigidbody", mass=1, isKinematic=True),c("BigLight")],
    name="Grow light",tag="BigLight",layer="Interactable",position=[TABLE["h5"][0]-0.5,0.9,TABLE["h5"][2]],scale=[0.12,0.2,0.12],rotation=[0,0,90]))
A(o("wellTeleport",[c("portalA", TransferTo="#wellBottom"),c("BoxCollider", isTrigger=True, size=[1,2,1])],layer="Trigger",position=[38,1.5,-38],
    comment="down the well: the player comes out in the old house's basement"))
A(o("wellBottom",position=[-62,CELLAR+1.1,-2]))
# And back up: the shaft's ladder in the cellar's south-west corner climbs out beside the well, so a
# player who came down the well before finding the basement key is not shut in.
A(o("shaftLadder",[],position=[-67.6,CELLAR,-4.6],children=[
    visual("ladderRailA",[0,1.35,-0.25],[0.06,2.7,0.06],"#5a4a3a"),visual("ladderRailB",[0,1.35,0.25],[0.06,2.7,0.06],"#5a4a3a")]+
    [visual("ladderRung%d"%k,[0,0.3+0.4*k,0],[0.05,0.05,0.5],"#5a4a3a") for k in range(6)]+
    [visual("shaftMouth",[0.2,2.68,0],[0.9,0.04,0.9],"#050505","cylinder")]))
A(o("wellShaftUp",[c("portalA", TransferTo="#wellTop"),c("BoxCollider", isTrigger=True, size=[1,2,1])],layer="Trigger",
    position=[-67.3,CELLAR+1,-4.4],comment="up the shaft: the player comes out beside the well"))
A(o("wellTop",position=[36,1.1,-38]))
# Walking speed follows the way in and out as the basement's door zones set it: slow on arriving in
# the cellar down the well, full speed again on climbing out.
A(zone("wellBottomSlow",[-62,CELLAR+1,-2],[2,2,2],[c("playerSpeedCtr", playerSpeed=3)]))
A(zone("wellTopSpeed",[36,1,-38],[2,2,2],[c("playerSpeedCtr", playerSpeed=6)]))
A(inst("wellHole","ShrinkHole",[42,0,-42],comment="beside the well: the player shrinks as they near its middle",
       overrides={"zone":{"layer":"Trigger","components":[{"type":"MakeSmallObject","player":"#/player"}]}}))
H6=([14,0,-11],90)
A(o("doll",[cube("#c09080","capsule")],position=[TABLE["h6"][0],1.05,TABLE["h6"][2]],scale=[0.25,0.25,0.25]))
A(zone("dollZone",at(*H6,[1,1,1]),[3,2,3],[c("MakeTiny", scalableObj="#doll", maxScale=[0.45,0.45,0.45], minScale=[0.1,0.1,0.1], time=0.05)],
       comment="the doll on H6's table grows and shrinks, back and forth, while the player stands by it"))
# Once its gadget is in the Bag, key F (the Door button) or Use with it chosen places door A ahead of
# the player and door B on the station road by the rail yard's key gate, outside it: a way from the park
# to the yard that skips no puzzle.
A(inst("portalDoor","PortalDoor",[50,0,-27],comment="door A ahead of the player, door B outside the rail yard's key gate",
       overrides={"placer":{"components":[{"type":"AnyWhereDoor","playpos":"#/doorSpot","gadget":"#/doorGadget","warningText":"#/warningLine",
                                           "notYetText":"No portal door in your Bag yet: find it in the park."}]},
                  "spot0":{"position":local_of([50,0,-27],0,[-18,0,35.5])},"spot1":{"position":local_of([50,0,-27],0,[-16,0,38.5])},
                  "spot2":{"position":local_of([50,0,-27],0,[-18,0,41.5])}}))
A(o("doorGadget",[cube("#9060d0"),c("BoxCollider", size=[2,1.2,4])],name="Portal door",tag="AnywhereDoor",layer="Interactable",
    position=[49.2,0.5,-26.4],scale=[0.5,1.0,0.08],comment="the portal door's gadget: Collect puts it in the Bag"))
A(o("heightScaler",[cube("#60c080","cylinder"),c("BoxCollider", size=[4,1.5,4])],name="Height scaler",tag="HeightScalar",layer="Interactable",
    position=[45,0.4,-39],scale=[0.2,0.8,0.2],comment="by the shrink hole: Collect puts it in the Bag; chosen there, Use makes the player tall"))
A(inst("shelterPortal","SeeThroughPortal",[6.9,0,-66.2],comment="between the two ends of the bus shelter",
       overrides={
                  "planeA":{"layer":"Trigger","components":[{"type":"PortalTeleporter","player":"#/player"}]},
                  "planeB":{"layer":"Trigger","position":[4.2,1.2,0.0],"components":[{"type":"PortalTeleporter","player":"#/player"}]},
                  "camA":{"components":[{"type":"PortalCamera","playerCamera":"#/cam"}]},
                  "camB":{"components":[{"type":"PortalCamera","playerCamera":"#/cam"}]}}))
A(inst("copter","Copter",[56,3,4],comment="bobbing over the park's pond"))

# --- The bicycle, the pizza round and the food round ------------------------------------------------
A(inst("bicycle","Bicycle",[-7.5,0,6],comment="by the pizza shop; E (or Ride) in its zone gets on, E again gets off",
       overrides={"manager":{"components":[{"type":"InputManager","player":"#/player","enableObj":["#/walkingControls"],
                                            "disableObj":["#/bicycle/ridingCam","#/bikeControls/ridingPad"]}]}}))
# While riding, the walking HUD gives way to the riding pad: pedal, back, brake, left, right. The
# keys HUD's Ride button gets on and off, so the pad's own bike button is left out.
A(inst("bikeControls","BicycleControls",[0,0,0],layer="UI",overrides={"bike":{"active":False}}))
PIZZA=at([-14,0,12],-90,[0,0,1.5])
DOORSTEP={hid:at(pos,yaw,[0,0.05,-4.6]) for hid,_,pos,yaw,_,_ in HOUSES}
A(inst("pizzaRound","PizzaShop",PIZZA,comment="the candidate houses: H1, H4 and H6; the chosen one turns green",
       overrides={"house%d"%k:{"position":local_of(PIZZA,0,DOORSTEP[h])} for k,h in enumerate(["h1","h4","h6"])}))
# Walking up to the counter orders the pizza: a one-shot zone shows a timer whose arrival marks the house.
A(o("pizzaOrder",[c("Animator", parameters={"Order":True}, rules=[{"when":"Order","duration":0.1,
                   "onReached":[call("pizzaRound","PizzaShop","DelievaryPoint")]}])],active=False))
A(zone("pizzaCounterZone",at([-14,0,12],-90,[0,1,-0.5]),[3,2,2],[c("CollectMemes", triggerType="triggerEnter", turnOnObj=["#pizzaOrder"])],
       comment="one pizza order per visit of the level"))
FOOD=at(*STORE,[2,0,-1.5])
A(inst("foodRound","FoodStore",FOOD,comment="food from the store to the numbered points at H2, H3 and H5",
       overrides={"point%d"%k:{"position":[*local_of(FOOD,0,DOORSTEP[h])[:1],1,local_of(FOOD,0,DOORSTEP[h])[2]]} for k,h in enumerate(["h2","h3","h5"])}))
# The keys the touch screen has no other way to press: E (get on and off the bicycle) and F (the portal door).
# Ride taps E: holding E for over half a second gets a rider on and straight off again.
# Ride shows only where it acts: in the bicycle's zone and while riding.
A(o("keysHud",[c("Canvas", referenceResolution=[1920,1080], matchWidthOrHeight=0.5),c("RideButton", button="#rideButton")],layer="UI",children=[
    ui("rideButton",[1,1],[-100,-200],[160,90],[c("Image", color="#2a3140c0"), c("Button", onPointerDown=[{"key":"E","mode":"tap"}])],
       children=[text("rideButtonLabel",[0.5,0.5],[0,0],[160,90],"Ride",fs=32)]),
    ui("doorButton",[1,1],[-100,-310],[160,90],[c("Image", color="#2a3140c0"), c("Button", onPointerDown=[{"key":"F","mode":"tap"}])],
       children=[text("doorButtonLabel",[0.5,0.5],[0,0],[160,90],"Door",fs=32)])]))

# --- The basement's staged figure: it glides closer as the player walks in (-x) ---------------------
STAGE=[-50.6,0,0.5]
A(inst("stagedWalk","StagedFigure",STAGE,yaw=-90,comment="stage zones every 0.6 m down the ramp; the figure glides along the stairwell's edge",
       overrides=dict({"stage%d"%k:{"position":[0,round(1.25+ramp_y(STAGE[0]-0.6*k),3),0.6*k]} for k in range(1,9)},
                      figure={"position":[3.2,0,5.0]},zedrik={"position":[-3.2,0,4.8]},whisper={"position":[0,1.5,4]},
                      **{"q%d"%k:{"position":[round(3.0-0.3*k,2),ramp_y(STAGE[0]-(5.0-0.3*k)) if STAGE[2]+3.0-0.3*k<RAMP[3]+0.3 else 0,
                                              round(5.0-0.3*k,2)]} for k in range(8)})))

# --- Ten Yorbcakes and the hand-in zone in the station hall -----------------------------------------
# Cake 6 sits on a tall post by the height scaler, out of reach from the ground; cake 10 lies shrunk
# to a crumb on H5's table beside the grow light, too small to take until it has been grown back.
POST=[48.5,0,-35.5]
CAKES=[[-67.5,CELLAR+1.0,0.5],[62,0,10],[POST[0],6.35,POST[2]],[-30,1.2,34],[-10,0.2,54],[53.5,0,-20.5],[TABLE["h5"][0]+0.3,0.72,TABLE["h5"][2]+0.45]]
for n,pos in enumerate(CAKES,4): A(cake(n,[pos[0],round(pos[1]+0.1,3),pos[2]]))
crumb=objs[-1]
crumb.update(tag="Scalable",scale=[0.06,0.02,0.06])
crumb["components"][1]["size"]=[3,3,3]
crumb["components"][2].update(minSize=0.25,tooSmallText="Too small to take: grow it first",WarningText="#warningLine")
crumb["components"].append(c("Resizable", fullScale=[0.3,0.1,0.3]))
A(o("cakePost",[cube("#5a5a60","cylinder"),c("BoxCollider", size=[1,2,1])],layer="Wall",position=[POST[0],3.15,POST[2]],scale=[0.16,3.15,0.16],
    comment="the tall post by the height scaler: its cake is out of reach from the ground"))
A(visual("cakePostTray",[POST[0],6.32,POST[2]],[0.5,0.04,0.5],"#5a5a60","cylinder"))
A(light("cakePostLamp",[POST[0],6.9,POST[2]],"#ffd0e0",1.4,5))
A(o("cakeChime",[c("PlaySound", audioSource="#/uiSounds", clip={"synth":"pickup","pitch":1.5})]))
A(zone("cakes",[40,1,38],[4,2,4],[c("CollectMemesManager", YorbNoS=[0]*11, memeNumberText=ref("cakeCount","Text"), WarningText="#warningLine")],
       comment="the hand-in zone: all ten cakes count here"))
A(visual("handInMat",[40,0.01,38],[4,0.02,4],"#503048"))

# --- The player ----------------------------------------------------------------------------------
A(player([0,1.0,-64], torch_range=16,
         extra=[c("Animator", enabled=False, parameters=["CutScene1","isScared"]),
                c("OutOfBounds", floor=-20, comment="below the cellar's floor: back to the bus stop")],
         extra_children=[o("doorSpot",position=[0,-0.95,2.5],comment="where the portal door appears")]))

cam=next(ch for ch in next(x for x in objs if x["id"]=="player")["children"] if ch["id"]=="cam")
cam["children"].append(o("bagBeam",[c("MeshRenderer", mesh="cylinder", material={"_Color":"#a0d8ff40","_EmissionColor":"#60b0ff"})],
                         position=[0.2,-0.25,2.1],rotation=[90,0,0],scale=[0.18,4,0.18],active=False,
                         comment="the shrink or grow light's beam while it is used from the Bag"))

# --- Game state ----------------------------------------------------------------------------------
A(o("placeholderCake"))
A(o("playerData",[c("PlayerData", player="#player", YorbCakeStored=["#placeholderCake"]+["#cake%d"%n for n in range(1,11)], trainTrack="#trainPart", GateCard="#gateCard",
                     mliver="#lever", baseDoorAnim=ref("doorHinge","Animator"), glass="#glass", tunofThisG=["#basementTape"],
                     Saving="#saving", enemyPolice="#policeMain", enemyPolices=["#police1","#police2"],
                     enemyCollider="#cutScene/zone", turnOfWalls="#cutScene/walls")]))
for x in interaction(baseDoorAnim=ref("doorHinge","Animator"), glass="#glass", boxPart="#boxPart",
                      trainPlatformGate="#platformGate", TrainliverObj="#leverFitted", TrainliverObjInHand="#leverMarker",
                      TrainPartObj="#partFitted", TrainPartObjInHand="#gapMarker", liverBoxTrigger="#cabZone",
                      TrainPartTrigger="#trackGapZone", warningText="#warningLine"): A(x)
A(o("hold",[c("ObjectHold", PlayerTransform="#holdPoint")]))
for x in audio(jumpscare="bmtLight", keypad="h3", big_door="hallWallS1"): A(x)
A(o("session",[c("GameManager", gameOver="#gameOverScreen", player="#player", gameCompleted="#completedScreen",
                 trainSound=ref("trainSound","AudioSource"))]))
A(o("autoSave",[c("AutoSaveOne")]))

# --- The screen ----------------------------------------------------------------------------------
first=["Find the ten Yorbcakes","Open the old house's basement","Break the fire-box glass at the station",
       "Fit the plug behind the store","Fit the switch lever into the switch box","Open the rail yard's key gate",
       "Cut the box open in the basement","Open the platform gate","Fit the railway part into the gap",
       "Put the lever into the train's cab"]
pause=pause_panel(settings="settings", difficulty="pauseDifficulty", extra=[
    panel_button("settingsRestart",[-220,-90],"Restart level",onClick=[call("canvas","MainMenu","Restart")])])
# The settings page (the main menu's own), opened from the pause panel; game time stays still under it.
settingsPage=inst("settings","SettingsPage",[0,0,0],overrides={"panel":{"components":[{"type":"ModalPanel","pausesGame":True}]}})
loading=ui("loading",[0,0],[0,0],[0,0],[c("Image", color="#ffffff", sprite="ui/loading.png"), c("ModalPanel"),
                                       c("LoadingBar", fill=ref("loadingFill","RectTransform"), label=ref("loadingText","Text"))],amax=[1,1],active=False,
           children=[text("loadingText",[0.5,0.5],[0,40],[800,100],"Loading…",fs=48),
                     ui("loadingBar",[0.5,0.5],[0,-50],[700,20],[c("Image", color="#26324d", raycastTarget=False)],
                        children=[ui("loadingFill",[0,0],[0,0],[0,0],[c("Image", color="#e8d9a8", raycastTarget=False)],amax=[0,1],pivot=[0,0.5])])])
cakeCounter=[text("cakeLabel",[0.5,1],[-90,-60],[220,60],"Yorbcakes",fs=30,col="#f0b0d0",align="MiddleRight"),
             text("cakeCount",[0.5,1],[70,-60],[80,60],"0",fs=34,col="#f0b0d0",align="MiddleLeft")]
# Captions: the newest sound's line lowest, above the saving note, between the thumbs' controls.
# Narrow enough to pass between the thumbs' controls on a 4:3 tablet in either hand's layout.
captionLines=[ui("caption%d"%k,[0.5,0],[0,240+60*k],[640,54],[c("Image", color="#000000b0", raycastTarget=False),
                 c("Text", text="", fontSize=30, color="#ffffff")],active=False) for k in range(3)]
captions=o("captions",[c("Captions", lines=[ref("caption%d"%k,"Text") for k in range(3)])],children=captionLines)
controls=hud(first, pause=pause, extra=cakeCounter+[captions], board=True, over=[settingsPage, loading])
walking=next(x for x in controls if x["id"]=="walkingControls")["children"]
use=next(x for x in walking if x["id"]=="use")
use["overrides"]["button"]["components"][0]["onClick"]=[call("buttons","CheckButtonPress","Interact")]
# Collect also puts the gadget in view into the inventory (each call acts only on its own gadget's tag).
collect=next(x for x in walking if x["id"]=="collect")
collect["overrides"]["button"]["components"][0]["onPointerDown"]+=[call("inventory","Inventory",g) for g in
    ("SmallLight","BigLight","AnywhereDoor","HeightScalar")]
A(o("buttons",[c("CheckButtonPress")],comment="the Use button's latch: drawers open and close on it"))
# The HUD's canvas draws over the other screen canvases (bag, keys, hints at 4, lessons and gate
# messages at 5), so that its pause, caught and won screens cover them and take their fingers; the
# enemies' catch and scare overlays (9, 10) stay on top of it.
A(o("canvas",[c("Canvas", sortingOrder=6),
              c("MainMenu", loadingScreenObj="#loading")],
    layer="UI",children=controls))
A(objectives())
# The gadget inventory ("Bag" on the left edge): its slots show the gadgets collected so far; the
# HUD's Use button is its use button, so the template's own is left out.
A(inst("inventory","GadgetInventory",[0,0,0],
       components=[{"type":"Inventory","smallLight":"ui/shrink_light.png","bigLight":"ui/grow_light.png",
                    "anywhereDoor":"ui/portal_door.png","heightScalar":"ui/height_scaler.png",
                    "sGadgetBtn":{"ref":"#/use/button","component":"Image"},"hideCollected":True}],
       overrides={"use":{"active":False},
                  # Above the joystick, anchored like it to the bottom edge: on a tall phone a bag
                  # button at mid-height would reach down into it.
                  "open":{"position":[80,570,0],"components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0]}]}}))
A(o("uiElements",[c("UIElements", settings="#settingsPanel")]))
A(o("pauseDifficulty",[c("PauseDifficulty", modeTextUI=ref("pauseMode","Text"), noteTextUI=ref("pauseNote","Text"),
    buttons=[ref("pause"+m,"Image") for m in ("Easy","Medium","Hard")], notes=[
    "Easy: your progress is saved at every milestone and comes back at the next start; three police officers patrol once the roadworks are gone.",
    "Medium: nothing saved comes back, every start is from the bus stop; four police officers patrol.",
    "Hard: nothing saved comes back, every start is from the bus stop; five police officers patrol."])],
    comment="the pause panel's difficulty: the mode in play, and the next start's"))
# The left-handed layout: the joystick and the four action buttons change sides (the look follows).
A(o("handedLayout",[c("HandedLayout", mirrored=["#joystick","#collect","#pick","#put","#use"])]))
# The Bag's gadgets at work: chosen in the Bag, the lights act while Use is held, the portal door and
# the height scaler on a press of Use.
A(o("bagGadgets",[c("BagGadgets", beam="#bagBeam", player="#player", portalDoor=ref("portalDoor/placer","AnyWhereDoor"), tallScale=2.2)]))

# The items the puzzles need come back where they lay if they ever fall out of the town (dropped
# through a gap, knocked off the map), so that no puzzle is lost with them.
# The look: every surface its texture, placeholder boxes their shapes, the lamps' flicker, the sky,
# the night's sounds (tools/levels/look.py); nothing that collides changes.
dress(objs, lambda id: next(x for x in walk_objects(objs) if x.get("id")==id))

ITEMS=["axe","saw","bmtKey","gateCard","trainPart","lever","growLight"]
BACK=c("OutOfBounds", floor=-20)
for obj in objs:
    if obj["id"] in ITEMS: obj["components"].append(dict(BACK))
    if obj["id"]=="shrinkLight": obj["components"]=[dict(BACK, add=True)]
    if obj["id"]=="power":
        for inner in ("switchLever","plug"): obj["overrides"][inner].setdefault("components",[]).append(dict(BACK, add=True))

# Captions (shown once the player switches them on) for the sounds that tell something: who comes, what
# opened, what broke. The interaction's and the sound cues' clips carry theirs (lt_level); the rest is
# set on the sources here. The monster's scare fades in gently for a player who asked for reduced flashes.
def patch(obj, part, comp):
    parts=obj.setdefault("overrides",{})
    parts.setdefault(part,{}).setdefault("components",[]).append(comp)
SOURCE_CAPTIONS={"policeMain":[("steps","Footsteps"),("whistle","A police whistle"),("witchObj","An alarm shrieks: caught")],
                 "watcher":[("witchObj","An alarm shrieks: caught")],
                 "monster":[("monster","A bell rings"),("jumpScare","A shriek")],
                 "parkGate":[("gateSound","A gate opens")],
                 "stagedWalk":[("whisperSource","A door creaks")]}
for k in range(1,5): SOURCE_CAPTIONS["police%d"%k]=SOURCE_CAPTIONS["policeMain"]
for obj in objs:
    for part,words in SOURCE_CAPTIONS.get(obj["id"],[]): patch(obj,part,{"type":"AudioSource","caption":words})
    if obj["id"]=="monster": patch(obj,"jumpScare",{"type":"ScareFade","add":True})
    if obj["id"] in ("trainSound","gateSound"):
        next(x for x in obj["components"] if x["type"]=="AudioSource")["caption"]={"trainSound":"The train's engine runs","gateSound":"A gate slides open"}[obj["id"]]
    # The keypad takes every finger while it is open, so it carries a pause button of its own.
    if obj["id"]=="locker":
        obj["overrides"].setdefault("keypad",{}).setdefault("children",[]).append(
            ui("keypadPause",[0.5,0.5],[205,-420],[110,90],[c("Image", color="#2a3140"), c("Button", onClick=[call("/uiElements","UIElements","Settings")])],
               children=[text("keypadPauseLabel",[0.5,0.5],[0,0],[110,90],"II",fs=36)]))

level={"comment":"The town, the first level. Spawn at the bus stop (south); the chain: axe (park shed) -> fire-box glass "
                 "(station hall) -> basement key -> old house's basement -> saw -> box -> gate card -> platform gate -> "
                 "railway part (rail yard) into the gap, the lever (H3) into the train's cab; ten Yorbcakes handed in at the hall.",
       "settings":{"render":NIGHT,
                   "navigation":{"agentRadius":0.5,"agentHeight":2,"agentClimb":0.4,"cellSize":0.3,"cellHeight":0.2,"tileSize":64}},
       "objects":objs}
write_level(ROOT+"/assets/levels/Town.json", level)
write_icons()
write_devices()
write_settings_page()
for name,tpl in [("House",house_template()),("StreetLamp",lamp_template()),("Tree",tree_template()),("Train",train_template())]:
    write_template(ROOT+"/assets/templates/%s.json"%name, tpl)
