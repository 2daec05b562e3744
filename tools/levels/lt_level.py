"""Builders shared by the level generators (yard.py, town.py): objects, components, zones, the
player, the sound cues and the on-screen HUD. Every builder returns plain dicts in level format."""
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
def panel_button(id, pos, label, size=(360,100), **button):
    return ui(id, [0.5,0.5], pos, list(size), [c("Image", color="#2a3140", sprite="ui/plate.png"), c("Button", **button)],
              children=[text(id+"Label", [0.5,0.5], [0,0], list(size), label, fs=34)])

BR=[1,0]  # bottom-right anchor: the right thumb's corner

# --- The player ----------------------------------------------------------------------------------
def player(pos, torch_range=14, extra=(), extra_children=()):
    """The player "PlayerObj" (id "player"): capsule, joystick walk, touch look, view ray, footsteps,
    the camera "cam" with the torch (a spot light) and the hold point "holdPoint"; `extra` components
    and `extra_children` go last."""
    return o("player",[c("CharacterController", height=1.8, radius=0.4),
              c("PlayerMovementMobile", controller=ref("player","CharacterController"), speed=6, groundCheck="#feet", groundMask=["Ground","Default"]),
              c("FirstPersonMobileController", cameraTransform="#cam", cameraSensitivity=5),
              c("RaycastObject", PlayerCamera=ref("cam","Camera"), rayRange=4, rayCastLayer=["Default","Ground","Interactable","Item","Wall"]),
              c("PlayerAudioManager", footSteps=ref("footsteps","AudioSource"))]+list(extra),
    name="PlayerObj", tag="Player", layer="PlayerBody", position=pos,
    children=[o("feet",position=[0,-0.9,0]),
              o("footsteps",[c("AudioSource", clip={"synth":"footsteps"}, loop=True, volume=0.6, enabled=False)]),
              o("cam",[c("Camera", fieldOfView=65, nearClipPlane=0.05), c("AudioListener"),
                       c("Light", lightType="Spot", color="#fff4d8", intensity=1.4, range=torch_range, spotAngle=45)],
                tag="MainCamera", position=[0,0.7,0],
                children=[o("holdPoint",position=[0.25,-0.3,0.8])])]+list(extra_children))

def interaction(**places):
    """The puzzle chain's InteractionManager "interaction" and its event sound source; `places` names
    the level's objects (baseDoorAnim, glass, boxPart, …)."""
    return [o("interaction",[c("InteractionManager", **places,
                      Clips=[{"synth":"door_creak","caption":"A door creaks open"},{"synth":"glass_break","caption":"Glass breaks"},
                             {"synth":"wood_saw","caption":"Sawing"},{"synth":"gate","caption":"A gate opens"},
                             {"synth":"train_horn","caption":"The train's horn"}],
                      EventSoundAudioSource=ref("eventSounds","AudioSource"))]),
            o("eventSounds",[c("AudioSource", playOnAwake=False)])]

def audio(jumpscare, keypad, big_door):
    """The music, the sound sources and the level's shared cues (AllAudioManager "audio")."""
    return [o("music",[c("AudioSource", clip={"synth":"drone"}, loop=True, volume=0.5, music=True)]),
            o("uiSounds",[c("AudioSource", playOnAwake=False)]),
            o("worldSounds",[c("AudioSource", playOnAwake=False, spatialBlend=1)]),
            o("scaleSound",[c("AudioSource", enabled=False)]),
            o("audio",[c("AllAudioManager", playAudioSource=ref("uiSounds","AudioSource"), BGMusic=ref("music","AudioSource"), BGMusic2="#scaleSound",
               eventAudioSource="#worldSounds", bgMusicDef={"synth":"drone"}, pickUp={"synth":"pickup"}, jumpScare={"synth":"stinger","caption":"A shriek"},
               InteractButton={"synth":"click"}, boardNumbers={"synth":"keypad_beep"}, bigDoor={"synth":"door_creak","caption":"A heavy door opens"},
               scaleBox={"synth":"hum"}, bodyDrag={"synth":"door_creak"}, cutScene1={"synth":"bell"},
               JumpscarePos="#"+jumpscare, KeypadPos="#"+keypad, bigDoorPos="#"+big_door)])]

