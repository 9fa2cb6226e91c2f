#!/usr/bin/env python3
# Writes every SVG of the game's art and manifest.json into this folder; run it after changing the look.
"""One script draws the whole set so that colours, radii and shadows stay the same everywhere.

Design units: a board cell is 110. Every raised thing gets the same soft shadow (stacked
translucent copies of its outline, no filters, so it stays crisp at any pixel size and is safe
to nine-slice). Corner radius is about 18 % of the short side.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

CELL = 110
INK = "#222222"          # near-black for icons and text on light plates
PAPER = "#FFF8EC"        # warm white of cards
GOLD = "#FFC83D"         # the stars and the nudge
FONT = "DejaVu Sans"

MAIN_RED = "#D7263D"
# Okabe-Ito colours without red: lightness runs from yellow (lightest) to dark grey, and each has
# its own marking so that no two rely on hue alone.
VARIANTS = [
    {"name": "orange", "body": "#E69F00", "mark": "none"},
    {"name": "sky", "body": "#56B4E9", "mark": "dots"},
    {"name": "green", "body": "#009E73", "mark": "chequer"},
    {"name": "yellow", "body": "#F0E442", "mark": "bars"},
    {"name": "blue", "body": "#0072B2", "mark": "ring"},
    {"name": "grey", "body": "#4D4D4D", "mark": "chevron"},
]

manifest = {}


def hex_rgb(h):
    h = h.lstrip("#")
    return [int(h[i:i + 2], 16) for i in (0, 2, 4)]


def rgb_hex(c):
    return "#%02X%02X%02X" % tuple(max(0, min(255, round(v))) for v in c)


def mix(a, b, t):
    """a blended towards b by t (0 keeps a)."""
    ca, cb = hex_rgb(a), hex_rgb(b)
    return rgb_hex([x + (y - x) * t for x, y in zip(ca, cb)])


def shade(c, t):
    """Darker by t. Warm colours darken towards brown, not black, so yellow never turns olive."""
    import colorsys
    r, g, b = (v / 255 for v in hex_rgb(c))
    hue, light, sat = colorsys.rgb_to_hls(r, g, b)
    if sat > 0.3 and 0.1 < hue < 0.2:
        return mix(c, "#4A2600", t * 1.15)
    return mix(c, "#000000", t)


def tint(c, t):
    return mix(c, "#FFFFFF", t)


def luminance(c):
    out = []
    for v in hex_rgb(c):
        v /= 255
        out.append(v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4)
    return 0.2126 * out[0] + 0.7152 * out[1] + 0.0722 * out[2]


def contrast(a, b):
    la, lb = sorted([luminance(a), luminance(b)])
    return (lb + 0.05) / (la + 0.05)


def svg(w, h, body, defs=""):
    d = f"<defs>{defs}</defs>\n" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n{d}{body}</svg>\n')


DESCRIPTIONS = {
    "car_main_h.svg": "the main car, red with a white stripe, front at the right",
    "board.svg": "the board: frame, 6 x 6 cells and the exit on row 2 from the bottom",
    "background.svg": "the screen background behind every view",
    "star.svg": "the record star (the game tints it lit or unlit)",
    "logo.svg": "the title logo",
    "popup_frame.svg": "the popup card (nine-slice)",
    "btn_plate.svg": "the button plate (nine-slice)",
    "btn_plate_pressed.svg": "the button plate while held: darker, 4 units lower, no shadow (nine-slice)",
    "btn_plate_ok.svg": "the plate of the stronger OK button (nine-slice)",
    "list_item.svg": "a level-select tile of an unsolved map (nine-slice)",
    "list_item_solved.svg": "a level-select tile of a solved map (nine-slice)",
    "banner.svg": "the strip shown in the banner slot: it promotes Rail Yard, our train puzzle",
    "promo_railyard.svg": "the interstitial's picture of Rail Yard, our train puzzle",
    "star_tray.svg": "the dark tray the record stars sit in (nine-slice)",
    "pill.svg": "a white rounded bar the game tints: the statistics' bars and calendar days (nine-slice)",
    "star_empty.svg": "an empty record star: a white outline the game tints slate (an unlit slot)",
    "focus_ring.svg": "the keyboard focus ring: a gold frame edged dark, seen on light and dark (nine-slice)",
    "text_field.svg": "the plate of a text field: a light well sunk into the card, not a raised button (nine-slice)",
}


def describe(name):
    if name in DESCRIPTIONS:
        return DESCRIPTIONS[name]
    stem = name[:-4]
    if stem.startswith(("car_", "truck_")):
        kind, axis, k = stem.split("_")
        v = VARIANTS[int(k)]
        way = "horizontal, front at the right" if axis == "h" else "vertical, front at the top"
        return f"{kind} {way}, colour variant {k} ({v['name']}, marking: {v['mark']})"
    return "icon: " + stem[len("icon_"):].replace("_", " ")


def write(name, w, h, body, defs="", border=None):
    with open(os.path.join(HERE, name), "w") as f:
        f.write(f"<!-- Gridlock art: {describe(name)}. Drawn by make_art.py. -->\n")
        f.write(svg(w, h, body, defs))
    entry = {"width": w, "height": h}
    if border:
        entry["border"] = dict(zip(("left", "top", "right", "bottom"), border))
    manifest[name] = entry


def rrect(x, y, w, h, r, fill, extra=""):
    return (f'<rect x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" rx="{r:g}" '
            f'fill="{fill}"{extra}/>\n')


def shadow(x, y, w, h, r, dy=5, strength=1.0):
    """The one soft shadow: a few translucent copies, each a little larger, moved down."""
    out = ""
    for grow, alpha in ((4, 0.05), (2.5, 0.07), (1, 0.10)):
        out += rrect(x - grow, y + dy - grow * 0.5, w + 2 * grow, h + grow, r + grow, "#000000",
                     f' fill-opacity="{alpha * strength:.3f}"')
    return out


def vshade(gid, top, bottom):
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
            f'</linearGradient>')


# ---------------------------------------------------------------- cars and trucks
class Frame:
    """Maps car space (u along the car from rear 0 to front L, v across 0..110) to the image.

    Horizontal: front at the right. Vertical: front at the top. Rectangles stay rectangles."""

    def __init__(self, length, vertical):
        self.L, self.vertical = length, vertical

    def pt(self, u, v):
        return (v, self.L - u) if self.vertical else (u, v)

    def box(self, u0, u1, v0, v1):
        if self.vertical:
            return v0, self.L - u1, v1 - v0, u1 - u0
        return u0, v0, u1 - u0, v1 - v0

    def rect(self, u0, u1, v0, v1, r, fill, extra=""):
        x, y, w, h = self.box(u0, u1, v0, v1)
        return rrect(x, y, w, h, r, fill, extra)

    def circle(self, u, v, r, fill, extra=""):
        x, y = self.pt(u, v)
        return f'<circle cx="{x:g}" cy="{y:g}" r="{r:g}" fill="{fill}"{extra}/>\n'

    def poly(self, pts, fill, extra=""):
        s = " ".join("%g,%g" % self.pt(u, v) for u, v in pts)
        return f'<polygon points="{s}" fill="{fill}"{extra}/>\n'


def mark_colour(body):
    return "#FFFFFF" if contrast(body, "#FFFFFF") > contrast(body, INK) else INK


def marking(f, kind, body, u0, u1, v0=24, v1=86):
    """The variant's marking inside the area [u0,u1] x [v0,v1] of car space."""
    c = mark_colour(body)
    op = ' fill-opacity="0.85"'
    um, vm = (u0 + u1) / 2, (v0 + v1) / 2
    out = ""
    if kind == "dots":
        n = 3 if u1 - u0 < 120 else 5
        step = (u1 - u0) / (n + 1)
        for i in range(n):
            out += f.circle(u0 + step * (i + 1), vm, 7, c, op)
    elif kind == "chequer":
        sq = 10
        cols = 4
        us = um - sq * cols / 2
        for i in range(cols):
            for j in range(4):
                if (i + j) % 2 == 0:
                    out += f.rect(us + i * sq, us + (i + 1) * sq, vm - 2 * sq + j * sq,
                                  vm - 2 * sq + (j + 1) * sq, 0, c, op)
        if u1 - u0 > 120:   # the long bed gets a second band so the pattern reads from afar
            for k in (-1, 1):
                uo = us + k * 70
                for i in range(cols):
                    for j in range(4):
                        if (i + j) % 2 == 0:
                            out += f.rect(uo + i * sq, uo + (i + 1) * sq, vm - 2 * sq + j * sq,
                                          vm - 2 * sq + (j + 1) * sq, 0, c, op)
    elif kind == "bars":
        n = 2 if u1 - u0 < 120 else 4
        span = 14 * n + 12 * (n - 1)
        us = um - span / 2
        for i in range(n):
            out += f.rect(us + i * 26, us + i * 26 + 14, v0 + 4, v1 - 4, 4, c, op)
    elif kind == "ring":
        centres = [um] if u1 - u0 < 120 else [um - 55, um + 55]
        for uc in centres:
            out += f.circle(uc, vm, 17, "none", f' stroke="{c}" stroke-width="7" stroke-opacity="0.85"')
            out += f.circle(uc, vm, 5, c, op)
    elif kind == "chevron":
        centres = [um] if u1 - u0 < 120 else [um - 55, um + 55]
        for uc in centres:
            out += f.poly([(uc - 14, vm - 22), (uc + 2, vm - 22), (uc + 18, vm), (uc + 2, vm + 22),
                           (uc - 14, vm + 22), (uc + 2, vm)], c, op)
    return out


