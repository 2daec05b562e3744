import math
SPEED_PX = 12.0          # pixels of drag per degree: 60 frames / sensitivity 5
out = []
state = {"yaw": 0.0, "pitch": 0.0, "pos": (0.0, -16.0), "speed": 6.0}
def L(s=""): out.append(s)
def drag(axis, degrees):
    # One look drag: a finger goes down on the right half, moves once, rests a frame (so the look
    # input is zero again before it lifts), lifts.
    while abs(degrees) > 1e-6:
        step = max(-44.0, min(44.0, degrees))
        px = step * SPEED_PX
        if axis == "yaw":
            x0 = 700.0 if px > 0 else 1240.0
            L(f"down 9 {x0:.0f} 450"); L("wait 1"); L(f"move 9 {x0+px:.3f} 450")
        else:  # positive pitch looks down: the finger moves down
            y0 = 690.0 if px > 0 else 350.0
            L(f"down 9 900 {y0:.0f}"); L("wait 1"); L(f"move 9 900 {y0-px:.3f}")
        L("wait 2"); L("up 9"); L("wait 1")
        degrees -= step
def turn_to(yaw):
    d = (yaw - state["yaw"] + 180) % 360 - 180
    drag("yaw", d); state["yaw"] = yaw
def pitch_to(p):
    drag("pitch", p - state["pitch"]); state["pitch"] = p
def walk_to(x, z, speed=None, comment=None):
    if comment: L(f"# {comment}")
    px, pz = state["pos"]
    dx, dz = x - px, z - pz
    turn_to(math.degrees(math.atan2(dx, dz)))
    dist = math.hypot(dx, dz)
    frames = round(dist / ((speed or state["speed"]) / 60.0))
    L("joystick 0 1"); L(f"wait {frames}"); L("joystick release"); L("wait 2")
    state["pos"] = (x, z)
def look_at(tx, ty, tz, eye_y=1.7):
    px, pz = state["pos"]
    dx, dz = tx - px, tz - pz
    turn_to(math.degrees(math.atan2(dx, dz)))
    pitch_to(-math.degrees(math.atan2(ty - eye_y, math.hypot(dx, dz))))
def tap(b): L(f"tap #{b}"); L("wait 3")
def hold(b, frames): L(f"press #{b}"); L(f"wait {frames}"); L(f"release #{b}"); L("wait 2")
def expect(s): L("expect " + s)

L("# The Yard played headless with the on-screen controls, from the spawn to the lever in the train:")
L("# walk with the joystick, look with a finger on the right half, press Collect, Pick and Put.")
L("# Generated from the level's layout: every walk is a turn, then the joystick held forward at")
L("# 6 m/s (3 m/s in the basement) for the frames the distance takes.")
L("screen 1280 720")
L("wait 5")
walk_to(-12, -9.3, comment="to the shed: the axe lies on the table")
look_at(-12, 0.9, -11)
tap("pick/button"); expect("field #interaction InteractionManager.axe == true")
pitch_to(0)
walk_to(11.9, -4, comment="to the fire box: break the glass with the axe")
look_at(13.55, 1.5, -4)
hold("collect/button", 3); expect("hidden #glass"); expect('store "BasementOpen" == 1')
tap("pick/button"); L("wait 20")
look_at(13.75, 1.5, -4)
tap("pick/button"); expect("field #interaction InteractionManager.bmtKey == true")
pitch_to(0)
walk_to(-6.0, 4, comment="to the basement door: open it with the key")
look_at(-8, 1.1, 4)
hold("collect/button", 3); expect("field #interaction InteractionManager.isBmtDoorOpen == true")
L("wait 1.5s")
pitch_to(0); turn_to(90); tap("pick/button")   # drop the key behind, out of the way
walk_to(-9.0, 4, comment="into the basement: the saw on its table")
state["speed"] = 3.0
walk_to(-14.5, 3.3)
look_at(-14.5, 0.86, 2)
tap("pick/button"); expect("field #interaction InteractionManager.Saw == true")
pitch_to(0)
walk_to(-12, 4.8, comment="to the box: cut it open")
look_at(-12, 0.75, 6)
hold("collect/button", 3); expect("hidden #boxPart"); expect('store "CardPuzzleSolve" == 1')
pitch_to(0); turn_to(180); tap("pick/button"); L("wait 20")   # the saw goes down behind
look_at(-12, 0.71, 6)
tap("pick/button"); expect("field #interaction InteractionManager.GateCard == true")
pitch_to(0)
walk_to(-9.0, 4, comment="out of the basement to the platform gate")
# The zone at the door gives the walking speed back a few steps out.
px, pz = state["pos"]; d = math.hypot(0 - px, 8 - pz)
slow = 3.39; turn_to(math.degrees(math.atan2(0 - px, 8 - pz)))
frames = round(slow / 0.05) + round((d - slow) / 0.1)
L("joystick 0 1"); L(f"wait {frames}"); L("joystick release"); L("wait 2"); state["pos"] = (0, 8); state["speed"] = 6.0
expect("field #player PlayerMovementMobile.speed == 6")
tap("put/button"); expect("hidden #platformGate"); expect('store "ExitDoorOpen" == 1')
tap("pick/button")
walk_to(0, 11, comment="through the gate to the railway part")
walk_to(8, 11.6)
look_at(8, 0.15, 13)
tap("pick/button"); expect("field #interaction InteractionManager.TrainPart == true")
pitch_to(0)
walk_to(-8, 16.6, comment="to the gap in the line: fit the part")
tap("put/button"); expect("active #partFitted"); expect('store "PutTrainPart" == 1')
walk_to(-6, 12.6, comment="to the lever on its crate")
walk_to(-4, 12.6)
look_at(-4, 0.95, 14)
tap("pick/button"); expect("field #interaction InteractionManager.liver == true")
pitch_to(0)
walk_to(4, 17.6, comment="to the cab: the lever goes in")
tap("put/button"); expect("active #leverFitted"); expect('log "Put Liver"'); expect('store "PutLiver" == 1')
L("wait 3")
expect("active #completedScreen"); expect('log "ShowRewardedAd"')
open("/work/main/tests/game/yard/yard-to-lever.replay", "w").write("\n".join(out) + "\n")
print(len(out), "lines")