# --- The screen ----------------------------------------------------------------------------------
# Slots 3, 4 and 9 are announced while their item may still be missing (at the socket, at the switch
# box, at the train's start button), so they say what to do; the others as their step is done.
STRING_A=["Collect 10 Yorbcakes","Basement open: find the saw","Glass broken: take the basement key","Find the plug and fit it into its socket",
          "Find the switch lever and fit it into the switch box","Yard gate open: get past the crate to the railway part",
          "Box cut open: take the gate card","Platform gate open: find the railway part",
          "Railway part fitted: bring the train's lever","Find the train's lever and put it into the cab"]

def end_screen(id, colour, title, width, title_size, restart_label, extra=()):
    return ui(id,[0,0],[0,0],[0,0],[c("Image", color=colour, sprite="ui/vignette.png"), c("ModalPanel")],amax=[1,1],active=False,
       children=[text(id.replace("Screen","Title"),[0.5,0.5],[0,160],[width,120],title,fs=title_size),
                 panel_button(id.replace("Screen","Restart"),[-220,-60],restart_label,onClick=[call("session","GameManager","RestartBtn")]),
                 panel_button(id.replace("Screen","Menu"),[220,-60],"Main menu",onClick=[call("session","GameManager","MainMenuBtn")])]+list(extra))

def pause_panel(extra=(), settings=None, difficulty=None):
    """The pause panel "settingsPanel": Back, Main menu, Start afresh (and `extra` rows); game time
    stands still while it is up. With `settings` (the id of the level's SettingsPage instance) its
    "Settings" button opens that page, Main menu goes through Settings.MainMenu, and with `difficulty`
    (the object carrying the level's PauseDifficulty) it names the mode in play and offers the three."""
    rows=[]
    if settings is None:
        title=300; buttons=-40; reset=[0,-180]
        menu=call("uiElements","UIElements","MainMenu")
    else:
        title=400; buttons=30; reset=[220,-90]
        menu=call(settings,"Settings","MainMenu")
        rows.append(panel_button("pauseSettings",[220,buttons],"Settings",onClick=[call(settings,"Settings","Open")]))
        if difficulty:
            rows+=[text("pauseMode",[0.5,0.5],[0,310],[1500,70],"",fs=34,col="#e8d9a8")]
            rows+=[panel_button("pause"+mode,[x,225],mode,size=(240,76),onClick=[call(difficulty,"PauseDifficulty",mode)])
                   for mode,x in [("Easy",-280),("Medium",0),("Hard",280)]]
            rows+=[text("pauseNote",[0.5,0.5],[0,135],[1500,90],"",fs=28,col="#9aa4c0")]
    return ui("settingsPanel",[0,0],[0,0],[0,0],[c("Image", color="#101520f0"), c("ModalPanel", pausesGame=True)],amax=[1,1],active=False,
       children=[text("settingsTitle",[0.5,0.5],[0,title],[800,100],"Paused",fs=56)]+rows+[
                 panel_button("settingsBack",[-220,buttons],"Back",onClick=[call("uiElements","UIElements","Back")]),
                 panel_button("settingsMenu",[0,-210] if settings else [220,buttons],"Main menu",onClick=[menu]),
                 panel_button("settingsReset",reset,"Start afresh",onClick=[call("playerData","PlayerData","DeleteAllSave"),
                                                                              call("session","GameManager","RestartBtn")])]+list(extra))