GLASS = "#2B3A47"
LIGHT = "#FFF3C4"


def car(length, vertical, body, kind, main=False):
    f = Frame(length, vertical)
    w, h = (CELL, length) if vertical else (length, CELL)
    gid = "shade"
    defs = vshade(gid, tint(body, 0.12), shade(body, 0.06))
    # The car sits 8 units in from the cell edges: neighbours never touch, the shadow has room.
    ins_u, ins_v = 8, 11
    u0, u1, v0, v1 = ins_u, length - ins_u, ins_v, CELL - ins_v
    r = 0.18 * (v1 - v0) + 2
    x, y, bw, bh = f.box(u0, u1, v0, v1)
    out = shadow(x, y, bw, bh, r)
    # a clearly darker rim: light cars on the light board are told apart by it, not by fill
    edge = shade(body, 0.42)
    out += rrect(x, y, bw, bh, r, f"url(#{gid})", f' stroke="{edge}" stroke-width="3"')
    roof = shade(body, 0.22)
    if contrast(mark_colour(roof), roof) < 4.5:
        roof = shade(body, 0.32)
    truck = length > 2 * CELL
    if main:
        # the stripe runs the whole length, over bonnet, roof and boot
        out += f.rect(u0 + 2, u1 - 2, 48, 62, 0, "#FFFFFF")
    if not truck:
        # cabin: glass all round, a darker roof on top; the windscreen is the wide band at the front
        out += f.rect(50, 154, 20, 90, 12, GLASS)
        out += f.rect(64, 134, 23, 87, 9, roof)
        if main:
            out += f.rect(64, 134, 48, 62, 0, "#FFFFFF")
        else:
            out += marking(f, kind, roof, 64, 134, 25, 85)
        # small side mirrors just ahead of the windscreen
        out += f.rect(142, 150, v0 - 3, v0 + 4, 2, edge)
        out += f.rect(142, 150, v1 - 4, v1 + 3, 2, edge)
    else:
        cab0 = length - 104
        bed = shade(body, 0.16)
        # cargo bed with ribs, split from the cab by a dark line
        out += f.rect(u0 + 6, cab0 - 6, v0 + 6, v1 - 6, r - 6, bed)
        for ur in range(int(u0 + 30), int(cab0 - 20), 30):
            out += f.rect(ur, ur + 3, v0 + 10, v1 - 10, 1.5, shade(body, 0.26), ' fill-opacity="0.6"')
        out += marking(f, kind, bed, u0 + 12, cab0 - 12, v0 + 10, v1 - 10)
        out += f.rect(cab0 - 4, cab0, v0 + 2, v1 - 2, 1, shade(body, 0.45))
        # cab: roof and windscreen
        out += f.rect(cab0 + 8, cab0 + 74, 20, 90, 12, GLASS)
        out += f.rect(cab0 + 8, cab0 + 56, 23, 87, 9, roof)
        out += f.rect(cab0 + 62, cab0 + 70, v0 - 3, v0 + 4, 2, edge)
        out += f.rect(cab0 + 62, cab0 + 70, v1 - 4, v1 + 3, 2, edge)
    # two lights at the front
    out += f.rect(u1 - 12, u1 - 3, v0 + 9, v0 + 23, 4, LIGHT)
    out += f.rect(u1 - 12, u1 - 3, v1 - 23, v1 - 9, 4, LIGHT)
    return w, h, out, defs


