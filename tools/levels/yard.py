import json
def c(t, **f): d={"type":t}; d.update(f); return d
def o(id, comps=(), **k):
    d={"id":id}
    if "children" in k: ch=k.pop("children")
    else: ch=None
    d.update(k)
    d["components"]=list(comps)
    if ch: d["children"]=ch
    return d
def ref(i,t): return {"ref":"#"+i,"component":t}
def mat(col): return {"_Color": col}
def cube(col, mesh="cube"): return c("MeshRenderer", mesh=mesh, material=mat(col))
def solid(id, pos, scale, col, layer="Wall", **k):
    return o(id, [cube(col), c("BoxCollider")], layer=layer, position=pos, scale=scale, **k)
def item(id, tag, pos, scale, col, mesh="cube", grab=[1,1,1]):
    # `grab`: the collider's size in local units, larger than the mesh for small items so that a
    # thumb-driven view ray finds them.
    return o(id, [cube(col, mesh), c("BoxCollider", size=grab), c("Rigidbody", mass=2, isKinematic=True)], tag=tag, layer="Item", position=pos, scale=scale)
def zone(id, pos, size, comps, comment=None):
    d=o(id, list(comps)+[c("BoxCollider", isTrigger=True, size=size)], layer="Trigger", position=pos)
    if comment: d["comment"]=comment
    return d
def story(id, kind, text, slot, pos, size=[3,2,3], comment=None):
    return zone(id, pos, size, [c("CheckPlayerTrigger", boollean=kind, Mstring=text, textIndex=slot)], comment)
def marker(id, pos, scale, col="#ffd24a55", active=True):
    return o(id, [cube(col)], position=pos, scale=scale, active=active)

# --- UI helpers --------------------------------------------------------------------------------
def rect(anchor, pos, size, pivot=None, amax=None):
    r=c("RectTransform", anchorMin=anchor, anchorMax=amax or anchor, sizeDelta=size)
    if pivot: r["pivot"]=pivot
    return r, pos
def ui(id, anchor, pos, size, comps=(), pivot=None, amax=None, **k):
    r,p=rect(anchor,pos,size,pivot,amax)
    return o(id, [r]+list(comps), position=[p[0],p[1],0], **k)
def text(id, anchor, pos, size, s, fs=36, col="#ffffff", align="MiddleCenter", **k):
    return ui(id, anchor, pos, size, [c("Text", text=s, fontSize=fs, color=col, alignment=align)], **k)
def call(t, comp, op): return {"target":"#"+t, "component":comp, "call":op}
def hud_button(id, pos, label, comps=(), **button):
    return {"id":id, "template":"HudButton", "position":[pos[0],pos[1],0],
            "overrides": {"label": {"components":[{"type":"Text","text":label}]},
                          "button": {"components":[dict({"type":"Button"}, **button)] + list(comps)}}}
def panel_button(id, pos, label, **button):
    return ui(id, [0.5,0.5], pos, [360,100], [c("Image", color="#2a3140"), c("Button", **button)],
              children=[text(id+"Label", [0.5,0.5], [0,0], [360,100], label, fs=34)])

BR=[1,0]  # bottom-right anchor: the right thumb's corner

objs=[]
A=objs.append

# --- The yard ------------------------------------------------------------------------------------
A(o("moon", [c("Light", lightType="Directional", color="#8090c0", intensity=0.35)], rotation=[50,-30,0]))
A(o("ground", [cube("#2d3328"), c("BoxCollider")], layer="Ground", position=[0,-0.5,0], scale=[40,1,44]))
for id,pos,sc in [("wallSouth",[0,1.5,-22],[40,3,0.5]),("wallNorth",[0,1.5,22],[40,3,0.5]),
                  ("wallWest",[-20,1.5,0],[0.5,3,44]),("wallEast",[20,1.5,0],[0.5,3,44])]:
    A(solid(id,pos,sc,"#3a3a44"))
for i,(x,z) in enumerate([(-6,-12),(6,-2),(-4,8),(6,16)]):
    A(o("lamp%d"%i, [c("Light", lightType="Point", color="#ffd9a0", intensity=1.2, range=9)], position=[x,3.5,z],
        children=[o("lamp%dPost"%i,[cube("#555555","cylinder")],position=[0,-1.75,0],scale=[0.15,3.5,0.15])]))