def hud(first, pause=None, extra=(), board=False, over=()):
    """The canvas children: the group "walkingControls" (joystick, the right-thumb buttons Collect,
    Pick, Put and Use), the Tasks and
    pause buttons, the objective screen with lines "objLine0-9" and cross lines "objCross0-9" (showing
    `first` at the start), announcement, message and warning lines, the saving note, `extra`, the
    game-over, completion and pause screens (drawn over everything before them), then `over` (a loading
    screen). With `board`, the completion screen also has "Board the train", which records and loads
    the next scene (MainMenu.Play on the "canvas" object)."""
    lines=[]; crosses=[]
    for i in range(10):
        y=-55-70*i
        lines.append(text("objLine%d"%i,[0.5,1],[0,y],[720,60],first[i],fs=30,align="MiddleLeft"))
        crosses.append(ui("objCross%d"%i,[0.5,1],[0,y],[720,6],[c("Image", color="#ff5050", raycastTarget=False)],active=False))
    return [
    # The controls for walking, in a group of their own so that a level can hide them alone (the
    # bicycle's riding pad takes their place) and keep the rest of the HUD, its pause button included.
    o("walkingControls",[],children=[
    ui("joystick",[0,0],[280,280],[340,340],[c("Image", color="#ffffff30"), c("Joystick", handle="#joyKnob")],
       children=[ui("joyKnob",[0.5,0.5],[0,0],[140,140],[c("Image", color="#ffffff70", raycastTarget=False)])]),
    hud_button("collect",[-170,170],"Collect",[c("CollectButton")],interactable=False,
               onPointerDown=[call("collect/button","CollectButton","OnPointerDown")],onPointerUp=[call("collect/button","CollectButton","OnPointerUp")]),
    hud_button("pick",[-170,400],"Pick",onClick=[call("hold","ObjectHold","PickButton")]),
    hud_button("put",[-400,170],"Put",onClick=[call("interaction","InteractionManager","PutLiver"),call("interaction","InteractionManager","PutTrainPart"),
                                              call("interaction","InteractionManager","PutGateCard")]),
    hud_button("use",[-400,400],"Use",[c("UIShootHandler")],
               onPointerDown=[call("use/button","UIShootHandler","OnPointerDown")],onPointerUp=[call("use/button","UIShootHandler","OnPointerUp")])]),
    ui("objectivesButton",[0,1],[120,-80],[180,90],[c("Image", color="#2a3140c0"), c("Button", onClick=[call("objectives","ObjectiveManager","ObjectiveScreen")])],
       children=[text("objectivesButtonLabel",[0.5,0.5],[0,0],[180,90],"Tasks",fs=32)]),
    ui("menuButton",[1,1],[-90,-80],[120,90],[c("Image", color="#2a3140c0"), c("Button", onClick=[call("uiElements","UIElements","Settings")])],
       children=[text("menuButtonLabel",[0.5,0.5],[0,0],[120,90],"II",fs=36)]),
    text("objectiveName",[0,1],[420,-80],[420,60],"",fs=28,align="MiddleLeft"),
    # The list slides out from the left edge below the Tasks button, clear of it, down to 40 units
    # above the bottom (its ten lines fit a tall phone's canvas beside the banner); it covers the
    # joystick while it is out, and a tap anywhere on it closes it.
    ui("objectiveScreenHolder",[0,0],[-420,-50],[800,-180],[c("Animator", parameters=["ScreenOn"],
        rules=[{"when":"ScreenOn","position":[440,-50,0],"duration":0.35}])],amax=[0,1],
       children=[ui("objectiveScreen",[0,0],[0,0],[0,0],[c("Image", color="#101520e0"),
                    c("Button", onClick=[call("objectives","ObjectiveManager","ObjectiveScreen")])],amax=[1,1],children=lines+crosses)]),
    text("announcement",[0.5,1],[0,-170],[1200,80],"",fs=40,col="#ffe070",active=False),
    text("messageLine",[0.5,1],[0,-250],[1200,70],"",fs=34,active=False),
    text("warningLine",[0.5,0.5],[0,120],[1200,80],"",fs=38,col="#ff6060",active=False),
    text("saving",[0.5,0],[0,60],[300,60],"Saving…",fs=28,col="#a0ffa0",active=False),
    ]+list(extra)+[
    end_screen("gameOverScreen","#200000e8","You were caught",1000,64,"Restart"),
    end_screen("completedScreen","#001020e0","The last train is ready to leave",1200,60,"Play again",
               extra=[panel_button("completedBoard",[0,-200],"Board the train",onClick=[call("canvas","MainMenu","Play")])] if board else []),
    pause or pause_panel(),
    ]+list(over)

def objectives():
    """The objective list "objectives" over the HUD's lines, cross lines and screen."""
    return o("objectives",[c("ObjectiveManager", stringA=STRING_A, objectives=[ref("objLine%d"%i,"Text") for i in range(10)],
                    crossLines=["#objCross%d"%i for i in range(10)], text="#announcement", objText="#messageLine",
                    objectNameTxt=ref("objectiveName","Text"), objectiveScreen=ref("objectiveScreenHolder","Animator"))])

def write_level(path, level):
    json.dump(level, open(path,"w"), indent=1, ensure_ascii=False)
def write_template(path, tpl):
    json.dump(tpl, open(path,"w"), indent=1)
