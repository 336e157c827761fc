"""Dress-up: the picture with the crew member to dress, and every item family."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
from menus_kit import *  # noqa: E402,F403

W, H = 1024, 768
# Where the game puts things on the picture (game space, y up):
GLASSES_AT = (525, 425)      # centre of a pair of glasses = between the eyes
HAT_AT = (520, 333)          # centre of a worn-hat picture
HEAD = (522, up(H, 433), 85)  # SVG centre and radius of the crew member's head
WORN = (300, 540)            # worn-hat picture size; the hat sits in its top part
# Head top in worn-hat picture space (SVG): the brim rests a little below it.
BRIM_Y = (HEAD[1] - HEAD[2] * 0.55) - (up(H, HAT_AT[1]) - WORN[1] / 2)
HAT_X = HEAD[0] - (HAT_AT[0] - WORN[0] / 2)


# --- the picture ---------------------------------------------------------------

def crew_member():
    cx, cy, r = HEAD
    b = rrect(cx - 120, cy + 70, 240, 330, 60, RED)                     # coat
    b += rrect(cx - 120, cy + 190, 240, 22, 6, YELLOW, outline=False)
    b += f'<line x1="{cx}" y1="{cy + 80}" x2="{cx}" y2="{cy + 400}" {stroke(5)}/>'
    for k in range(3):
        b += circle(cx + 14, cy + 120 + k * 50, 6, YELLOW)
    b += circle(cx - 150, cy + 210, 30, SKIN) + rrect(cx - 170, cy + 90, 50, 120, 24, RED)   # arms
    b += circle(cx + 160, cy + 20, 30, SKIN)                                                # waving
    b += path(f"M{cx + 110},{cy + 110} Q{cx + 170},{cy + 90} {cx + 160},{cy + 40}", "none",
              extra=f'stroke="{OUTLINE}" stroke-width="52" stroke-linecap="round"')
    b += path(f"M{cx + 110},{cy + 110} Q{cx + 170},{cy + 90} {cx + 160},{cy + 40}", "none",
              extra=f'stroke="{RED}" stroke-width="44" stroke-linecap="round"')
    b += rrect(cx - 22, cy + 60, 44, 30, 10, SKIN)                     # neck
    b += circle(cx, cy, r, SKIN)
    b += path(f"M{cx - r},{cy - 6} Q{cx - r},{cy - r - 8} {cx},{cy - r - 4} Q{cx + r},{cy - r - 8} {cx + r},{cy - 6} "
              f"Q{cx + 40},{cy - 56} {cx},{cy - 52} Q{cx - 40},{cy - 56} {cx - r},{cy - 6} Z", BROWN)   # hair
    b += circle(cx - r + 4, cy + 6, 14, SKIN) + circle(cx + r - 4, cy + 6, 14, SKIN)                 # ears
    ex, ey = GLASSES_AT[0], up(H, GLASSES_AT[1])
    b += circle(ex - 32, ey, 8, OUTLINE, outline=False) + circle(ex + 32, ey, 8, OUTLINE, outline=False)
    b += circle(ex - 29, ey - 3, 2.5, WHITE, outline=False) + circle(ex + 35, ey - 3, 2.5, WHITE, outline=False)
    b += cheek(ex - 50, ey + 28, 11) + cheek(ex + 50, ey + 28, 11)
    b += smile(cx, cy + 38, 56, 5)
    return b


def background():
    b = f'<rect width="{W}" height="{H}" fill="{SKY}"/>'
    b += sun(920, 90, 42) + cloud(200, 90, 0.8) + cloud(640, 60, 0.6)
    # the fire station behind, wider than the screen
    b += f'<rect x="-20" y="150" width="{W + 40}" height="420" fill="{RED}" {stroke()}/>'
    b += f'<rect x="-20" y="136" width="{W + 40}" height="30" fill="{RED_DARK}" {stroke()}/>'
    for x in range(40, W, 240):
        b += rrect(x, 250, 170, 320, 14, GREY_DARK)
        for k in range(6):
            b += f'<line x1="{x + 6}" y1="{270 + k * 48}" x2="{x + 164}" y2="{270 + k * 48}" {stroke(3, GREY)}/>'
    b += circle(512, 200, 30, YELLOW) + star(512, 200, 20, RED, outline=False)
    b += f'<rect y="560" width="{W}" height="{H - 560}" fill="#aab3bd" {stroke()}/>'
    for x in range(0, W, 128):
        b += rrect(x + 20, 660, 70, 12, 6, YELLOW, outline=False)
    b += crew_member()
    return svg(W, H, b)


# --- hats -----------------------------------------------------------------------
# Each hat is drawn about 220 wide, brim centre at (0, 0), crown upwards.

def hat_shape(i):
    if i == 0:    # red fire helmet
        return (ellipse(0, 0, 118, 20, RED_DARK) + path("M-86,0 Q-86,-110 0,-112 Q86,-110 86,0 Z", RED)
                + circle(0, -50, 24, YELLOW) + star(0, -50, 15, RED))
    if i == 1:    # yellow fire helmet
        return (ellipse(0, 0, 118, 20, ORANGE) + path("M-86,0 Q-86,-110 0,-112 Q86,-110 86,0 Z", YELLOW)
                + rrect(-8, -108, 16, 104, 6, ORANGE) + circle(0, -50, 20, RED))
    if i == 2:    # white chief helmet
        return (ellipse(0, 0, 118, 20, GREY) + path("M-86,0 Q-86,-110 0,-112 Q86,-110 86,0 Z", WHITE)
                + circle(0, -52, 24, NAVY) + star(0, -52, 15, YELLOW))
    if i == 3:    # blue cap
        return (path("M-84,0 Q-84,-96 0,-98 Q84,-96 84,0 Z", SKY_DARK) + ellipse(58, -6, 56, 14, NAVY)
                + circle(0, -98, 10, NAVY) + circle(-10, -50, 18, WHITE))
    if i == 4:    # party hat
        return (poly([(-70, 0), (0, -150), (70, 0)], PINK) + line(-40, -60, 40, -40, 8, YELLOW)
                + line(-56, -26, 56, -10, 8, SKY) + circle(0, -152, 16, YELLOW))
    if i == 5:    # crown
        return (poly([(-80, 0), (-90, -90), (-45, -50), (0, -110), (45, -50), (90, -90), (80, 0)], YELLOW)
                + circle(0, -30, 12, RED) + circle(-48, -24, 9, SKY) + circle(48, -24, 9, GREEN))
    if i == 6:    # cowboy hat
        return (path("M-120,-10 Q-110,10 0,10 Q110,10 120,-10 Q90,10 0,0 Q-90,10 -120,-10 Z", BROWN)
                + path("M-70,0 Q-80,-100 -30,-90 Q0,-70 30,-90 Q80,-100 70,0 Z", BROWN)
                + rrect(-70, -22, 140, 14, 6, RED_DARK))
    if i == 7:    # top hat
        return (ellipse(0, 0, 110, 16, OUTLINE) + rrect(-66, -140, 132, 140, 10, OUTLINE)
                + rrect(-66, -40, 132, 22, 2, RED) + circle(-40, -110, 0, WHITE, outline=False))
    if i == 8:    # beanie with a bobble
        return (path("M-84,0 Q-84,-110 0,-112 Q84,-110 84,0 Z", GREEN) + rrect(-92, -26, 184, 34, 14, GREEN_DARK)
                + circle(0, -120, 24, WHITE) + line(-40, -60, 40, -60, 6, YELLOW))
    # sailor hat
    return (path("M-84,0 Q-86,-70 0,-72 Q86,-70 84,0 Z", WHITE) + rrect(-96, -18, 192, 26, 12, WHITE)
            + rrect(-84, -34, 168, 14, 4, NAVY) + star(0, -52, 12, SKY))


def hat_thumb(i):
    w, h = 180, 150
    return svg(w, h, group(hat_shape(i), w / 2, 128, 0.72))


def hat_worn(i):
    w, h = WORN
    return svg(w, h, group(hat_shape(i), HAT_X, BRIM_Y))


# --- glasses --------------------------------------------------------------------
GW, GH = 200, 80
LENS_DX = 32            # lenses centred on the eyes, 32 either side of the middle


def lens(cx, cy, shape, frame, glass):
    if shape == "round":
        return circle(cx, cy, 24, glass, outline=False, extra=f'stroke="{frame}" stroke-width="7"')
    if shape == "square":
        return rrect(cx - 25, cy - 20, 50, 40, 8, glass, outline=False, extra=f'stroke="{frame}" stroke-width="7"')
    if shape == "heart":
        return heart(cx, cy - 2, 26, frame) + heart(cx, cy - 2, 17, glass)
    if shape == "star":
        return poly(star_points(cx, cy, 32, 15), frame) + poly(star_points(cx, cy, 20, 9), glass, outline=False)
    if shape == "shades":
        return path(f"M{cx - 28},{cy - 16} L{cx + 28},{cy - 16} Q{cx + 28},{cy + 22} {cx},{cy + 22} "
                    f"Q{cx - 28},{cy + 22} {cx - 28},{cy - 16} Z", OUTLINE, extra=f'stroke="{frame}" stroke-width="6"')
    if shape == "goggles":
        return ellipse(cx, cy, 28, 22, glass, extra=f'stroke="{frame}" stroke-width="9"')
    # flower
    petals = "".join(circle(cx + 22 * math.cos(math.radians(a)), cy + 22 * math.sin(math.radians(a)), 11, frame)
                     for a in range(0, 360, 60))
    return petals + circle(cx, cy, 18, glass)


def glasses(i):
    shapes = ["round", "square", "heart", "star", "shades", "goggles", "flower"]
    frames = [RED, NAVY, PINK, YELLOW, OUTLINE, GREEN, ORANGE, SKY_DARK, PURPLE, RED_DARK, GREEN_DARK,
              PINK, SKY, BROWN]
    glass = SKY_LIGHT if i % 2 == 0 else "#fff3b0"
    shape = shapes[i % 7]
    fr = frames[i]
    cx, cy = GW / 2, GH / 2
    b = ""
    if shape == "goggles":
        b += rrect(6, cy - 7, GW - 12, 14, 7, fr)
    else:
        b += line(cx - LENS_DX - 30, cy - 6, 8, cy - 14, 6, fr) + line(cx + LENS_DX + 30, cy - 6, GW - 8, cy - 14, 6, fr)
    b += f'<path d="M{cx - 12},{cy - 4} Q{cx},{cy - 14} {cx + 12},{cy - 4}" fill="none" {stroke(6, fr)}/>'
    for s in (-1, 1):
        b += lens(cx + s * LENS_DX, cy, shape, fr, glass)
        b += circle(cx + s * LENS_DX - 9, cy - 8, 4, WHITE, outline=False, extra='opacity="0.8"')
    return svg(GW, GH, b)


# --- extras ---------------------------------------------------------------------

def extra(i):
    c = 50
    if i in (0, 18):
        b = star(c, c + 4, 44, YELLOW if i == 0 else SKY)
    elif i in (1, 19):
        b = heart(c, c, 40, PINK if i == 1 else RED)
    elif i == 2:  # medal
        b = poly([(30, 4), (46, 4), (54, 46), (38, 46)], SKY_DARK) + poly([(70, 4), (54, 4), (46, 46), (62, 46)], RED)
        b += circle(c, 64, 28, YELLOW) + star(c, 64, 17, ORANGE)
    elif i == 3:  # flower
        b = rrect(46, 56, 8, 40, 4, GREEN) + "".join(
            circle(c + 20 * math.cos(math.radians(a)), 40 + 20 * math.sin(math.radians(a)), 15, PINK)
            for a in range(0, 360, 72)) + circle(c, 40, 13, YELLOW)
    elif i in (4, 20):  # balloon
        b = path("M50,78 Q46,88 54,96", "none", extra=stroke(3))
        b += ellipse(c, 40, 32, 38, RED if i == 4 else GREEN) + poly([(45, 80), (55, 80), (50, 74)], RED if i == 4 else GREEN)
        b += ellipse(38, 26, 6, 10, WHITE, outline=False, extra='opacity="0.6"')
    elif i == 5:  # spotted puppy
        b = ellipse(20, 42, 14, 26, OUTLINE) + ellipse(80, 42, 14, 26, OUTLINE)
        b += circle(c, 52, 36, WHITE) + circle(34, 34, 8, OUTLINE, outline=False) + circle(70, 72, 6, OUTLINE, outline=False)
        b += happy_face(c, 52, 30) + ellipse(c, 60, 8, 5, OUTLINE, outline=False)
    elif i == 6:  # kitten
        b = poly([(20, 38), (24, 4), (46, 24)], ORANGE) + poly([(80, 38), (76, 4), (54, 24)], ORANGE)
        b += circle(c, 54, 36, ORANGE) + happy_face(c, 54, 30)
        b += line(10, 60, 30, 62, 2) + line(70, 62, 90, 60, 2)
    elif i == 7:  # hydrant
        b = rrect(26, 90, 48, 8, 3, RED_DARK) + rrect(30, 30, 40, 62, 8, RED) + rrect(14, 48, 72, 16, 6, RED)
        b += path("M28,32 Q28,10 50,10 Q72,10 72,32 Z", RED) + rrect(44, 2, 12, 10, 3, RED_DARK)
        b += circle(c, 56, 7, YELLOW)
    elif i == 8:  # bucket of water
        b = path("M22,34 Q50,-4 78,34", "none", extra=stroke(4)) + poly([(16, 34), (84, 34), (74, 94), (26, 94)], RED)
        b += ellipse(c, 34, 34, 8, SKY) + rrect(22, 54, 56, 8, 3, WHITE, outline=False, extra='opacity="0.5"')
    elif i == 9:  # bell
        b = path("M50,12 C30,12 26,30 25,50 C24,66 18,74 10,80 L90,80 C82,74 76,66 75,50 C74,30 70,12 50,12 Z", YELLOW)
        b += circle(c, 88, 8, GREY_DARK) + circle(c, 10, 6, GREY)
    elif i == 10:  # trophy
        b = path("M22,20 Q4,22 14,42 Q22,54 34,52", "none", extra=stroke(6, YELLOW))
        b += path("M78,20 Q96,22 86,42 Q78,54 66,52", "none", extra=stroke(6, YELLOW))
        b += path("M24,12 L76,12 Q76,62 50,64 Q24,62 24,12 Z", YELLOW) + rrect(42, 62, 16, 18, 2, ORANGE)
        b += rrect(28, 80, 44, 14, 4, BROWN) + star(c, 34, 12, WHITE, outline=False)
    elif i == 11:  # rainbow
        b = ""
        for k, col in enumerate((RED, ORANGE, YELLOW, GREEN, SKY)):
            r = 44 - k * 7
            b += f'<path d="M{c - r},80 A{r},{r} 0 0 1 {c + r},80" fill="none" stroke="{col}" stroke-width="8"/>'
        b += cloud(16, 80, 0.2) + cloud(84, 80, 0.2)
    elif i == 12:
        b = group(sun(0, 0, 26), c, c)
    elif i == 13:  # butterfly
        b = ellipse(30, 36, 22, 24, PURPLE_LIGHT) + ellipse(70, 36, 22, 24, PURPLE_LIGHT)
        b += ellipse(32, 70, 16, 16, PINK) + ellipse(68, 70, 16, 16, PINK)
        b += rrect(45, 26, 10, 60, 5, OUTLINE) + line(48, 26, 38, 8, 3) + line(52, 26, 62, 8, 3)
    elif i == 14:  # ball
        b = circle(c, c, 42, WHITE) + path("M8,50 Q50,30 92,50", "none", extra=stroke(4))
        b += path("M10,50 Q50,70 90,50 Q50,32 10,50 Z", RED, outline=False) + circle(c, c, 42, "none")
    elif i == 15:  # cake
        b = rrect(16, 50, 68, 40, 8, PINK) + rrect(16, 50, 68, 14, 6, CREAM) + rrect(46, 24, 8, 26, 3, SKY)
        b += flame(50, 24, 14, 20, 0)
    elif i == 16:  # ice cream
        b = poly([(30, 46), (70, 46), (50, 96)], ORANGE) + circle(38, 40, 16, PINK) + circle(62, 40, 16, CREAM)
        b += circle(50, 24, 16, "#8a5a3a") + circle(50, 8, 6, RED)
    else:  # 17: badge
        b = path("M50,6 L88,20 Q88,70 50,94 Q12,70 12,20 Z", NAVY) + star(c, 46, 24, YELLOW)
    return svg(100, 100, b)


# --- characters (two frames each: still, then waving) ----------------------------
PW, PH = 180, 240


def kid(frame, helmet, coat, girl=False):
    cx = PW / 2
    b = ""
    if girl:
        b += circle(cx - 48, 86, 16, BROWN) + circle(cx + 48, 86, 16, BROWN)
    b += rrect(cx - 46, 130, 92, 90, 28, coat) + rrect(cx - 46, 176, 92, 12, 4, YELLOW, outline=False)
    b += rrect(cx - 38, 210, 30, 26, 8, OUTLINE) + rrect(cx + 8, 210, 30, 26, 8, OUTLINE)
    b += circle(cx - 60, 180, 15, SKIN) + rrect(cx - 70, 140, 26, 44, 12, coat)
    if frame == 0:
        b += circle(cx + 60, 180, 15, SKIN) + rrect(cx + 44, 140, 26, 44, 12, coat)
    else:
        b += circle(cx + 66, 92, 15, SKIN) + rrect(cx + 48, 100, 26, 50, 12, coat, extra=f'transform="rotate(-20 {cx + 60} 124)"')
    b += circle(cx, 96, 46, SKIN) + happy_face(cx, 100, 40) + cheek(cx - 28, 112, 7) + cheek(cx + 28, 112, 7)
    b += ellipse(cx, 62, 62, 11, helmet) + path(f"M{cx - 46},62 Q{cx - 46},10 {cx},8 Q{cx + 46},10 {cx + 46},62 Z", helmet)
    b += circle(cx, 38, 11, YELLOW if helmet != YELLOW else RED)
    return svg(PW, PH, b)


def dog(frame):
    cx = PW / 2
    tail = "M40,150 Q10,130 16,100" if frame == 0 else "M40,150 Q12,160 4,132"
    b = path(tail, "none", extra=f'stroke="{OUTLINE}" stroke-width="16" stroke-linecap="round"')
    b += path(tail, "none", extra=f'stroke="{WHITE}" stroke-width="9" stroke-linecap="round"')
    b += ellipse(cx, 160, 54, 40, WHITE) + circle(cx - 20, 150, 8, OUTLINE, outline=False) + circle(cx + 22, 170, 7, OUTLINE, outline=False)
    for x in (cx - 34, cx - 12, cx + 12, cx + 34):
        b += rrect(x - 9, 184, 18, 46, 8, WHITE)
    b += rrect(cx - 36, 112, 72, 12, 6, RED)                         # collar
    b += ellipse(cx - 46, 74, 14, 30, OUTLINE) + ellipse(cx + 46, 74, 14, 30, OUTLINE)
    b += circle(cx, 80, 44, WHITE) + circle(cx + 22, 58, 8, OUTLINE, outline=False)
    b += happy_face(cx, 82, 38) + ellipse(cx, 92, 9, 6, OUTLINE, outline=False)
    if frame == 1:
        b += path(f"M{cx - 6},106 Q{cx},124 {cx + 6},106 Z", PINK)  # a happy pant
    b += circle(cx, 124, 8, YELLOW)
    return svg(PW, PH, b)


def person(i, frame):
    if i == 0:
        return kid(frame, RED, RED)
    if i == 1:
        return kid(frame, YELLOW, NAVY, girl=True)
    return dog(frame)


def main(out):
    p = "Content/Dress/"
    write(out, p + "bg.jpg", background())
    for i in range(10):
        write(out, p + f"Hat/{i}.png", hat_thumb(i))
        write(out, p + f"Hat1/{i}.png", hat_worn(i))
    for i in range(14):
        write(out, p + f"glasses/{i}.png", glasses(i))
    for i in range(21):
        write(out, p + f"Extras/{i}.png", extra(i))
    for i in range(3):
        write(out, p + f"Person/{i}.png", person(i, 0))
        write(out, p + f"Person/{i}_0.png", person(i, 1))


if __name__ == "__main__":
    main(sys.argv[1])