def cars():
    w, h, b, d = car(2 * CELL, False, MAIN_RED, "none", main=True)
    write("car_main_h.svg", w, h, b, d)
    for k, v in enumerate(VARIANTS):
        for name, length, vert in (("car_h", 2, False), ("car_v", 2, True),
                                   ("truck_h", 3, False), ("truck_v", 3, True)):
            w, h, b, d = car(length * CELL, vert, v["body"], v["mark"])
            write(f"{name}_{k}.svg", w, h, b, d)


# ---------------------------------------------------------------- board
WOOD_FRAME = "#7A4E31"
EXIT_GAP = "#FFF3DA"        # the exit's gap in the frame
EXIT_CELL_MARK = "#8A5A3A"  # the chevrons in the exit row's last cell
SAND = "#EBD4A8"


def board():
    size, fr = 720, 30
    defs = vshade("frame", "#8A5A3A", "#6E4429") + vshade("sand", "#EFDAB2", "#E6CC9C")
    out = ""
    # frame with a darker lower lip that reads as thickness (the board fills its image, so the
    # lip stands in for the shadow the other raised things get)
    out += rrect(0, 0, size, size, 34, "#4F311E")
    out += rrect(0, 0, size, size - 7, 34, "url(#frame)")
    # exit gap in the right frame, row 2 from the bottom: y from 30+3*110 to 30+4*110
    ey0, ey1 = fr + 3 * CELL, fr + 4 * CELL
    out += f'<rect x="{size - fr - 2}" y="{ey0}" width="{fr + 2}" height="{ey1 - ey0}" fill="{EXIT_GAP}"/>\n'
    out += rrect(fr, fr, 6 * CELL, 6 * CELL, 10, "url(#sand)")
    # faint cells: each a shallow slot
    for i in range(6):
        for j in range(6):
            out += rrect(fr + i * CELL + 5, fr + j * CELL + 5, CELL - 10, CELL - 10, 16, "#D9BC88",
                         ' fill-opacity="0.45"')
    # the exit: the gap continues the row's surface, edged by the frame, with an arrow out
    out += f'<rect x="{size - fr}" y="{ey0}" width="{fr}" height="4" fill="#4F311E" fill-opacity="0.5"/>\n'
    out += f'<rect x="{size - fr}" y="{ey1 - 4}" width="{fr}" height="4" fill="#4F311E" fill-opacity="0.5"/>\n'
    cy = (ey0 + ey1) / 2
    # The way out in the frame's gap, which no car ever covers: ink on a
    # light gap, told by lightness alone so every kind of colour vision sees
    # it (make_art.py prints the contrasts).
    out += (f'<path d="M{size - 24} {cy - 22} L{size - 9} {cy} L{size - 24} {cy + 22}" fill="none" '
            f'stroke="{INK}" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>\n')
    # the way out, marked faintly in the row's last cell (cars cover it when they stand there)
    lx = fr + 5 * CELL + 55
    for dx in (-22, 8):
        out += (f'<path d="M{lx + dx - 10} {cy - 18} L{lx + dx + 8} {cy} L{lx + dx - 10} {cy + 18}" '
                f'fill="none" stroke="{EXIT_CELL_MARK}" stroke-width="8" '
                f'stroke-linecap="round" stroke-linejoin="round"/>\n')
    write("board.svg", size, size, out, defs)


