"""Writes replay scripts that play a level through the on-screen controls, open loop: every walk is a
turn (a look drag on the right half of the screen), then the joystick held forward for the frames the
distance takes at the player's speed; every look at an object a turn and a pitch. The level's layout
gives the positions. Used by replay.py (the Yard) and town_demo.py (the Town's demo)."""
import math

SPEED_PX = 12.0  # pixels of drag per degree: 60 frames / sensitivity 5


class Script:
    def __init__(self, pos, yaw=0.0, speed=6.0):
        self.out = []
        self.yaw, self.pitch, self.pos, self.speed = yaw, 0.0, pos, speed

    def line(self, s=""):
        self.out.append(s)

    def drag(self, axis, degrees):
        # One look drag: a finger goes down on the right half, moves once, rests a frame (so the look
        # input is zero again before it lifts), lifts.
        L = self.line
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

    def turn_to(self, yaw):
        d = (yaw - self.yaw + 180) % 360 - 180
        self.drag("yaw", d); self.yaw = yaw

    def pitch_to(self, p):
        self.drag("pitch", p - self.pitch); self.pitch = p

    def walk_to(self, x, z, speed=None, comment=None):
        if comment: self.line(f"# {comment}")
        px, pz = self.pos
        dx, dz = x - px, z - pz
        self.turn_to(math.degrees(math.atan2(dx, dz)))
        frames = round(math.hypot(dx, dz) / ((speed or self.speed) / 60.0))
        self.line("joystick 0 1"); self.line(f"wait {frames}"); self.line("joystick release"); self.line("wait 2")
        self.pos = (x, z)

    def look_at(self, tx, ty, tz, eye_y=1.7):
        px, pz = self.pos
        dx, dz = tx - px, tz - pz
        self.turn_to(math.degrees(math.atan2(dx, dz)))
        self.pitch_to(-math.degrees(math.atan2(ty - eye_y, math.hypot(dx, dz))))

    def tap(self, b): self.line(f"tap #{b}"); self.line("wait 3")

    def hold(self, b, frames):
        self.line(f"press #{b}"); self.line(f"wait {frames}"); self.line(f"release #{b}"); self.line("wait 2")

    def expect(self, s): self.line("expect " + s)

    def write(self, path):
        open(path, "w").write("\n".join(self.out) + "\n")
        print(path, len(self.out), "lines")
