#!/usr/bin/env python3
"""Pictures of the car rescue: the burning house, the two rescue trucks and
their gear, the cushion pump and the hydrant.

    python3 gen_car_rescue.py OUTDIR

Coordinates in the comments are the game's (origin bottom-left, y up); the
`up(H, y)` calls turn them into SVG y.
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))

from rescue_kit import (OUTLINE, RED, RED_DARK, SKY, SKY_LIGHT, SKY_DARK, YELLOW, ORANGE,  # noqa: E402
                        GREEN, GREEN_DARK, WHITE, CREAM, GREY, GREY_DARK, ASPHALT, BROWN,
                        BRICK, BRICK_DARK, WOOD, WOOD_DARK, INTERIOR, PINK, svg, stroke, rrect,
                        circle, up, write, path, ellipse, poly, line, eyes, smile, cheek, wheel,
                        beacon, windscreen_face, cloud, tree, sun, hole_mask, inner_shadow,
                        ladder_rails, round_button, cushion, happy_face)

P = "Content/CarRescue/"

# Where the game puts people into the house picture (centres, game space).
WINDOW_SLOTS = [(360, 501), (598, 478), (772, 478)]
JUMPER_PLACES = [(270, 320), (449, 320)]
PERSON = (90, 120)                      # size of a rescue person picture


def window_hole(cx, cy):
    """Opening (game-space left, bottom, w, h) around a window slot: the person's
    head and waving hand are clear, the flower box hides the legs."""
    return cx - 62, cy - 60, 124, 140


def jumper_hole(cx, cy):
    return cx - 65, cy - 70, 130, 155


# --- the house ------------------------------------------------------------------

def house_bg():
    W, H = 1024, 768

    def Y(y):
        return up(H, y)

    holes = []
    for cx, cy in WINDOW_SLOTS:
        x, y, w, h = window_hole(cx, cy)
        holes.append((x, Y(y + h), w, h, 16))
    for cx, cy in JUMPER_PLACES:
        x, y, w, h = jumper_hole(cx, cy)
        holes.append((x, Y(y + h), w, h, 40))

    scene = ""
    # sky, sun, clouds
    scene += f'<rect x="0" y="0" width="{W}" height="{H}" fill="{SKY}"/>'
    scene += sun(930, 90, 44) + cloud(120, 110, 0.9) + cloud(560, 60, 0.7) + cloud(1010, 250, 0.6)
    # neighbours at both edges: trees and hedges, more of the same past the edge
    scene += rrect(-20, Y(260), 200, 80, 30, GREEN_DARK) + rrect(890, Y(250), 160, 70, 30, GREEN_DARK)
    scene += tree(70, Y(190), 1.3) + tree(975, Y(190), 1.2) + tree(140, Y(190), 0.8, round_top=False)
    # road, kerb, pavement
    scene += f'<rect x="0" y="{Y(192)}" width="{W}" height="60" fill="#d8d2c8"/>'
    for x in range(0, W, 64):
        scene += line(x, Y(192), x - 16, Y(132), 2, "#b9b2a6")
    scene += f'<rect x="0" y="{Y(132)}" width="{W}" height="16" fill="{GREY}" {stroke(3)}/>'
    scene += f'<rect x="0" y="{Y(118)}" width="{W}" height="120" fill="{ASPHALT}"/>'
    for x in range(-40, W + 40, 120):
        scene += rrect(x, Y(64), 64, 10, 5, WHITE, outline=False)

    # the house: two floors and a tiled roof, x 170..900
    hx0, hx1 = 170, 900
    scene += f'<polygon points="150,{Y(600)} 920,{Y(600)} 790,{Y(735)} 280,{Y(735)}" fill="{RED_DARK}" {stroke()}/>'
    for i, yy in enumerate(range(615, 735, 22)):
        t = (yy - 600) / 135
        xa, xb = 150 + 130 * t, 920 - 130 * t
        scene += line(xa + 6, Y(yy), xb - 6, Y(yy), 3, "#8f1a15")
    scene += rrect(360, Y(770), 48, 90, 4, BRICK) + rrect(352, Y(770), 64, 16, 4, GREY_DARK)
    scene += rrect(hx0, Y(600), hx1 - hx0, 410, 6, CREAM)                  # walls
    scene += rrect(hx0 - 8, Y(612), hx1 - hx0 + 16, 16, 6, WHITE)           # eaves
    scene += rrect(hx0 - 6, Y(414), hx1 - hx0 + 12, 14, 5, "#f3d9a4")       # floor band
    scene += rrect(hx0 - 6, Y(200), hx1 - hx0 + 12, 14, 4, GREY)            # plinth
    # a few bricks peeping out of the plaster
    for bx, by in [(200, 560), (480, 580), (860, 520), (560, 250), (740, 390), (200, 230), (860, 230)]:
        scene += rrect(bx, Y(by), 34, 14, 3, BRICK, outline=False) + rrect(bx + 18, Y(by - 16), 34, 14, 3, BRICK, outline=False)
    # front door with a round window (kept shut)
    scene += rrect(622, Y(342), 86, 150, 40, WOOD) + circle(665, Y(300), 18, SKY_LIGHT)
    scene += circle(690, Y(260), 6, YELLOW) + rrect(612, Y(200), 106, 12, 4, GREY_DARK)
    # a ground-floor window that stays glazed
    scene += rrect(760, Y(372), 110, 120, 12, WHITE) + rrect(770, Y(362), 90, 100, 8, SKY_LIGHT)
    scene += line(815, Y(362), 815, Y(262), 5) + line(770, Y(312), 860, Y(312), 5)
    scene += path(f"M780,{Y(350)} L800,{Y(330)}", "none", extra=f'stroke="{WHITE}" stroke-width="6" stroke-linecap="round"')
    # shutters beside the upper windows
    for cx, cy in WINDOW_SLOTS:
        x, y, w, h = window_hole(cx, cy)
        for sx in (x - 34, x + w + 6):
            scene += rrect(sx, Y(y + h - 4), 28, h - 8, 6, SKY_DARK)
            for k in range(4):
                scene += line(sx + 5, Y(y + h - 24 - k * 28), sx + 23, Y(y + h - 24 - k * 28), 3)
    # frames round every opening
    for x, y, w, h, r in holes:
        scene += rrect(x - 10, y - 10, w + 20, h + 20, r + 8, WHITE)

    mask = hole_mask("openings", W, H, holes)
    body = f"<defs>{mask}</defs><g mask=\"url(#openings)\">{scene}</g>"

    # inside edges of the openings, then what stands in front of them
    for i, (x, y, w, h, r) in enumerate(holes):
        body += inner_shadow(x, y, w, h, r, f"rim{i}")
        body += rrect(x, y, w, h, r, "none")
    for cx, cy in WINDOW_SLOTS:
        x, y, w, h = window_hole(cx, cy)
        # flower box on the sill: hides the person's legs
        body += rrect(x - 14, Y(y + 26), w + 28, 30, 8, BROWN)
        for k in range(5):
            fx = x + 10 + k * (w - 20) / 4
            body += circle(fx, Y(y + 32), 9, [PINK, YELLOW, RED, PINK, YELLOW][k])
            body += circle(fx, Y(y + 32), 3, ORANGE, outline=False)
    for cx, cy in JUMPER_PLACES:
        x, y, w, h = jumper_hole(cx, cy)
        # a little balcony: slab and railing with gaps
        body += rrect(x - 16, Y(y + 4), w + 32, 18, 6, GREY)
        body += rrect(x - 12, Y(y + 44), w + 24, 10, 5, WHITE)
        for k in range(7):
            px = x - 4 + k * (w + 8) / 6
            body += rrect(px - 4, Y(y + 40), 8, 38, 3, WHITE)
    return svg(W, H, body)


# --- the rescue trucks ----------------------------------------------------------

def truck0():
    """Ladder truck body, 380 x 200. Wheels (car_2.png, r 30) go at
    (79, 32), (144, 32), (306, 32); ladder base turns about (32, 180);
    cushion button at (98, 111), hose button at (217, 114)."""
    W, H = 380, 200

    def Y(y):
        return up(H, y)

    out = ""
    for wx in (79, 144, 306):
        out += circle(wx, Y(32), 37, OUTLINE, outline=False)
    # rear body with the gear lockers
    out += rrect(8, Y(166), 266, 134, 14, RED)
    out += rrect(14, Y(64), 252, 10, 4, WHITE, outline=False)
    for cx, cy in ((98, 111), (217, 114)):
        out += circle(cx, Y(cy), 45, RED_DARK)
    out += rrect(150, Y(160), 14, 120, 4, RED_DARK, outline=False)
    # turntable pedestal under the ladder's hinge
    out += rrect(12, Y(182), 44, 20, 6, GREY_DARK) + circle(32, Y(180), 15, GREY)
    # cab with a smiling face
    top, under = 192, 32
    d = (f"M268,{Y(under)} L268,{Y(top - 16)} Q268,{Y(top)} 284,{Y(top)} L340,{Y(top)} "
         f"Q364,{Y(top)} 370,{Y(top - 40)} L378,{Y(under + 26)} Q378,{Y(under)} 360,{Y(under)} Z")
    out += path(d, RED)
    out += windscreen_face(300, Y(top - 14), 66, 62)
    out += smile(340, Y(80), 34) + cheek(300, Y(84), 8)
    out += rrect(364, Y(58), 16, 14, 5, YELLOW)
    out += rrect(2, Y(44), 378, 14, 6, GREY_DARK)
    out += beacon(300, Y(top - 2), True, SKY)
    return svg(W, H, out)


def truck1():
    """Big tank truck body, 460 x 260. Wheels (truck2_03.png, r 42) at
    (91, 76), (304, 71); ladder base turns about (45, 198); cushion button at
    (140, 248) on a roof box, hose button at (180, 139)."""
    W, H = 460, 260

    def Y(y):
        return up(H, y)

    out = ""
    for wx, wy in ((91, 76), (304, 71)):
        out += circle(wx, Y(wy), 49, OUTLINE, outline=False)
    out += rrect(16, Y(92), 432, 34, 12, GREY_DARK)                    # chassis
    # tank body
    out += rrect(18, Y(194), 300, 116, 44, RED)
    out += rrect(48, Y(182), 240, 12, 6, WHITE, outline=False, extra='opacity="0.5"')
    out += circle(180, Y(139), 46, RED_DARK)                              # hose locker
    out += rrect(30, Y(110), 280, 10, 5, WHITE, outline=False)
    # roof box carrying the cushion button, pedestal under the ladder hinge
    out += rrect(96, Y(212), 88, 22, 8, YELLOW)
    out += rrect(26, Y(202), 42, 16, 6, GREY_DARK) + circle(45, Y(198), 15, GREY)
    # cab
    top, under = 240, 84
    d = (f"M312,{Y(under)} L312,{Y(top - 18)} Q312,{Y(top)} 330,{Y(top)} L420,{Y(top)} "
         f"Q446,{Y(top)} 448,{Y(top - 34)} L454,{Y(under + 26)} Q454,{Y(under)} 434,{Y(under)} Z")
    out += path(d, RED)
    out += windscreen_face(344, Y(top - 16), 92, 76)
    out += smile(396, Y(124), 44) + cheek(350, Y(128), 10) + cheek(440, Y(128), 8)
    out += rrect(438, Y(110), 16, 14, 5, YELLOW)
    out += beacon(350, Y(top - 2), True, SKY) + beacon(420, Y(top - 2), True, YELLOW)
    return svg(W, H, out)


def truck1_wheel():
    return svg(88, 88, wheel(44, 44, 42))


def ladder_base():
    """The ladder's bed, 210 x 56, hinged at (11.8, 13.1) = anchor (0.056, 0.234)."""
    W, H = 210, 56
    px, py = 0.056 * W, up(H, 0.234 * H)
    out = rrect(2, 6, 206, 44, 12, GREY_DARK)
    out += rrect(8, 12, 194, 32, 8, RED_DARK, outline=False)
    out += rrect(188, 4, 20, 48, 6, YELLOW)                                # the bed's tip
    out += circle(px, py, 11, GREY) + circle(px, py, 4, OUTLINE, outline=False)
    return svg(W, H, out)