A(zone("startZone",[0,1,-16],[4,2,4],[c("ObjectiveTrigger", tType=0, whatIsObj="Find the axe in the shed")]))

# The shed with the axe.
A(solid("shedBack",[-12,1.25,-13],[5,2.5,0.3],"#5a4030"))
A(solid("shedTable",[-12,0.4,-11],[2,0.8,1],"#6b4f36",layer="Default"))
A(item("axe","Axe",[-12,0.9,-11],[0.9,0.15,0.25],"#b0b0b0"))

# The station hall's wall with the fire box: back plate, the basement key, the glass in front.
A(solid("hallWall",[14.5,2,-4],[1,4,10],"#4a4038"))
A(o("fireBoxBack",[cube("#a01818")],position=[13.95,1.5,-4],scale=[0.1,0.9,0.7]))
A(item("bmtKey","BmtKey",[13.75,1.5,-4],[0.08,0.3,0.12],"#d8b040",grab=[2,1.5,3]))
A(o("glass",[cube("#a0d0ff60"),c("BoxCollider")],tag="Interactable",position=[13.55,1.5,-4],scale=[0.05,0.9,0.7]))
A(story("fireBoxZone","FireBox","The glass needs something heavy. Find the axe.",2,[12,1,-4],comment="checkpoint: position"))

# The old house's basement room, its door on the east wall.
for id,pos,sc in [("bmtWallW",[-16,1.5,4],[0.3,3,8]),("bmtWallN",[-12,1.5,8],[8,3,0.3]),("bmtWallS",[-12,1.5,0],[8,3,0.3]),
                  ("bmtWallE1",[-8,1.5,1.25],[0.3,3,2.5]),("bmtWallE2",[-8,1.5,6.75],[0.3,3,2.5]),("bmtRoof",[-12,3.1,4],[8,0.2,8])]:
    A(solid(id,pos,sc,"#3b3430"))
A(o("doorHinge",[c("Animator", parameters=["IsDoorBOpen"], rules=[{"when":"IsDoorBOpen","rotation":[0,-95,0],"duration":1.2}])],
    position=[-8,0,2.5],
    children=[o("doorLeaf",[cube("#6b4a2a"),c("BoxCollider")],tag="Interactable",layer="Wall",position=[0,1.1,1.5],scale=[0.12,2.2,3])]))
A(story("basementDoorZone","Bmt","The basement door is locked. Find its key.",1,[-6.5,1,4]))
A(zone("basementSlow",[-10,1,4],[1,2,2.8],[c("playerSpeedCtr", playerSpeed=3)],comment="speed zone: slow in the basement"))
A(zone("basementExit",[-5,1,4],[1,2,3],[c("playerSpeedCtr", playerSpeed=6)],comment="speed zone: back to walking speed"))
A(o("bmtLight",[c("Light", lightType="Point", color="#ffb070", intensity=0.8, range=6)],position=[-12,2.6,4]))
A(solid("sawTable",[-14.5,0.4,2],[1.5,0.8,1],"#6b4f36",layer="Default"))
A(item("saw","Saw",[-14.5,0.86,2],[0.8,0.06,0.25],"#909090",grab=[1,3,1.6]))
A(solid("boxBase",[-12,0.35,6],[1.2,0.7,0.8],"#8a6a40",layer="Default"))
A(o("boxPart",[cube("#9a7848"),c("BoxCollider")],tag="Interactable",position=[-12,0.75,6],scale=[1.25,0.1,0.85]))
A(item("gateCard","GateCard",[-12,0.71,6],[0.3,0.02,0.2],"#40a0ff",grab=[1.5,2,2]))
A(story("boxZone","Saw","The box is nailed shut. Find a saw.",6,[-12,1,6],comment="checkpoint: position and scale"))

# The fence between the yard and the platform, with the platform gate.
A(solid("fenceWest",[-11,1.5,10],[18,3,0.3],"#404048"))
A(solid("fenceEast",[11,1.5,10],[18,3,0.3],"#404048"))
A(solid("platformGate",[0,1.5,10],[4,3,0.3],"#707a80"))
A(story("gateZone","TicketCard","The platform gate needs a gate card.",7,[0,1,8.3],[4,2,3],comment="checkpoint: position and scale"))
A(o("bigCrate",[cube("#6a5030"),c("BoxCollider"),c("WarningTextForBox")],tag="Scalable",layer="Interactable",position=[10,0.9,6],scale=[1.8,1.8,1.8]))