# ---------------------------------------------------------------- screens
BG_TOP, BG_BOTTOM = "#33596A", "#26434F"


def background():
    w, h = 720, 1280
    defs = vshade("bg", BG_TOP, BG_BOTTOM)
    out = f'<rect width="{w}" height="{h}" fill="url(#bg)"/>\n'
    # a quiet, regular grid of rounded squares, like a far-off car park; barely there
    for j in range(0, 15):
        for i in range(0, 9):
            out += rrect(i * 90 - 10 + (j % 2) * 45, j * 90 - 20, 34, 34, 8, "#FFFFFF",
                         ' fill-opacity="0.022"')
    write("background.svg", w, h, out, defs)


def star_points(cx, cy, ro, ri, n=5):
    import math
    pts = []
    for k in range(2 * n):
        r = ro if k % 2 == 0 else ri
        a = -math.pi / 2 + k * math.pi / n
        pts.append("%.2f,%.2f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(pts)


def star():
    out = (f'<polygon points="{star_points(50, 53, 46, 21)}" fill="#FFC83D" stroke="#E0A100" '
           f'stroke-width="5" stroke-linejoin="round"/>\n')
    out += (f'<polygon points="{star_points(50, 53, 30, 13)}" fill="#FFFFFF" fill-opacity="0.22"/>\n')
    write("star.svg", 100, 100, out)


def star_empty():
    # The same star's outline with a faint inside: a slot waiting for a
    # star, not a dark star.
    out = (f'<polygon points="{star_points(50, 53, 44, 20)}" fill="#FFFFFF" fill-opacity="0.16" '
           f'stroke="#FFFFFF" stroke-width="7" stroke-linejoin="round"/>\n')
    write("star_empty.svg", 100, 100, out)


def logo():
    # The plate stands in the middle of the image (the car that leaves it
    # on the right is balanced by room on the left), so the game centres
    # the plate by centring the image.
    w, h = 680, 220
    out = '<g transform="translate(44,0)">\n'
    # a card with the name; the red car slides out through a gap in its right edge, like the puzzle
    out += shadow(16, 34, 560, 152, 34, dy=7, strength=1.4)
    out += rrect(16, 34, 560, 152, 34, PAPER)
    out += rrect(16, 34, 560, 152, 34, "none", ' stroke="#E6D7BC" stroke-width="3"')
    out += f'<rect x="560" y="84" width="20" height="52" fill="{PAPER}"/>\n'
    out += (f'<text x="46" y="142" font-family="{FONT}" font-weight="bold" font-size="92" '
            f'fill="{INK}" letter-spacing="-1">Gridlock</text>\n')
    cw, ch, cb, cd = car(2 * CELL, False, MAIN_RED, "none", main=True)
    out += f'<g transform="translate(508,82) scale(0.55)">{cb}</g>\n'
    # speed lines behind it
    out += ('<path d="M492 98 h-22 M496 112 h-30 M492 126 h-22" stroke="#B01E31" '
            'stroke-opacity="0.5" stroke-width="5" stroke-linecap="round"/>\n')
    out += '</g>\n'
    write("logo.svg", w, h, out, cd)


def popup_frame():
    # 160 x 160 card; corners radius 32; shadow in the bottom 12 units; edges uniform
    w = h = 160
    out = shadow(6, 4, 148, 144, 32, dy=6, strength=1.6)
    out += rrect(6, 4, 148, 144, 32, PAPER)
    out += rrect(6, 4, 148, 144, 32, "none", ' stroke="#E6D7BC" stroke-width="2"')
    write("popup_frame.svg", w, h, out, border=(44, 44, 44, 56))


PLATE = ("#FFF6E6", "#F0E1C6")
PLATE_DOWN = ("#E3D2B4", "#D6C3A2")
PLATE_OK = ("#FFD25E", "#F5B82E")


def plate(name, colours, pressed=False):
    w = h = 120
    x, y, pw, ph, r = 6, 4, 108, 104, 22
    gid = "p"
    defs = vshade(gid, *colours)
    out = ""
    if pressed:
        y += 4
    else:
        out += shadow(x, y, pw, ph, r, dy=5, strength=1.4)
    out += rrect(x, y, pw, ph, r, f"url(#{gid})")
    out += rrect(x, y, pw, ph, r, "none", f' stroke="{shade(colours[1], 0.18)}" stroke-width="2"')
    write(name, w, h, out, defs, border=(30, 30, 30, 36))


def list_items():
    # Unsolved: plain paper. Solved: a green plate with a strong edge and a
    # check badge, told apart at a glance and not by hue alone.
    w, h = 160, 100
    for name, fill, edge, solved in (("list_item.svg", PAPER, "#D9C7A6", False),
                                     ("list_item_solved.svg", "#BFE6C8", "#23784A", True)):
        # the card fills the tile but for a thin shadow, so its text and
        # stars have room inside it
        out = shadow(4, 2, 152, 92, 18, dy=3, strength=1.2)
        out += rrect(4, 2, 152, 92, 18, fill)
        out += rrect(4, 2, 152, 92, 18, "none", f' stroke="{edge}" stroke-width="{5 if solved else 2}"')
        if solved:
            # a check badge in the top right corner slice
            out += f'<circle cx="138" cy="21" r="12" fill="#1F7A47"/>\n'
            out += ('<path d="M132 21.5 l4 4 l8 -9" fill="none" stroke="#FFFFFF" stroke-width="3.2" '
                    'stroke-linecap="round" stroke-linejoin="round"/>\n')
        write(name, w, h, out, border=(34, 34, 34, 40))


def star_tray():
    # A dark pill: lit stars glow on it, unlit (dark) ones read as empty
    # slots instead of heavy black shapes on a light card.
    w, h = 64, 32
    out = rrect(1, 1, 62, 30, 15, "#2B3A47")
    out += rrect(1, 1, 62, 30, 15, "none", ' stroke="#1C2832" stroke-width="2"')
    write("star_tray.svg", w, h, out, border=(15, 15, 15, 15))


def pill():
    # White, so one picture serves every bar and day cell in any tint; the
    # corners keep their round at any length.
    w, h = 32, 32
    write("pill.svg", w, h, rrect(0, 0, 32, 32, 10, "#FFFFFF"), border=(11, 11, 11, 11))


def focus_ring():
    # Gold on the dark screens, its dark edges on the light cards and the
    # gold plates: a ring that reads on everything it may surround.
    w = h = 72
    path = dict(x=5, y=5, w=62, h=62, r=24)
    out = rrect(path["x"], path["y"], path["w"], path["h"], path["r"], "none",
                ' stroke="#1C2832" stroke-width="10"')
    out += rrect(path["x"], path["y"], path["w"], path["h"], path["r"], "none",
                 f' stroke="{GOLD}" stroke-width="5"')
    write("focus_ring.svg", w, h, out, border=(30, 30, 30, 30))


FIELD = "#FFFDF8"


def text_field():
    # Sunk, where a button is raised: no drop shadow, a darker edge and a
    # shade inside along the top edge, so a player tells it from a plate.
    w, h = 120, 100
    x, y, fw, fh, r = 3, 3, 114, 94, 20
    defs = (f'<clipPath id="well"><rect x="{x}" y="{y}" width="{fw}" height="{fh}" rx="{r}"/></clipPath>\n')
    out = rrect(x, y, fw, fh, r, FIELD)
    out += '<g clip-path="url(#well)">\n'
    for grow, alpha in ((7, 0.05), (5, 0.07), (3, 0.09)):
        out += rrect(x - 6, y - 6 + grow, fw + 12, fh + 6, r + 6, "none",
                     f' stroke="#000000" stroke-opacity="{alpha:.2f}" stroke-width="{grow + 6}"')
    out += '</g>\n'
    out += rrect(x, y, fw, fh, r, "none", ' stroke="#B9A582" stroke-width="2.5"')
    write("text_field.svg", w, h, out, defs, border=(28, 28, 28, 28))


def rail_mark(x, y, s):
    """Rail Yard's mark: a green engine on a track, drawn in a 100 x 60 box."""
    out = f'<g transform="translate({x:g},{y:g}) scale({s:g})">'
    out += '<rect x="0" y="50" width="100" height="5" rx="2" fill="#5A4632"/>'
    for k in range(6):
        out += f'<rect x="{4 + k * 17}" y="47" width="7" height="11" rx="1.5" fill="#8A6A48"/>'
    out += '<rect x="8" y="18" width="56" height="28" rx="6" fill="#1F8A5B"/>'
    out += '<rect x="46" y="4" width="26" height="42" rx="5" fill="#176B46"/>'
    out += '<rect x="51" y="10" width="16" height="12" rx="3" fill="#CFE8F2"/>'
    out += '<rect x="18" y="6" width="10" height="14" rx="2" fill="#2B3A47"/>'
    out += '<rect x="72" y="26" width="22" height="20" rx="4" fill="#E69F00"/>'
    for cx in (20, 40, 62, 84):
        out += f'<circle cx="{cx}" cy="47" r="7" fill="#2B3A47"/><circle cx="{cx}" cy="47" r="2.5" fill="#D9E6EC"/>'
    out += '</g>\n'
    return out


def promo_railyard():
    w, h = 480, 200
    defs = vshade("sky", "#CFE8F2", "#EAF4F0")
    out = rrect(0, 0, w, h, 28, "url(#sky)")
    out += rrect(0, 130, w, 70, 28, "#A7D49B")
    out += rrect(0, 130, w, 30, 0, "#A7D49B")
    out += rrect(0, 0, w, h, 28, "none", ' stroke="#B9D3C4" stroke-width="3"')
    out += rail_mark(28, 80, 1.7)
    out += (f'<text x="206" y="96" font-family="{FONT}" font-weight="bold" font-size="46" '
            f'fill="{INK}">Rail Yard</text>\n')
    out += (f'<text x="206" y="132" font-family="{FONT}" font-size="28" fill="#2E4A3A">'
            f'the train puzzle</text>\n')
    write("promo_railyard.svg", w, h, out, defs)


def banner():
    # The offline ad strip promotes another title of ours, never this game.
    w, h = 720, 110
    defs = vshade("ban", "#1E3B30", "#183026")
    out = f'<rect width="{w}" height="{h}" fill="url(#ban)"/>\n'
    out += f'<rect y="{h - 3}" width="{w}" height="3" fill="#FFC83D"/>\n'
    out += rrect(22, 17, 76, 76, 16, "#CFE8F2")
    out += rrect(22, 17, 76, 76, 16, "none", ' stroke="#23784A" stroke-width="4"')
    out += rail_mark(27, 33, 0.66)
    out += (f'<text x="122" y="52" font-family="{FONT}" font-weight="bold" font-size="34" '
            f'fill="#FFFFFF">Rail Yard</text>\n')
    # Every line at 28 units or more: 14 CSS px on a phone 360 wide.
    out += (f'<text x="122" y="90" font-family="{FONT}" font-size="28" fill="#D9ECE2">'
            f'Shunt the wagons home</text>\n')
    out += rrect(566, 28, 130, 54, 27, "#FFC83D")
    out += (f'<text x="631" y="65" font-family="{FONT}" font-weight="bold" font-size="28" '
            f'text-anchor="middle" fill="{INK}">Play</text>\n')
    write("banner.svg", w, h, out, defs)


def stroke(d, wdt=10):
    return (f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{wdt}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>\n')


def fill(d):
    return f'<path d="{d}" fill="{INK}"/>\n'


def speaker():
    return fill("M16 38 h14 l20 -17 v54 l-20 -17 h-14 a4 4 0 0 1 -4 -4 v-12 a4 4 0 0 1 4 -4 z")


def note():
    return (fill("M38 20 l38 -8 v50 a11 9 0 1 1 -8 -8.5 v-27 l-22 5 v38 a11 9 0 1 1 -8 -8.5 z"))


ICONS = {
    "icon_menu": stroke("M22 28 h52 M22 48 h52 M22 68 h52"),
    "icon_hint": (fill("M48 12 a26 26 0 0 1 16 46.5 c-3 2.4 -4 5 -4 8.5 h-24 c0 -3.5 -1 -6.1 -4 -8.5 "
                       "a26 26 0 0 1 16 -46.5 z")
                  + rrect(36, 71, 24, 7, 3.5, INK) + rrect(39, 81, 18, 7, 3.5, INK)),
    "icon_undo": (stroke("M30 40 h30 a18 18 0 0 1 0 36 h-20")
                  + fill("M14 40 l22 -18 v36 z")),
    "icon_restart": (stroke("M71 54 a24 24 0 1 1 -7 -22")
                     + fill("M74 14 v28 h-28 z")),
    "icon_prev": fill("M64 16 v64 l-40 -32 z").replace('<path', '<path stroke="%s" stroke-width="6" '
                                                        'stroke-linejoin="round"' % INK),
    "icon_next": fill("M32 16 v64 l40 -32 z").replace('<path', '<path stroke="%s" stroke-width="6" '
                                                       'stroke-linejoin="round"' % INK),
    "icon_options": None,   # drawn below (gear)
    "icon_more": (rrect(16, 16, 28, 28, 7, INK) + rrect(52, 16, 28, 28, 7, INK)
                  + rrect(16, 52, 28, 28, 7, INK) + rrect(52, 52, 28, 28, 7, INK)),
    "icon_ok": stroke("M20 50 l18 18 l38 -40", 12),
    "icon_cancel": stroke("M24 24 l48 48 M72 24 l-48 48", 12),
    "icon_back": stroke("M76 48 h-50 M44 26 l-22 22 l22 22", 11),
    "icon_jump_up": stroke("M22 22 h52 M26 54 l22 -20 l22 20 M26 78 l22 -20 l22 20", 9),
    "icon_jump_down": stroke("M22 74 h52 M26 42 l22 20 l22 -20 M26 18 l22 20 l22 -20", 9),
    "icon_sound_on": speaker() + stroke("M60 36 a16 16 0 0 1 0 24 M68 26 a28 28 0 0 1 0 44", 7),
    "icon_sound_off": speaker() + stroke("M60 36 l22 22 M82 36 l-22 22", 7),
    "icon_music_on": note(),
    # the slash cuts a clear gap through the note (a mask, so the icon stays one colour)
    "icon_music_off": ('<mask id="cut"><rect width="96" height="96" fill="#FFFFFF"/>'
                       '<path d="M14 14 l68 68" stroke="#000000" stroke-width="20"/></mask>\n'
                       '<g mask="url(#cut)">' + note() + '</g>\n' + stroke("M14 14 l68 68", 8)),
    # An arrow rising out of an open tray: the code goes out to be shared.
    "icon_share": stroke("M48 58 V14 M30 32 l18 -18 l18 18", 9) + stroke("M30 44 h-8 v36 h52 v-36 h-8", 9),
    # Three bars rising: the statistics.
    "icon_stats": (rrect(16, 50, 16, 30, 4, INK) + rrect(40, 32, 16, 48, 4, INK) + rrect(64, 16, 16, 64, 4, INK)),
    "icon_lock": ('<path fill-rule="evenodd" fill="%s" d="M28 42 h40 a10 10 0 0 1 10 10 v24 '
                  'a10 10 0 0 1 -10 10 h-40 a10 10 0 0 1 -10 -10 v-24 a10 10 0 0 1 10 -10 z '
                  'M48 54 a6 6 0 0 0 -4 10.5 v6 a4 4 0 0 0 8 0 v-6 a6 6 0 0 0 -4 -10.5 z"/>\n' % INK
                  + stroke("M32 42 v-10 a16 16 0 0 1 32 0 v10", 9)),
}


# The share mark on the game screen's dark header.
ICONS["icon_share_light"] = ICONS["icon_share"].replace(INK, "#FFFFFF")
# The mark every tile of My puzzles wears in delete mode: a white cross on
# a dark red disc with a white rim, so it reads on any tile.
ICONS["icon_delete_mark"] = ('<circle cx="48" cy="48" r="42" fill="#B3122B" stroke="#FFFFFF" stroke-width="6"/>\n'
                             + stroke("M33 33 l30 30 M63 33 l-30 30", 11).replace(INK, "#FFFFFF"))
# The mark a list item wears when its record was made with a hint: the
# hint button's bulb in gold on a dark disc, so it reads on either plate.
ICONS["icon_hint_mark"] = ('<circle cx="48" cy="48" r="44" fill="#222222"/>\n'
                           + ICONS["icon_hint"].replace(INK, "#FFC83D").replace(
                               '<path d="M48 12', '<path transform="translate(9.6 6) scale(0.8)" d="M48 12')
                               .replace('<rect x="36" y="71"', '<rect transform="translate(9.6 6) scale(0.8)" x="36" y="71"')
                               .replace('<rect x="39" y="81"', '<rect transform="translate(9.6 6) scale(0.8)" x="39" y="81"'))


def gear():
    import math
    teeth, ro, ri = 8, 42, 33
    pts = []
    for k in range(teeth):
        a = k * 2 * math.pi / teeth
        for da, r in ((-0.22, ri), (-0.14, ro), (0.14, ro), (0.22, ri)):
            pts.append("%.2f,%.2f" % (48 + r * math.cos(a + da), 48 + r * math.sin(a + da)))
    outline = "M" + " L".join(pts) + " Z"
    hole = "M61 48 a13 13 0 1 0 -26 0 a13 13 0 1 0 26 0 Z"
    return (f'<path fill-rule="evenodd" d="{outline} {hole}" fill="{INK}" stroke="{INK}" '
            f'stroke-width="4" stroke-linejoin="round"/>\n')


def icons():
    ICONS["icon_options"] = gear()
    for name, body in ICONS.items():
        write(name + ".svg", 96, 96, body)


# Colour-blind simulations (Machado, Oliveira and Fernandes 2009, full
# severity), on linear RGB.
CVD = {
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216), (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413), (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602), (0.004733, 0.691367, 0.303900)),
}