def ladder_fly():
    """The ladder that slides out of the bed, 185 x 44."""
    W, H = 185, 44
    return svg(W, H, ladder_rails(5, 22, 180, 22, 32, 8, rail=WHITE, rung=GREY))


def button_cushion():
    """Round button showing the cushion and an arrow of air into it."""
    out = round_button(84, 84, YELLOW, WHITE)
    out += cushion(42, 62, 50, 22, 2, face=False)
    out += poly([(42, 14), (54, 28), (47, 28), (47, 38), (37, 38), (37, 28), (30, 28)], SKY)
    return svg(84, 84, out)


def button_hose(ring):
    """Round button showing a rolled-up hose with its nozzle."""
    out = round_button(84, 84, ring, WHITE)
    out += circle(42, 44, 22, RED) + circle(42, 44, 14, "none") + circle(42, 44, 6, GREY_DARK)
    out += path("M60,52 Q70,62 66,70", "none", extra=f'{stroke(6)}')
    out += path("M60,52 Q70,62 66,70", "none", extra=f'stroke="{RED}" stroke-width="3" stroke-linecap="round"')
    out += rrect(60, 66, 12, 10, 3, YELLOW)
    return svg(84, 84, out)


def scene_cushion():
    return svg(230, 110, cushion(115, 106, 222, 96, 2))