# The platform: the railway line with its gap, the loose part, the train and its lever.
A(solid("railNorth",[0,0.1,19.7],[38,0.2,0.15],"#777777",layer="Default"))
A(solid("railSouthW",[-14.5,0.1,18.3],[11,0.2,0.15],"#777777",layer="Default"))
A(solid("railSouthE",[6,0.1,18.3],[26,0.2,0.15],"#777777",layer="Default"))
A(item("trainPart","TrainPart",[8,0.15,13],[1.4,0.15,0.3],"#8a8a8a",grab=[1,3,3]))
A(o("partFitted",[cube("#8a8a8a")],position=[-8,0.1,18.3],scale=[2,0.2,0.15],active=False))
A(marker("gapMarker",[-8,0.05,18.3],[2,0.1,0.4]))
A(story("trackGapZone","TrainPart","A piece of the railway line is missing.",8,[-8,1,17]))
A(solid("leverCrate",[-4,0.4,14],[1,0.8,1],"#6b4f36",layer="Default"))
A(item("lever","Liver",[-4,0.95,14],[0.15,0.3,0.15],"#e04040",grab=[3,1.5,3]))
A(solid("train",[6,1.6,20.5],[10,3,2.4],"#284060"))
A(o("leverFitted",[cube("#e04040")],position=[4,1.3,19.2],scale=[0.15,0.3,0.15],active=False))
A(marker("leverMarker",[4,1.3,19.2],[0.2,0.35,0.2]))
A(story("cabZone","Liver","The train's lever is missing.",9,[4,1,18.2],[2.5,2,2]))
A(story("cabHint","TrainEngineLiver","The cab needs its lever: press Put beside it.",9,[7,1,17.8],[2,2,1.5],comment="checkpoint: position; its hint always shows"))
A(o("trainSound",[c("AudioSource", clip={"synth":"train_engine"}, loop=True, spatialBlend=1, enabled=False)],position=[6,1.5,20.5]))

# --- The player ----------------------------------------------------------------------------------
A(o("player",[c("CharacterController", height=1.8, radius=0.4),
              c("PlayerMovementMobile", controller=ref("player","CharacterController"), speed=6, groundCheck="#feet", groundMask=["Ground","Default"]),
              c("FirstPersonMobileController", cameraTransform="#cam", cameraSensitivity=5),
              c("RaycastObject", PlayerCamera=ref("cam","Camera"), rayRange=4, rayCastLayer=["Default","Ground","Interactable","Item","Wall"]),
              c("PlayerAudioManager", footSteps=ref("footsteps","AudioSource"))],
    name="PlayerObj", tag="Player", layer="PlayerBody", position=[0,1.0,-16],
    children=[o("feet",position=[0,-0.9,0]),
              o("footsteps",[c("AudioSource", clip={"synth":"footsteps"}, loop=True, volume=0.6, enabled=False)]),
              o("cam",[c("Camera", fieldOfView=65, nearClipPlane=0.05), c("AudioListener"),
                       c("Light", lightType="Spot", color="#fff4d8", intensity=1.4, range=14, spotAngle=45)],
                tag="MainCamera", position=[0,0.7,0],
                children=[o("holdPoint",position=[0.25,-0.3,0.8])])]))

# --- Game state ----------------------------------------------------------------------------------
A(o("placeholderCake"))
A(o("cakes",[c("CollectMemesManager", YorbNoS=[0]*11)]))
A(o("playerData",[c("PlayerData", player="#player", YorbCakeStored=["#placeholderCake"], trainTrack="#trainPart", GateCard="#gateCard",
                     mliver="#lever", baseDoorAnim=ref("doorHinge","Animator"), glass="#glass", tunofThisG=["#basementTape"],
                     Saving="#saving")]))
A(o("basementTape",[cube("#e0c020")],position=[-6.9,1.2,4],scale=[0.05,0.1,2.6]))
A(o("interaction",[c("InteractionManager", baseDoorAnim=ref("doorHinge","Animator"), glass="#glass", boxPart="#boxPart",
                      trainPlatformGate="#platformGate", TrainliverObj="#leverFitted", TrainliverObjInHand="#leverMarker",
                      TrainPartObj="#partFitted", TrainPartObjInHand="#gapMarker", liverBoxTrigger="#cabZone",
                      TrainPartTrigger="#trackGapZone", warningText="#warningLine",
                      Clips=[{"synth":"door_creak"},{"synth":"glass_break"},{"synth":"wood_saw"},{"synth":"gate"},{"synth":"train_horn"}],
                      EventSoundAudioSource=ref("eventSounds","AudioSource"))]))