def simulate(c, m):
    lin = []
    for v in hex_rgb(c):
        v /= 255
        lin.append(v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4)
    out = [max(0.0, min(1.0, sum(m[r][k] * lin[k] for k in range(3)))) for r in range(3)]
    enc = [(12.92 * v if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055) * 255 for v in out]
    return rgb_hex(enc)


def report_contrasts():
    """The figures the art is held to, printed on every run."""
    pairs = [("exit arrow on its gap", INK, EXIT_GAP), ("exit chevrons on the sand", EXIT_CELL_MARK, "#E6CC9C"),
             ("empty star slot on its tray", "#9EB3C7", "#2B3A47"), ("focus ring gold on the screen", GOLD, "#33596A"),
             ("focus ring edge on a card", "#1C2832", PAPER),
             ("text on a text field", INK, FIELD), ("a text field's hint", "#5E5E5E", FIELD)]
    for what, a, b in pairs:
        sims = ", ".join(f"{k} {contrast(simulate(a, m), simulate(b, m)):.1f}" for k, m in CVD.items())
        print(f"{what}: {contrast(a, b):.1f} : 1 ({sims})")


def main():
    cars()
    board()
    background()
    star()
    star_empty()
    logo()
    popup_frame()
    plate("btn_plate.svg", PLATE)
    plate("btn_plate_pressed.svg", PLATE_DOWN, pressed=True)
    plate("btn_plate_ok.svg", PLATE_OK)
    list_items()
    star_tray()
    pill()
    focus_ring()
    text_field()
    promo_railyard()
    banner()
    icons()
    with open(os.path.join(HERE, "manifest.json"), "w") as f:
        json.dump({"units": "design units; a board cell is 110",
                   "block_variants": len(VARIANTS),
                   "images": dict(sorted(manifest.items()))}, f, indent=1)
        f.write("\n")
    report_contrasts()


if __name__ == "__main__":
    main()
