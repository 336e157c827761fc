"""Mission alarm: the town picture, the bell, the light, the target and its hints."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
from menus_kit import *  # noqa: E402,F403

W, H = 1024, 768
HORIZON = 395          # SVG y where the meadow meets the hills
# The target hops over these points of the picture (game space, y up):
# two on the ground (car mission) and two in the sky (plane mission).
GROUND_POINTS = [(299, 209), (821, 284)]
SKY_POINTS = [(286, 510), (684, 572)]


def background():
    b = f'<rect width="{W}" height="{H}" fill="{SKY}"/>'
    b += f'<rect y="250" width="{W}" height="200" fill="{SKY_LIGHT}" opacity="0.45"/>'
    # The sun at the top right: the top left is under the home and
    # more-games buttons, and the alarm hides the next button on the right.
    b += sun(905, 85, 40)
    # a few clouds, away from the sky points so the target reads on plain sky
    b += cloud(520, 130, 0.8) + cloud(900, 250, 0.75) + cloud(-30, 200, 0.7) + cloud(1060, 110, 0.6)
    for cx, w, h in ((-80, 460, 60), (220, 520, 80), (560, 520, 55), (860, 560, 85), (1180, 460, 60)):
        b += hill(cx, HORIZON + 20, w, h, GREEN_DARK)
    b += f'<rect y="{HORIZON}" width="{W}" height="{H - HORIZON}" fill="{GREEN}" {stroke()}/>'
    # a winding road through the town
    b += path(f"M-20,700 C250,640 420,560 560,520 S900,430 1044,430 L1044,470 C900,470 740,520 600,560 "
              f"S260,690 -20,750 Z", ASPHALT)
    b += path(f"M-20,725 C250,665 420,585 580,540 S900,450 1044,450", "none",
              extra=f'stroke="{WHITE}" stroke-width="6" stroke-dasharray="28 24"')
    # houses: one at each ground point, so the target lands on someone's home
    for (x, y) in GROUND_POINTS:
        sy = up(H, y)
        b += house(x - 55, sy + 35, 110, 85, CREAM, RED)
    b += house(470, HORIZON + 40, 80, 60, "#ffe7b0", SKY_DARK)
    b += house(640, HORIZON + 30, 70, 55, CREAM, ORANGE)
    b += house(30, HORIZON + 60, 90, 70, "#ffe7b0", GREEN_DARK)
    b += house(960, HORIZON + 70, 90, 70, CREAM, RED)
    for x, y, s, rt in ((180, 470, 0.6, True), (420, 470, 0.55, False), (590, 680, 0.8, True),
                        (760, 455, 0.5, True), (960, 620, 0.75, False), (80, 600, 0.7, True)):
        b += tree(x, y, s, rt)
    for x, y in ((380, 640), (700, 690), (900, 560), (140, 700), (520, 740)):
        b += circle(x, y, 8, YELLOW) + circle(x + 24, y + 10, 8, PINK)
    return svg(W, H, b)


def bell():
    w, h = 220, 250
    b = f'<path d="M110,4 L110,40" fill="none" {stroke(10, BROWN)}/>'
    b += circle(110, 34, 14, GREY)
    bellp = ("M110,40 C60,40 52,80 50,130 C48,170 36,190 18,205 L202,205 C184,190 172,170 170,130 "
             "C168,80 160,40 110,40 Z")
    b += circle(110, 222, 22, GREY_DARK)
    b += path(bellp, YELLOW)
    b += rrect(14, 196, 192, 22, 11, ORANGE)
    b += path("M78,70 C66,90 64,120 64,150", "none", extra=f'stroke="{WHITE}" stroke-width="10" '
              'stroke-linecap="round" opacity="0.6"')
    b += happy_face(110, 135, 48)
    return svg(w, h, b)


def ray():
    s = 1000
    c = s / 2
    b = ('<defs><radialGradient id="g" cx="50%" cy="50%" r="50%">'
         f'<stop offset="0" stop-color="{YELLOW}" stop-opacity="0.95"/>'
         f'<stop offset="0.55" stop-color="{YELLOW}" stop-opacity="0.55"/>'
         f'<stop offset="1" stop-color="{YELLOW}" stop-opacity="0"/></radialGradient></defs>')
    rays = ""
    n = 12
    for i in range(n):
        a0 = math.radians(i * 360 / n - 7)
        a1 = math.radians(i * 360 / n + 7)
        rays += (f'<path d="M{c},{c} L{c + c * math.cos(a0):.1f},{c + c * math.sin(a0):.1f} '
                 f'L{c + c * math.cos(a1):.1f},{c + c * math.sin(a1):.1f} Z"/>')
    b += f'<g fill="url(#g)">{rays}</g>'
    b += f'<circle cx="{c}" cy="{c}" r="120" fill="url(#g)"/>'
    return svg(s, s, b)


def target(ring, inner):
    s = 180
    c = s / 2
    b = circle(c, c + 3, 80, OUTLINE, outline=False, extra='opacity="0.25"')
    b += circle(c, c, 78, ring) + circle(c, c, 58, WHITE) + circle(c, c, 40, inner)
    for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
        b += rrect(c + dx * 70 - 8 - (dx == 0) * 0, c + dy * 70 - 8, 16, 16, 4, WHITE)
    return svg(s, s, b)


def bubble(icon):
    w, h = 230, 170
    d = ("M6,164 L40,118 Q16,112 16,86 L16,36 Q16,8 46,8 L196,8 Q224,8 224,36 L224,90 "
         "Q224,118 196,118 L74,118 Z")
    b = path(d, WHITE)
    b += icon
    return svg(w, h, b)


def fire(frame):
    w, h = 100, 120
    return svg(w, h, flame(50, 114, 84, 108, frame))


def main(out):
    p = "Content/GameSelect/"
    write(out, p + "bg.png", background())
    write(out, p + "bell.png", bell())
    write(out, p + "ray.png", ray())
    write(out, p + "target.png", target(RED, YELLOW))
    write(out, p + "target1.png", target(SKY_DARK, SKY_LIGHT))   # plane mission
    write(out, p + "target2.png", target(GREEN_DARK, "#bff0b5"))  # car mission
    truck = group(ladder_truck(380, 74, [79, 144, 306], 30, 198, 265, with_wheels=True), 30, 10, 0.45)
    plane = group(propeller_plane(440, 200), 30, 14, 0.42)
    write(out, p + "hint_car.png", bubble(truck))
    write(out, p + "hint_plane.png", bubble(plane))
    for i in range(3):
        write(out, p + f"fire{i + 1}.png", fire(i))


if __name__ == "__main__":
    main(sys.argv[1])
