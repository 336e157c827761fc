#!/usr/bin/env python3
"""Pictures of the room fire: the room, the red and purple fires (two flicker
frames each), the fire hose, the powder extinguisher and their hint bubbles.

    python3 gen_put_down_fire.py OUTDIR

Coordinates in the comments are the game's (origin bottom-left, y up).
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))

from rescue_kit import (OUTLINE, RED, RED_DARK, SKY, SKY_LIGHT, SKY_DARK, YELLOW, ORANGE,  # noqa: E402
                        GREEN, GREEN_DARK, WHITE, CREAM, GREY, GREY_DARK, BROWN, PURPLE,
                        PURPLE_LIGHT, PINK, NAVY, WOOD, WOOD_DARK, ROOM_WALL, svg, stroke, rrect,
                        circle, up, write, path, ellipse, poly, line, eyes, smile, cheek, cloud,
                        sun, flame_pair, happy_face)

P = "Content/PutDownFire/"


def room():
    """The living room, 1024 x 768: fires burn on the wall (x 200..800, y 300..700),
    the tools stand on the floor at x 200 and x 850."""
    W, H = 1024, 768

    def Y(y):
        return up(H, y)

    out = f'<rect x="0" y="0" width="{W}" height="{H}" fill="{ROOM_WALL}"/>'
    for x in range(0, W, 64):
        out += f'<rect x="{x}" y="0" width="28" height="{Y(185)}" fill="#fff0c4"/>'
    out += rrect(-10, Y(768) - 10, W + 20, 40, 0, "#f6d98f")                 # ceiling edge
    # floor
    out += f'<rect x="0" y="{Y(180)}" width="{W}" height="180" fill="{WOOD}"/>'
    for yy in (130, 70):
        out += line(0, Y(yy), W, Y(yy), 3, WOOD_DARK)
    for k, x in enumerate(range(-60, W + 60, 140)):
        yy = (180, 130, 70)[k % 3]
        out += line(x, Y(yy), x, Y(yy - 50 if yy > 70 else 0), 3, WOOD_DARK)
    out += rrect(-10, Y(196), W + 20, 22, 4, WHITE)                           # skirting
    # a window with sky at the upper middle, curtains at its sides
    out += rrect(392, Y(700), 240, 200, 14, WHITE) + rrect(406, Y(686), 212, 172, 8, SKY)
    out += cloud(480, Y(620), 0.45) + sun(580, Y(650), 18)
    out += line(512, Y(686), 512, Y(514), 6) + line(406, Y(600), 618, Y(600), 6)
    for cx in (372, 652):
        out += path(f"M{cx - 26},{Y(716)} L{cx + 26},{Y(716)} Q{cx + 10},{Y(600)} {cx + 30},{Y(480)} "
                    f"L{cx - 30},{Y(480)} Q{cx - 10},{Y(600)} {cx - 26},{Y(716)} Z", PINK)
    out += rrect(330, Y(724), 364, 12, 6, BROWN)
    # sofa on the left, lamp and shelf on the right, both near the edges
    out += rrect(-40, Y(300), 300, 150, 36, SKY_DARK)
    out += rrect(-40, Y(230), 320, 80, 26, SKY) + rrect(230, Y(260), 60, 110, 26, SKY_DARK)
    out += circle(60, Y(240), 22, YELLOW) + circle(160, Y(240), 22, PINK)
    out += rrect(10, Y(150), 14, 30, 4, BROWN) + rrect(240, Y(150), 14, 30, 4, BROWN)
    out += rrect(930, Y(520), 14, 340, 6, GREY_DARK) + rrect(900, Y(182), 74, 12, 6, GREY_DARK)
    out += path(f"M890,{Y(600)} L984,{Y(600)} L964,{Y(520)} L910,{Y(520)} Z", YELLOW)
    out += rrect(790, Y(420), 40, 230, 6, WOOD_DARK) + rrect(720, Y(420), 110, 14, 4, WOOD_DARK)
    for k, (bx, c) in enumerate([(728, RED), (746, GREEN), (762, SKY_DARK), (780, YELLOW)]):
        out += rrect(bx, Y(400 + (k % 2) * 10), 16, 60 - (k % 2) * 10, 3, c)
    # framed pictures on the wall: a smiling sun and a little house
    out += rrect(90, Y(620), 140, 110, 8, WOOD) + rrect(102, Y(608), 116, 86, 4, SKY_LIGHT)
    out += sun(160, Y(565), 20)
    out += rrect(800, Y(680), 120, 100, 8, WOOD) + rrect(812, Y(668), 96, 76, 4, "#dff5d0")
    out += rrect(840, Y(630), 40, 30, 3, CREAM) + poly([(832, Y(630)), (860, Y(650)), (888, Y(630))], RED)
    # a friendly round clock above the sofa
    out += circle(160, Y(420), 36, WHITE) + line(160, Y(420), 160, Y(440), 5) + line(160, Y(420), 176, Y(420), 5)
    # a rug in the middle of the floor
    out += ellipse(512, Y(90), 220, 40, RED)
    out += ellipse(512, Y(90), 180, 28, "none", outline=False,
                   extra=f'stroke="{YELLOW}" stroke-width="6" stroke-dasharray="18 12"')
    return svg(W, H, out)


def fire(colour, frame):
    """A fire, 260 x 300: fills the picture, standing on its bottom edge.
    The game scales it from 0.1 (just lit) to 1.0 (out of control)."""
    W, H = 260, 300
    return svg(W, H, flame_pair(W / 2, H - 4, W * 0.92, H * 0.98, frame, colour))


def extinguisher():
    """Powder extinguisher, 150 x 220, standing on its bottom middle (anchor 0.5, 0);
    its hose ends in a nozzle pointing left whose mouth is at (0, 76)."""
    W, H = 150, 220

    def Y(y):
        return up(H, y)

    out = ellipse(92, Y(4), 46, 6, OUTLINE, outline=False, extra='opacity="0.25"')
    # hose from the head round the back to the nozzle
    d = f"M100,{Y(196)} C150,{Y(196)} 150,{Y(110)} 110,{Y(92)} S40,{Y(76)} 26,{Y(76)}"
    out += path(d, "none", extra=f'{stroke(14)}')
    out += path(d, "none", extra=f'stroke="{GREY_DARK}" stroke-width="8" stroke-linecap="round"')
    out += poly([(0, Y(64)), (28, Y(70)), (28, Y(82)), (0, Y(88))], GREY)     # nozzle
    out += rrect(52, Y(180), 80, 176, 30, RED)                               # cylinder
    out += rrect(52, Y(116), 80, 44, 4, WHITE, outline=False)
    out += rrect(64, Y(110), 56, 32, 6, PURPLE_LIGHT, outline=False)           # label: a purple flame
    out += path(f"M92,{Y(82)} Q76,{Y(90)} 84,{Y(106)} Q88,{Y(96)} 92,{Y(100)} Q96,{Y(92)} 100,{Y(106)} "
                f"Q108,{Y(90)} 92,{Y(82)} Z", PURPLE)
    out += eyes(92, Y(150), 56, 30) + smile(92, Y(128), 20, 3)
    out += rrect(78, Y(200), 28, 24, 6, GREY_DARK)                            # head
    out += path(f"M86,{Y(206)} L130,{Y(216)} L130,{Y(208)} L100,{Y(198)} Z", GREY)  # lever
    return svg(W, H, out)


def fire_hose():
    """Fire hose held upright, 130 x 780, standing on its bottom middle; the brass
    nozzle's mouth is at (47, 753), pointing up and a little to the right,
    towards the spray target at (100, 840)."""
    W, H = 130, 780

    def Y(y):
        return up(H, y)

    tip = (47, 753)
    ang = math.radians(80)                       # aims up and to the right, at the spray target
    ux, uy = math.cos(ang), math.sin(ang)
    nx, ny = -uy, ux
    base = (tip[0] - ux * 52, tip[1] - uy * 52)
    # the hose comes up from below the screen and bends into the nozzle
    d = f"M65,{Y(-10)} C65,{Y(300)} {base[0]},{Y(480)} {base[0]},{Y(base[1])}"
    out = path(d, "none", extra=f'{stroke(40)}')
    out += path(d, "none", extra=f'stroke="{RED}" stroke-width="32" stroke-linecap="round"')
    out += path(d, "none", extra=f'stroke="{WHITE}" stroke-width="6" opacity="0.45" stroke-dasharray="26 40"')
    # grip band, nozzle cone and the mouth
    out += rrect(base[0] - 22, Y(base[1] + 4), 44, 22, 6, YELLOW)

    def pt(a, b):
        return (base[0] + ux * a + nx * b, Y(base[1] + uy * a + ny * b))
    out += poly([pt(0, 17), pt(52, 8), pt(52, -8), pt(0, -17)], ORANGE)
    out += poly([pt(36, 11), pt(52, 8), pt(52, -8), pt(36, -11)], YELLOW)
    return svg(W, H, out)


def bubble(W, H, tail_to, body):
    """A speech bubble filling W x H with its tail ending at `tail_to` (SVG point)."""
    tx, ty = tail_to
    cx, cy = W / 2, (H - 24) / 2
    out = poly([(cx - 16, cy + 30), (cx + 16, cy + 30), (tx, ty)], WHITE)
    out += rrect(6, 6, W - 12, H - 36, 30, WHITE)
    out += poly([(cx - 14, cy + 26), (cx + 14, cy + 26), (tx + (cx - tx) * 0.25, ty + (cy - ty) * 0.25)],
                WHITE, outline=False)
    return out + body


def hint_bubble(tool):
    """Hint bubble, 170 x 140: the fire this tool puts out, with the spray on it.
    Extinguisher (1): purple fire, tail down-right towards the tool; hose (2): red
    fire, tail down-left."""
    W, H = 170, 140
    colour = "purple" if tool == 1 else "red"
    tail = (W - 20, H - 4) if tool == 1 else (20, H - 4)
    spray = SKY if tool == 2 else WHITE          # water from the hose, powder from the extinguisher
    body = flame_pair(W / 2, 94, 80, 70, 0, colour)
    for k in range(5):
        body += circle(W / 2 - 40 + k * 20, 22 + (k % 2) * 10, 7, spray)
    # a tick in a green disc: this one works on that fire
    body += circle(W - 34, 34, 18, GREEN) + path(f"M{W - 43},{34} L{W - 36},{42} L{W - 24},{26}", "none",
                                                 extra=f'stroke="{WHITE}" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"')
    return svg(W, H, bubble(W, H, tail, body))


def main(out):
    write(out, P + "room_bg.png", room())
    for i in (1, 2):
        write(out, P + f"hong_{i}.png", fire("red", i - 1))
        write(out, P + f"zi_{i}.png", fire("purple", i - 1))
    write(out, P + "extinguisher.png", extinguisher())
    write(out, P + "pipe.png", fire_hose())
    write(out, P + "tooltip_1.png", hint_bubble(1))
    write(out, P + "tooltip_2.png", hint_bubble(2))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: gen_put_down_fire.py OUTDIR")
    main(sys.argv[1])