A(o("eventSounds",[c("AudioSource", playOnAwake=False)]))
A(o("hold",[c("ObjectHold", PlayerTransform="#holdPoint")]))
A(o("music",[c("AudioSource", clip={"synth":"drone"}, loop=True, volume=0.5)]))
A(o("uiSounds",[c("AudioSource", playOnAwake=False)]))
A(o("worldSounds",[c("AudioSource", playOnAwake=False, spatialBlend=1)]))
A(o("scaleSound",[c("AudioSource", enabled=False)]))
A(o("audio",[c("AllAudioManager", playAudioSource=ref("uiSounds","AudioSource"), BGMusic=ref("music","AudioSource"), BGMusic2="#scaleSound",
               eventAudioSource="#worldSounds", bgMusicDef={"synth":"drone"}, pickUp={"synth":"pickup"}, jumpScare={"synth":"stinger"},
               InteractButton={"synth":"click"}, boardNumbers={"synth":"keypad_beep"}, bigDoor={"synth":"door_creak"},
               scaleBox={"synth":"hum"}, bodyDrag={"synth":"door_creak"}, cutScene1={"synth":"bell"},
               JumpscarePos="#bmtLight", KeypadPos="#hallWall", bigDoorPos="#hallWall")]))
A(o("session",[c("GameManager", gameOver="#gameOverScreen", player="#player", gameCompleted="#completedScreen",
                 trainSound=ref("trainSound","AudioSource"), isYorbcakesColl=True)],
    comment="isYorbcakesColl is set in the data: the Yard has no cakes to hand in"))
A(o("autoSave",[c("AutoSaveOne")]))

# --- The screen ----------------------------------------------------------------------------------
stringA=["Collect 10 Yorbcakes","Basement open: find the saw","Glass broken: take the basement key","Plug fitted",
         "Switch lever fitted","Puzzle gate opened","Box cut open: take the gate card","Platform gate open: find the railway part",
         "Railway part fitted: bring the train's lever","Lever fitted: the last train is ready"]
first=["Yorbcakes: none in the yard","Open the basement door","Break the fire-box glass","(no plug here)","(no switch here)",
       "(no puzzle gate here)","Cut the box open","Open the platform gate","Fit the railway part","Put the lever into the train"]
lines=[]; crosses=[]
for i in range(10):
    y=380-80*i
    lines.append(text("objLine%d"%i,[0.5,0.5],[0,y],[720,70],first[i],fs=30,align="MiddleLeft"))
    crosses.append(ui("objCross%d"%i,[0.5,0.5],[0,y],[720,6],[c("Image", color="#ff5050", raycastTarget=False)],active=False))
