#!/usr/bin/env python3
"""Pictures of the plane rescue: the town seen from the air, both fire planes
(door shut and open), their rope ladders and water bags, and the rudder wheel.

    python3 gen_plane_rescue.py OUTDIR

Coordinates in the comments are the game's (origin bottom-left, y up).
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))

from rescue_kit import (OUTLINE, RED, RED_DARK, SKY, SKY_LIGHT, SKY_DARK, YELLOW, ORANGE,  # noqa: E402
                        GREEN, GREEN_DARK, WHITE, CREAM, GREY, GREY_DARK, ASPHALT, BROWN,
                        BRICK, WOOD, WOOD_DARK, INTERIOR, PINK, NAVY, svg, stroke, rrect, circle,
                        up, write, path, ellipse, poly, line, eyes, smile, cheek, cloud, tree,
                        sun, jet_plane, propeller_plane)

P = "Content/PlaneRescue/"

PERSON_H = 120      # rescue people are 90 x 120 and stand centred on their spot

# Roofs under the spots (game space): (left, right, roof y, wall colour).
# People stand with their feet on the roof (spot y - 60); fires burn from
# about 30 points above their roof.
BUILDINGS = [
    (-30, 62, 300, "#b7d3f0"),
    (62, 202, 263, CREAM),        # fire spot 1 (139, 293)
    (202, 300, 236, "#ffd9a0"),   # person spot 1 (237, 296)
    (306, 422, 212, "#c9e7c0"),   # fire spot 2 (360, 240)
    (438, 570, 180, "#ffc9d9"),   # person spot 2 (502, 240)
    (640, 900, 232, "#d9d0f5"),   # person spots 3 and 4 (715, 292), (824, 292)
    (906, 1054, 253, CREAM),      # fire spot 3 (944, 283)
]


def town():
    W, H = 1024, 768

    def Y(y):
        return up(H, y)

    out = f'<rect x="0" y="0" width="{W}" height="{H}" fill="{SKY}"/>'
    out += sun(90, 80, 40)
    for cx, cy, s in ((300, 120, 0.8), (760, 90, 1.0), (1000, 200, 0.6), (520, 250, 0.5), (140, 300, 0.55)):
        out += cloud(cx, cy, s)
    # far hills and a pale skyline
    out += path(f"M-20,{Y(300)} Q180,{Y(420)} 380,{Y(320)} Q560,{Y(400)} 760,{Y(310)} Q900,{Y(380)} 1044,{Y(320)} "
                f"L1044,{Y(120)} L-20,{Y(120)} Z", "#8fe08d")
    for x, h in ((250, 330), (350, 360), (600, 345), (960, 350), (30, 340)):
        out += rrect(x, Y(h), 50, h - 200, 6, "#cfe6f5", outline=False)
    # the street
    out += f'<rect x="0" y="{Y(120)}" width="{W}" height="120" fill="{GREEN}"/>'
    out += f'<rect x="0" y="{Y(70)}" width="{W}" height="56" fill="{ASPHALT}"/>'
    for x in range(-30, W + 60, 110):
        out += rrect(x, Y(46), 56, 8, 4, WHITE, outline=False)
    # buildings with flat roofs and a low parapet
    for i, (x0, x1, roof, wall) in enumerate(BUILDINGS):
        out += rrect(x0, Y(roof), x1 - x0, roof - 96, 6, wall)
        out += rrect(x0 - 6, Y(roof + 8), x1 - x0 + 12, 16, 5, GREY)        # parapet
        # windows in rows, kept below the roof edge
        cols = max(1, int((x1 - x0 - 20) // 46))
        gap = (x1 - x0 - cols * 30) / (cols + 1)
        for r, wy in enumerate(range(roof - 30, 130, -56)):
            for c in range(cols):
                wx = x0 + gap + c * (30 + gap)
                out += rrect(wx, Y(wy), 30, 34, 6, SKY_LIGHT if (r + c + i) % 3 else YELLOW)
        if x1 - x0 > 100:
            door_x = (x0 + x1) / 2 - 18
            out += rrect(door_x, Y(150), 36, 54, 10, WOOD)
    out += tree(600, Y(100), 0.8) + tree(278 + 330, Y(100), 0.6, round_top=False) + tree(430, Y(100), 0.55)
    return svg(W, H, out)


# --- the planes -------------------------------------------------------------------

def door(cx, cy, w, h, open_):
    """A side door centred on (cx, cy): shut (cream with a round window) or open."""
    if open_:
        return (rrect(cx - w / 2, cy - h / 2, w, h, 8, INTERIOR)
                + rrect(cx - w / 2 - w * 0.55, cy - h / 2, w * 0.5, h, 6, CREAM))
    return rrect(cx - w / 2, cy - h / 2, w, h, 8, CREAM) + circle(cx, cy - h * 0.12, w * 0.22, SKY_LIGHT)


def jet(open_):
    """Plane 0, 330 x 124: door where the ladder hangs, (86, 56); the body covers
    the bump box (56, 0, 246, 75)."""
    W, H = 330, 124
    body = jet_plane(W, 150)
    body += door(86, 78, 30, 30, open_)          # game y 56 is y 72 of the drawing
    return svg(W, H, body, view_box=f"0 4 {W} {H}")


def prop_plane(open_):
    """Plane 1, 250 x 134: door at the ladder (74, 59); body covers (26, 0, 197, 74)."""
    W, H = 250, 134
    body = propeller_plane(W, 150)
    body += door(74, 85, 28, 34, open_)          # game y 59 is y 77 of the drawing
    return svg(W, H, body, view_box=f"0 2 {W} {H}")


def ladder_top(colour):
    """Winch the rope ladder hangs from, 56 x 30 (hangs from its top middle)."""
    out = rrect(3, 3, 50, 24, 8, GREY_DARK)
    out += rrect(10, 9, 36, 12, 6, colour)
    out += line(14, 15, 42, 15, 3)
    return svg(56, 30, out)


def ladder_segment(rope):
    """One piece of rope ladder, 40 x 44: two ropes and two rungs; seven hang one
    under the other, each 44 below the one above."""
    out = line(7, 0, 7, 44, 7) + line(33, 0, 33, 44, 7)
    out += line(7, 0, 7, 44, 3, rope) + line(33, 0, 33, 44, 3, rope)
    for y in (11, 33):
        out += rrect(2, y - 5, 36, 10, 4, WOOD)
    return svg(40, 44, out)


def water_bag(colour, frame):
    """Water bucket hung under the plane, 90 x 70 (centred): frame 1 full and
    level, frame 2 tipped with water pouring out of its bottom middle."""
    W, H = 90, 70
    out = line(20, 4, 45, 26, 3) + line(70, 4, 45, 26, 3)
    if frame == 1:
        out += path("M14,26 L76,26 L66,64 Q45,70 24,64 Z", colour)
        out += ellipse(45, 27, 31, 6, SKY_LIGHT)
        out += smile(45, 44, 20, 3)
    else:
        # tipped over: the open top turns down and the water pours out below
        out += (f'<g transform="rotate(150 45 36)">'
                + path("M14,26 L76,26 L66,56 Q45,62 24,56 Z", colour) + '</g>')
        out += path("M32,50 Q45,46 58,50 L64,70 L26,70 Z", SKY, outline=False, extra='opacity="0.9"')
        out += path("M40,54 Q42,62 38,70 M50,54 Q52,62 50,70", "none",
                    extra=f'stroke="{WHITE}" stroke-width="3" stroke-linecap="round"')
        for x, y in ((22, 62), (68, 60), (16, 50)):
            out += circle(x, y, 4, SKY)
    return svg(W, H, out)


def rudder():
    """The rudder wheel, 180 x 180, turning about its centre: a wooden ship's
    wheel with eight handles and a yellow hub."""
    W = H = 180
    cx = cy = 90
    out = ""
    for i in range(8):
        a = math.radians(i * 45)
        x0, y0 = cx + 60 * math.cos(a), cy + 60 * math.sin(a)
        x1, y1 = cx + 84 * math.cos(a), cy + 84 * math.sin(a)
        out += line(x0, y0, x1, y1, 16) + line(x0, y0, x1, y1, 9, WOOD)
        out += circle(x1, y1, 7, RED if i == 0 else WOOD)       # a red handle shows the turn
    out += circle(cx, cy, 62, "none", outline=False, extra=f'stroke="{OUTLINE}" stroke-width="20"')
    out += circle(cx, cy, 62, "none", outline=False, extra=f'stroke="{WOOD}" stroke-width="12"')
    for i in range(4):
        a = math.radians(i * 45)
        dx, dy = 58 * math.cos(a), 58 * math.sin(a)
        out += line(cx - dx, cy - dy, cx + dx, cy + dy, 12) + line(cx - dx, cy - dy, cx + dx, cy + dy, 6, WOOD_DARK)
    out += circle(cx, cy, 22, YELLOW) + circle(cx, cy, 8, ORANGE)
    return svg(W, H, out)


def main(out):
    write(out, P + "bg.png", town())
    write(out, P + "zdj_1.png", jet(False))
    write(out, P + "zdj_2.png", jet(True))
    write(out, P + "plane_1.png", prop_plane(False))
    write(out, P + "plane_2.png", prop_plane(True))
    write(out, P + "zdj_up.png", ladder_top(YELLOW))
    write(out, P + "ladder_up.png", ladder_top(ORANGE))
    write(out, P + "zdj_down.png", ladder_segment(YELLOW))
    write(out, P + "ladder_down.png", ladder_segment(ORANGE))
    for i in (1, 2):
        write(out, P + f"zdj_waterbag_{i}.png", water_bag(SKY_DARK, i))
        write(out, P + f"waterbag_{i}.png", water_bag(ORANGE, i))
    write(out, P + "rudder.png", rudder())


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: gen_plane_rescue.py OUTDIR")
    main(sys.argv[1])