# --- the sub-game backdrop, pump and hydrant -----------------------------------------

def subgame_bg():
    """Close-up at the foot of the house: pavement below y 430, brick wall above."""
    W, H = 1024, 768

    def Y(y):
        return up(H, y)

    out = f'<rect x="0" y="0" width="{W}" height="{Y(430)}" fill="{BRICK}"/>'
    for row, yy in enumerate(range(768, 430, -34)):
        off = 0 if row % 2 == 0 else 40
        for x in range(-80 + off, W + 80, 80):
            out += rrect(x + 3, Y(yy) + 3, 74, 28, 5, BRICK_DARK if (x // 80 + row) % 5 == 0 else "#e08656",
                         outline=False)
    out += rrect(-10, Y(452), W + 20, 26, 4, GREY)                            # wall foot
    out += f'<rect x="0" y="{Y(430)}" width="{W}" height="430" fill="#e3ddd2"/>'
    for yy in (300, 180, 70):
        out += line(0, Y(yy), W, Y(yy), 3, "#c4bcae")
    for x in range(-400, W + 400, 150):
        out += line(512 + (x - 512) * 0.55, Y(430), x, Y(0), 3, "#c4bcae")
    # a glazed window of the house up on the wall, a drain pipe and a tuft of grass
    out += rrect(616, Y(730), 190, 190, 14, WHITE) + rrect(630, Y(716), 162, 162, 8, SKY_LIGHT)
    out += line(711, Y(716), 711, Y(554), 6) + line(630, Y(635), 792, Y(635), 6)
    out += rrect(900, Y(780), 26, 350, 8, GREY)
    for x in (40, 980, 600):
        out += path(f"M{x - 20},{Y(430)} L{x - 12},{Y(466)} L{x - 2},{Y(432)} L{x + 8},{Y(470)} L{x + 16},{Y(430)} Z",
                    GREEN)
    return svg(W, H, out)


def pump_body():
    """Hand pump, 400 x 330: cylinder about x 85 (the handle's rod goes in at
    the top, y 300), hose along the ground to the cushion's valve at the right."""
    W, H = 400, 330

    def Y(y):
        return up(H, y)

    out = path(f"M122,{Y(34)} C190,{Y(40)} 220,{Y(6)} 290,{Y(14)} S360,{Y(34)} 392,{Y(30)}", "none",
               extra=f'{stroke(16)}')
    out += path(f"M122,{Y(34)} C190,{Y(40)} 220,{Y(6)} 290,{Y(14)} S360,{Y(34)} 392,{Y(30)}", "none",
                extra=f'stroke="{SKY_DARK}" stroke-width="9" stroke-linecap="round"')
    out += rrect(8, Y(28), 156, 26, 10, GREY_DARK)                            # foot plate
    out += rrect(45, Y(300), 80, 280, 22, RED)
    out += rrect(45, Y(110), 80, 16, 4, WHITE, outline=False)
    out += rrect(36, Y(310), 98, 22, 10, GREY)
    out += circle(85, Y(200), 30, WHITE) + happy_face(85, Y(200), 26)
    out += line(85, Y(300), 85, Y(310), 6)
    return svg(W, H, out)


def pump_handle():
    """The pump handle, 170 x 230: grip on top, rod down to the bottom."""
    W, H = 170, 230
    out = rrect(77, 20, 16, 208, 6, GREY)
    out += rrect(4, 4, 162, 32, 16, YELLOW)
    out += rrect(4, 4, 34, 32, 14, RED) + rrect(132, 4, 34, 32, 14, RED)
    return svg(W, H, out)


def pump_cushion(stage):
    """Cushion on the ground beside the pump, 340 x 263; lies on the bottom edge
    (the pump's foot) and grows upward, its valve at the lower left."""
    W, H = 340, 263
    heights = [30, 95, 165]
    widths = [320, 300, 318]
    out = rrect(4, H - 30, 22, 22, 6, GREY_DARK)                               # valve
    out += cushion(172, H - 2, widths[stage], heights[stage], stage)
    return svg(W, H, out)


def hose(stage):
    """The fire hose, 500 x 120: brass coupling at the left, at y 60; the hose
    runs out to the right edge (towards the truck). Fills up with the stage."""
    W, H = 500, 120
    thick = [18, 30, 40][stage]
    d = f"M40,60 C140,{60 - 14} 220,{60 + 22} 320,60 S460,{60 - 18} 520,56"
    out = path(d, "none", extra=f'stroke="{OUTLINE}" stroke-width="{thick + 8}" stroke-linecap="round"')
    out += path(d, "none", extra=f'stroke="{RED if stage else RED_DARK}" stroke-width="{thick}" stroke-linecap="round"')
    if stage == 0:
        out += path(d, "none", extra=f'stroke="#8f1a15" stroke-width="3"')
    else:
        out += path(d, "none", extra=f'stroke="{WHITE}" stroke-width="{thick * 0.2}" opacity="0.5" '
                                     f'stroke-dasharray="30 50"')
    if stage == 2:
        for x, y in ((150, 22), (260, 96), (380, 20)):
            out += path(f"M{x},{y - 10} Q{x + 8},{y + 2} {x},{y + 6} Q{x - 8},{y + 2} {x},{y - 10} Z", SKY)
    out += rrect(4, 38, 44, 44, 8, YELLOW) + rrect(0, 46, 10, 28, 4, ORANGE)
    out += line(18, 40, 18, 80, 3) + line(32, 40, 32, 80, 3)
    return svg(W, H, out)


def hydrant():
    """Hydrant, 350 x 540: outlet on the right whose tip is at (343, 93) where
    the hose couples; the valve wheel (quan) goes on the arm at (304, 470)."""
    W, H = 350, 540

    def Y(y):
        return up(H, y)

    out = ellipse(150, Y(6), 130, 10, OUTLINE, outline=False, extra='opacity="0.2"')
    out += rrect(210, Y(111), 112, 36, 8, RED_DARK)                       # outlet pipe
    out += rrect(300, Y(117), 44, 48, 8, YELLOW)                          # coupling
    out += rrect(190, Y(480), 116, 20, 8, GREY)                           # valve arm
    out += rrect(44, Y(244), 40, 48, 8, RED_DARK)                         # capped side outlet
    out += rrect(50, Y(32), 200, 32, 10, RED_DARK)                        # flange
    out += rrect(75, Y(385), 150, 362, 30, RED)
    out += path(f"M66,{Y(378)} Q66,{Y(470)} 150,{Y(470)} Q234,{Y(470)} 234,{Y(378)} Z", RED)
    out += rrect(134, Y(500), 32, 34, 6, GREY)
    for yy in (125, 350):
        out += rrect(66, Y(yy + 10), 168, 20, 8, YELLOW)
    out += path(f"M98,{Y(340)} L98,{Y(150)}", "none",
                extra=f'stroke="{WHITE}" stroke-width="10" stroke-linecap="round" opacity="0.5"')
    out += eyes(150, Y(270), 110, 64) + smile(150, Y(205), 50, 5) + cheek(100, Y(215), 10) + cheek(200, Y(215), 10)
    return svg(W, H, out)


def valve(frame):
    """Valve hand wheel, 100 x 100; frame 1 has its spokes a sixth of a turn on."""
    cx = cy = 50
    out = circle(cx, cy, 44, SKY_DARK)
    out += circle(cx, cy, 32, "none", outline=False, extra=f'stroke="{OUTLINE}" stroke-width="3"')
    for i in range(3):
        a = math.radians(i * 60 + (30 if frame else 0))
        dx, dy = 40 * math.cos(a), 40 * math.sin(a)
        out += line(cx - dx, cy - dy, cx + dx, cy + dy, 10) + line(cx - dx, cy - dy, cx + dx, cy + dy, 5, SKY_LIGHT)
    out += circle(cx, cy, 12, YELLOW)
    a = math.radians(-60 + (30 if frame else 0))
    out += circle(cx + 38 * math.cos(a), cy + 38 * math.sin(a), 7, WHITE)   # a knob shows the turn
    return svg(100, 100, out)


def main(out):
    write(out, P + "bg.png", house_bg())
    write(out, P + "car.png", truck0())
    write(out, P + "truck2_00.png", truck1())
    write(out, P + "truck2_03.png", truck1_wheel())
    write(out, P + "tizi_1.png", ladder_base())
    write(out, P + "tizi_2.png", ladder_fly())
    write(out, P + "qidian.png", button_cushion())
    write(out, P + "shuidai.png", button_hose(SKY))
    write(out, P + "shuidai2.png", button_hose(GREEN))
    write(out, P + "dianzi.png", scene_cushion())
    write(out, P + "bg_1.png", subgame_bg())
    write(out, P + "chongqi_1.png", pump_body())
    write(out, P + "chongqi_2.png", pump_handle())
    for i in range(3):
        write(out, P + f"dianzi_{i + 1}.png", pump_cushion(i))
        write(out, P + f"shuiguan_{i + 1}.png", hose(i))
    write(out, P + "xiaofangshuan_1.png", hydrant())
    write(out, P + "quan_1.png", valve(0))
    write(out, P + "quan_2.png", valve(1))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: gen_car_rescue.py OUTDIR")
    main(sys.argv[1])
