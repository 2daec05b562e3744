# Writes assets/levels/Yard.json (the first slice of the puzzle chain on a small map) and the HUD's
# button template assets/templates/HudButton.json.
import os
from lt_level import *

ROOT=os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)),"..",".."))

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
A(player([0,1.0,-16]))

# --- Game state ----------------------------------------------------------------------------------
A(o("placeholderCake"))
A(o("cakes",[c("CollectMemesManager", YorbNoS=[0]*11)]))
A(o("playerData",[c("PlayerData", player="#player", YorbCakeStored=["#placeholderCake"], trainTrack="#trainPart", GateCard="#gateCard",
                     mliver="#lever", baseDoorAnim=ref("doorHinge","Animator"), glass="#glass", tunofThisG=["#basementTape"],
                     Saving="#saving")]))
A(o("basementTape",[cube("#e0c020")],position=[-6.9,1.2,4],scale=[0.05,0.1,2.6]))
for x in interaction(baseDoorAnim=ref("doorHinge","Animator"), glass="#glass", boxPart="#boxPart",
                      trainPlatformGate="#platformGate", TrainliverObj="#leverFitted", TrainliverObjInHand="#leverMarker",
                      TrainPartObj="#partFitted", TrainPartObjInHand="#gapMarker", liverBoxTrigger="#cabZone",
                      TrainPartTrigger="#trackGapZone", warningText="#warningLine"): A(x)
A(o("hold",[c("ObjectHold", PlayerTransform="#holdPoint")]))
for x in audio(jumpscare="bmtLight", keypad="hallWall", big_door="hallWall"): A(x)
A(o("session",[c("GameManager", gameOver="#gameOverScreen", player="#player", gameCompleted="#completedScreen",
                 trainSound=ref("trainSound","AudioSource"), isYorbcakesColl=True)],
    comment="isYorbcakesColl is set in the data: the Yard has no cakes to hand in"))
A(o("autoSave",[c("AutoSaveOne")]))

# --- The screen ----------------------------------------------------------------------------------
first=["Yorbcakes: none in the yard","Open the basement door","Break the fire-box glass","(no plug here)","(no switch here)",
       "(no puzzle gate here)","Cut the box open","Open the platform gate","Fit the railway part","Put the lever into the train"]
A(o("canvas",[c("Canvas")],layer="UI",children=hud(first)))
A(objectives())
A(o("uiElements",[c("UIElements", settings="#settingsPanel")]))

level={"comment":"The yard: the first slice of the puzzle chain on a small map. Axe (shed) -> fire-box glass -> basement key -> "
                 "basement door -> saw -> box -> gate card -> platform gate -> railway part into the gap and lever into the cab.",
       "objects":objs}
write_level(ROOT+"/assets/levels/Yard.json", level)
tpl={"comment":"A round on-screen button for the right thumb, anchored to the lower right corner; override 'label' and 'button'.",
     "id":"button","layer":"UI",
     "components":[c("RectTransform", anchorMin=BR, anchorMax=BR, sizeDelta=[200,200]), c("Image", color="#ffffff40"), c("Button")],
     "children":[o("label",[c("RectTransform", sizeDelta=[200,200]), c("Text", text="", fontSize=36, color="#ffffff", raycastTarget=False)])]}
write_template(ROOT+"/assets/templates/HudButton.json", tpl)
