"""Truck drive: the endless road, the truck, its wheel, the road items and gauges."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
from menus_kit import *  # noqa: E402,F403

W, H = 1024, 768
KERB = 290            # SVG y of the road's far edge; the truck drives on y 0..400 (up)

TRUCK = dict(size=(380, 160), wheels=[(79, 32), (144, 32), (306, 32)], r=30)
TRAILER = dict(size=(500, 250))


def road():
    # Everything here is either a full-width band or drawn with `wrapped`, so
    # the right edge runs on into the left edge of the next copy.
    b = f'<rect width="{W}" height="{KERB}" fill="{SKY}"/>'
    b += f'<rect y="120" width="{W}" height="{KERB - 120}" fill="{SKY_LIGHT}" opacity="0.5"/>'
    b += wrapped(lambda x: cloud(x, 70, 0.7), 200, W) + wrapped(lambda x: cloud(x, 110, 0.55), 700, W)
    for cx, w, h in ((0, 520, 80), (340, 500, 60), (680, 560, 90)):
        b += wrapped(lambda x: hill(x, KERB - 40, w, h, GREEN_DARK), cx, W)
    b += f'<rect y="{KERB - 60}" width="{W}" height="60" fill="{GREEN}"/>'
    for x, rt in ((90, True), (300, False), (480, True), (770, True), (900, False)):
        b += wrapped(lambda x: tree(x, KERB - 20, 0.7, rt), x, W)
    b += wrapped(lambda x: house(x, KERB - 25, 110, 80, CREAM, RED), 580, W)
    b += wrapped(lambda x: house(x, KERB - 25, 90, 70, "#ffe7b0", SKY_DARK), 150, W)
    # kerb and pavement
    b += f'<rect y="{KERB - 14}" width="{W}" height="14" fill="{GREY}"/>'
    for x in range(0, W, 64):
        b += f'<rect x="{x}" y="{KERB - 14}" width="32" height="14" fill="{WHITE}"/>'
    b += f'<line x1="0" y1="{KERB}" x2="{W}" y2="{KERB}" {stroke()}/>'
    # the road: two lanes of asphalt down to the bottom
    b += f'<rect y="{KERB}" width="{W}" height="{H - KERB}" fill="{ASPHALT}"/>'
    for y in (KERB + 150, KERB + 310):
        for x in range(0, W, 128):
            b += rrect(x + 24, y, 80, 12, 6, WHITE, outline=False, extra='opacity="0.85"')
    b += f'<rect y="{H - 24}" width="{W}" height="24" fill="{GREY}"/>'
    for x in range(0, W, 64):
        b += f'<rect x="{x}" y="{H - 24}" width="32" height="24" fill="{RED}"/>'
    return svg(W, H, b)


def truck():
    w, h = TRUCK["size"]
    wx = [x for x, _ in TRUCK["wheels"]]
    return svg(w, h, ladder_truck(w, 44, wx, TRUCK["r"], up(h, TRUCK["wheels"][0][1]) + TRUCK["r"], 265))


def wheel_pic(r):
    s = 2 * r + 6
    return svg(s, s, wheel(s / 2, s / 2, r))


def trailer(phase):
    w, h = TRAILER["size"]
    return svg(w, h, tank_truck(w, 20, 166, phase=phase))


# Road items stand on the picture's bottom middle (the game's anchor), and only
# their lower half hits, so the solid part sits low with a shadow under it.
#
# One rule for the whole road, so a child knows at a glance what to do: what
# the truck should catch is bright, smiles and sits in a golden glow with
# sparkles; what it should steer round is grey or striped, frowns under
# cross brows and casts a hard dark shadow. Nothing to catch is crossed out.

def catch_glow():
    """The golden glow and sparkles behind everything worth catching."""
    b = circle(50, 56, 44, YELLOW, outline=False, extra='opacity="0.35"')
    b += circle(50, 56, 34, YELLOW, outline=False, extra='opacity="0.35"')
    for cx, cy, r in ((14, 18, 10), (88, 26, 8), (90, 70, 5)):
        b += poly(star_points(cx, cy, r, r * 0.38, n=4), YELLOW, extra=stroke(2.5))
    return b


def catch_shadow(rx):
    return ellipse(50, 94, rx, 5, OUTLINE, outline=False, extra='opacity="0.2"')


def avoid_shadow(rx):
    return ellipse(50, 93, rx, 7, OUTLINE, outline=False, extra='opacity="0.5"')


def item_rock():
    b = avoid_shadow(44)
    b += path("M10,90 Q4,52 30,38 Q48,20 70,34 Q96,46 90,90 Z", GREY)
    b += path("M28,50 Q40,38 54,42", "none", extra=f'{stroke(4, WHITE)} opacity="0.6"')
    b += path("M70,78 L78,66 L74,58", "none", extra=stroke(3, GREY_DARK))   # a crack
    b += cross_face(50, 64, 24)
    return svg(100, 100, b)


def item_cone():
    b = avoid_shadow(44)
    b += rrect(8, 80, 84, 14, 5, ORANGE)
    b += poly([(26, 82), (44, 8), (56, 8), (74, 82)], ORANGE)
    b += poly([(41, 22), (59, 22), (61, 30), (39, 30)], WHITE)
    b += poly([(33, 56), (67, 56), (71, 74), (29, 74)], WHITE)
    b += cross_face(50, 44, 16)
    return svg(100, 100, b)


def item_drop():
    b = catch_glow() + catch_shadow(30)
    b += path("M50,8 Q82,50 80,64 Q78,90 50,90 Q22,90 20,64 Q18,50 50,8 Z", SKY)
    b += path("M32,56 Q32,70 42,78", "none", extra=f'{stroke(6, WHITE)} opacity="0.8"')
    b += happy_face(50, 62, 22) + cheek(34, 70, 4) + cheek(66, 70, 4)
    return svg(100, 100, b)


def item_can():
    """A full fuel can for the truck: green, smiling, with a drop of fuel on it."""
    b = catch_glow() + catch_shadow(36)
    b += rrect(60, 10, 16, 14, 4, YELLOW)                          # spout cap
    b += path("M18,32 L60,22 L82,32 L82,88 L18,88 Z", GREEN)
    b += rrect(26, 14, 26, 12, 5, "none")                          # handle
    b += f'<rect x="24" y="40" width="42" height="40" rx="10" fill="{CREAM}" {stroke(3)}/>'  # label
    b += happy_face(45, 60, 18)
    b += path("M74,46 Q81,56 80,61 Q79,67 74,67 Q69,67 68,61 Q67,56 74,46 Z", ORANGE, extra=stroke(3))
    return svg(100, 100, b)


# Time bar: frame, fill and overlay are the same size and stack at (0, 0).
# The fill spans the whole slot so the bar shrinks in step with the time; red
# at the left end shows when little time is left.
TW, TH = 440, 64
SLOT = (12, 14, 416, 36)


def time_frame():
    b = rrect(2, 2, TW - 4, TH - 4, 30, NAVY)
    x, y, w, h = SLOT
    b += rrect(x, y, w, h, 18, "#1b2550", outline=False)
    return svg(TW, TH, b)


def time_fill():
    x, y, w, h = SLOT
    b = ('<defs><linearGradient id="t" x1="0" x2="1" y1="0" y2="0">'
         f'<stop offset="0" stop-color="{RED}"/><stop offset="0.35" stop-color="{YELLOW}"/>'
         f'<stop offset="1" stop-color="{GREEN}"/></linearGradient></defs>')
    # Only inside the slot: the rim's rounded corners leave the picture's
    # corners clear, and a fill there would poke out beside the rim.
    b += rrect(x, y, w, h, 18, "url(#t)", outline=False)
    return svg(TW, TH, b)


def rounded(x, y, w, h, r):
    return (f"M{x + r},{y} H{x + w - r} A{r},{r} 0 0 1 {x + w},{y + r} V{y + h - r} "
            f"A{r},{r} 0 0 1 {x + w - r},{y + h} H{x + r} A{r},{r} 0 0 1 {x},{y + h - r} V{y + r} "
            f"A{r},{r} 0 0 1 {x + r},{y} Z")


def time_overlay():
    # The rim with the slot cut out: it hides the fill outside the slot.
    x, y, w, h = SLOT
    d = rounded(2, 2, TW - 4, TH - 4, 30) + " " + rounded(x, y, w, h, 18)
    b = f'<path d="{d}" fill="{NAVY}" fill-rule="evenodd" {stroke()}/>'
    b += rrect(x + 14, y + 5, w - 28, 8, 4, WHITE, outline=False, extra='opacity="0.45"')
    return svg(TW, TH, b)


# Score gauge: 11 segments stack up a tube; segment k is centred at
# (36, 50 + 27.5 (k - 1)) with y up, each 44 x 26.
MW, MH = 72, 400


def meter():
    b = rrect(4, 48, MW - 8, MH - 52, 20, NAVY)
    b += rrect(12, up(MH, 342), 48, 342 - 33, 12, "#1b2550", outline=False)
    for k in range(11):
        y = up(MH, 50 + 27.5 * k)
        b += f'<line x1="12" y1="{y + 13.75:.1f}" x2="20" y2="{y + 13.75:.1f}" {stroke(2, GREY)}/>'
    b += path("M36,4 Q58,30 56,38 Q54,50 36,50 Q18,50 16,38 Q14,30 36,4 Z", SKY)
    return svg(MW, MH, b)


def meter_segment():
    b = rrect(2, 2, 40, 22, 8, ORANGE)
    b += rrect(8, 5, 26, 5, 2.5, WHITE, outline=False, extra='opacity="0.5"')
    return svg(44, 26, b)


def main(out):
    p = "Content/DriveCar/"
    write(out, p + "bg.jpg", road())
    write(out, p + "car.png", truck())
    write(out, p + "car_2.png", wheel_pic(TRUCK["r"]))
    for i in range(4):
        write(out, p + f"trailer_{i + 1}.png", trailer(i))
    write(out, p + "obs_1.png", item_rock())
    write(out, p + "obs_2.png", item_cone())
    write(out, p + "obs_4.png", item_drop())
    write(out, p + "obs_5.png", item_can())
    write(out, p + "time_1.png", time_frame())
    write(out, p + "time_2.png", time_fill())
    write(out, p + "time_3.png", time_overlay())
    write(out, p + "oil_meter_1.png", meter())
    write(out, p + "oil_meter_2.png", meter_segment())


if __name__ == "__main__":
    main(sys.argv[1])