canvas=[
    ui("joystick",[0,0],[280,280],[340,340],[c("Image", color="#ffffff30"), c("Joystick", handle="#joyKnob")],
       children=[ui("joyKnob",[0.5,0.5],[0,0],[140,140],[c("Image", color="#ffffff70", raycastTarget=False)])]),
    hud_button("collect",[-170,170],"Collect",[c("CollectButton")],interactable=False,
               onPointerDown=[call("collect/button","CollectButton","OnPointerDown")],onPointerUp=[call("collect/button","CollectButton","OnPointerUp")]),
    hud_button("pick",[-170,400],"Pick",onClick=[call("hold","ObjectHold","PickButton")]),
    hud_button("put",[-400,170],"Put",onClick=[call("interaction","InteractionManager","PutLiver"),call("interaction","InteractionManager","PutTrainPart"),
                                              call("interaction","InteractionManager","PutGateCard")]),
    hud_button("use",[-400,400],"Use",[c("UIShootHandler")],
               onPointerDown=[call("use/button","UIShootHandler","OnPointerDown")],onPointerUp=[call("use/button","UIShootHandler","OnPointerUp")]),
    ui("objectivesButton",[0,1],[120,-80],[180,90],[c("Image", color="#2a3140c0"), c("Button", onClick=[call("objectives","ObjectiveManager","ObjectiveScreen")])],
       children=[text("objectivesButtonLabel",[0.5,0.5],[0,0],[180,90],"Tasks",fs=32)]),
    ui("menuButton",[1,1],[-90,-80],[120,90],[c("Image", color="#2a3140c0"), c("Button", onClick=[call("uiElements","UIElements","Settings")])],
       children=[text("menuButtonLabel",[0.5,0.5],[0,0],[120,90],"II",fs=36)]),
    text("objectiveName",[0,1],[420,-80],[420,60],"",fs=28,align="MiddleLeft"),
    ui("objectiveScreenHolder",[0,0.5],[-420,0],[800,900],[c("Animator", parameters=["ScreenOn"],
        rules=[{"when":"ScreenOn","position":[440,0,0],"duration":0.35}])],
       children=[ui("objectiveScreen",[0.5,0.5],[0,0],[800,900],[c("Image", color="#101520e0")],children=lines+crosses)]),
    text("announcement",[0.5,1],[0,-170],[1200,80],"",fs=40,col="#ffe070",active=False),
    text("messageLine",[0.5,1],[0,-250],[1200,70],"",fs=34,active=False),
    text("warningLine",[0.5,0.5],[0,120],[1200,80],"",fs=38,col="#ff6060",active=False),
    text("saving",[0.5,0],[0,60],[300,60],"Saving…",fs=28,col="#a0ffa0",active=False),
    ui("gameOverScreen",[0,0],[0,0],[0,0],[c("Image", color="#200000e8")],amax=[1,1],active=False,
       children=[text("gameOverTitle",[0.5,0.5],[0,160],[1000,120],"You were caught",fs=64),
                 panel_button("gameOverRestart",[-220,-60],"Restart",onClick=[call("session","GameManager","RestartBtn")]),
                 panel_button("gameOverMenu",[220,-60],"Main menu",onClick=[call("session","GameManager","MainMenuBtn")])]),
    ui("completedScreen",[0,0],[0,0],[0,0],[c("Image", color="#001020e0")],amax=[1,1],active=False,
       children=[text("completedTitle",[0.5,0.5],[0,160],[1200,120],"The last train is ready to leave",fs=60),
                 panel_button("completedRestart",[-220,-60],"Play again",onClick=[call("session","GameManager","RestartBtn")]),
                 panel_button("completedMenu",[220,-60],"Main menu",onClick=[call("session","GameManager","MainMenuBtn")])]),
    ui("settingsPanel",[0,0],[0,0],[0,0],[c("Image", color="#101520f0")],amax=[1,1],active=False,
       children=[text("settingsTitle",[0.5,0.5],[0,200],[800,100],"Paused",fs=56),
                 panel_button("settingsBack",[-220,-40],"Back",onClick=[call("uiElements","UIElements","Back")]),
                 panel_button("settingsMenu",[220,-40],"Main menu",onClick=[call("uiElements","UIElements","MainMenu")]),
                 panel_button("settingsReset",[0,-180],"Start afresh",onClick=[call("playerData","PlayerData","DeleteAllSave"),
                                                                                call("session","GameManager","RestartBtn")])]),
]
A(o("canvas",[c("Canvas")],layer="UI",children=canvas))
A(o("objectives",[c("ObjectiveManager", stringA=stringA, objectives=[ref("objLine%d"%i,"Text") for i in range(10)],
                    crossLines=["#objCross%d"%i for i in range(10)], text="#announcement", objText="#messageLine",
                    objectNameTxt=ref("objectiveName","Text"), objectiveScreen=ref("objectiveScreenHolder","Animator"))]))
A(o("uiElements",[c("UIElements", settings="#settingsPanel")]))

level={"comment":"The yard: the first slice of the puzzle chain on a small map. Axe (shed) -> fire-box glass -> basement key -> "
                 "basement door -> saw -> box -> gate card -> platform gate -> railway part into the gap and lever into the cab.",
       "objects":objs}
json.dump(level, open("/work/main/assets/levels/Yard.json","w"), indent=1, ensure_ascii=False)
tpl={"comment":"A round on-screen button for the right thumb, anchored to the lower right corner; override 'label' and 'button'.",
     "id":"button","layer":"UI",
     "components":[c("RectTransform", anchorMin=BR, anchorMax=BR, sizeDelta=[200,200]), c("Image", color="#ffffff40"), c("Button")],
     "children":[o("label",[c("RectTransform", sizeDelta=[200,200]), c("Text", text="", fontSize=36, color="#ffffff", raycastTarget=False)])]}
json.dump(tpl, open("/work/main/assets/templates/HudButton.json","w"), indent=1)
