# Draws the gadget inventory's pictures into assets/ui/ (96 x 96 RGBA PNGs, smoothed by drawing at
# four times the size): the shrink light, the grow light, the portal door and the height scaler.
# Run: python3 tools/levels/icons.py (town.py runs it too). Plain Python, no imaging library.
import math, os, struct, zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SIZE, SS = 96, 4  # output size, supersampling factor


class Canvas:
    def __init__(self):
        self.n = SIZE * SS
        self.px = [(0, 0, 0, 0)] * (self.n * self.n)

    # Shapes take coordinates in output pixels (0..96, y down).
    def _fill(self, inside, box, col):
        x0, y0, x1, y1 = (max(0, int(v * SS)) for v in box)
        x1, y1 = min(self.n, x1 + 1), min(self.n, y1 + 1)
        for y in range(y0, y1):
            for x in range(x0, x1):
                if inside((x + 0.5) / SS, (y + 0.5) / SS):
                    self.px[y * self.n + x] = col

    def rect(self, x0, y0, x1, y1, col):
        self._fill(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, (x0, y0, x1, y1), col)

    def circle(self, cx, cy, r, col):
        self._fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, (cx - r, cy - r, cx + r, cy + r), col)

    def poly(self, pts, col):
        def inside(x, y):
            c = False
            for i in range(len(pts)):
                (ax, ay), (bx, by) = pts[i], pts[i - 1]
                if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                    c = not c
            return c
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self._fill(inside, (min(xs), min(ys), max(xs), max(ys)), col)

    def arrow(self, x0, y0, x1, y1, w, col):
        # A shaft from (x0, y0) with its head at (x1, y1).
        dx, dy = x1 - x0, y1 - y0
        L = math.hypot(dx, dy)
        ux, uy = dx / L, dy / L
        nx, ny = -uy, ux
        hx, hy = x1 - ux * w * 2.2, y1 - uy * w * 2.2
        self.poly([(x0 + nx * w / 2, y0 + ny * w / 2), (hx + nx * w / 2, hy + ny * w / 2),
                   (hx - nx * w / 2, hy - ny * w / 2), (x0 - nx * w / 2, y0 - ny * w / 2)], col)
        self.poly([(x1, y1), (hx + nx * w * 1.4, hy + ny * w * 1.4), (hx - nx * w * 1.4, hy - ny * w * 1.4)], col)

    def png(self, path):
        rows = []
        for y in range(SIZE):
            row = bytearray([0])
            for x in range(SIZE):
                acc = [0, 0, 0, 0]
                for sy in range(SS):
                    for sx in range(SS):
                        r, g, b, a = self.px[(y * SS + sy) * self.n + x * SS + sx]
                        acc[0] += r * a; acc[1] += g * a; acc[2] += b * a; acc[3] += a
                a = acc[3]
                row += bytes([acc[0] // a, acc[1] // a, acc[2] // a, a // (SS * SS)] if a else [0, 0, 0, 0])
            rows.append(bytes(row))
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) + \
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(data)


def hexcol(s, a=255):
    return (int(s[1:3], 16), int(s[3:5], 16), int(s[5:7], 16), a)


def torch(cv, body, beam, lens):
    # A torch lying along x, its beam widening to the right.
    cv.poly([(52, 40), (90, 22), (90, 74), (52, 56)], beam)
    cv.rect(10, 38, 50, 58, body)
    cv.rect(44, 34, 54, 62, body)
    cv.rect(52, 36, 56, 60, lens)
    cv.rect(20, 42, 28, 45, hexcol("#202020"))


def shrink_light():
    cv = Canvas()
    torch(cv, hexcol("#6a7a90"), hexcol("#80c0ff", 110), hexcol("#c0e4ff"))
    cv.arrow(90, 12, 72, 26, 4, hexcol("#80c0ff"))  # arrows pointing in: smaller
    cv.arrow(90, 84, 72, 70, 4, hexcol("#80c0ff"))
    return cv


def grow_light():
    cv = Canvas()
    torch(cv, hexcol("#a08a40"), hexcol("#ffe070", 110), hexcol("#fff2b0"))
    cv.arrow(70, 26, 90, 8, 4, hexcol("#ffe070"))  # arrows pointing out: bigger
    cv.arrow(70, 70, 90, 88, 4, hexcol("#ffe070"))
    return cv


def portal_door():
    cv = Canvas()
    cv.rect(26, 8, 70, 90, hexcol("#5a3a80"))
    cv.rect(32, 14, 64, 90, hexcol("#b070ff"))
    cv.circle(48, 52, 12, hexcol("#f0d8ff"))
    cv.circle(48, 52, 7, hexcol("#b070ff"))
    cv.circle(58, 56, 2.5, hexcol("#ffe070"))
    return cv


def height_scaler():
    cv = Canvas()
    cv.arrow(30, 52, 30, 6, 6, hexcol("#70e090"))
    cv.arrow(30, 44, 30, 90, 6, hexcol("#70e090"))
    cv.circle(64, 22, 9, hexcol("#e0e0e0"))  # a small figure beside it
    cv.rect(57, 34, 71, 64, hexcol("#e0e0e0"))
    cv.rect(57, 64, 62, 88, hexcol("#e0e0e0"))
    cv.rect(66, 64, 71, 88, hexcol("#e0e0e0"))
    return cv


ICONS = {"shrink_light": shrink_light, "grow_light": grow_light, "portal_door": portal_door,
         "height_scaler": height_scaler}


def write_icons():
    out = os.path.join(ROOT, "assets", "ui")
    os.makedirs(out, exist_ok=True)
    for name, draw in ICONS.items():
        draw().png(os.path.join(out, name + ".png"))


if __name__ == "__main__":
    write_icons()
