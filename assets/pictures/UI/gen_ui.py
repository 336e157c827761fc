"""Buttons, boards and overlays shared by every scene (UI/)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from ui_kit import (svg, write, rrect, circle, path, ellipse, stroke, flame, round_button,  # noqa: E402
                    pill_button, icon_home, icon_grid, icon_reset, icon_camera, icon_arrow,
                    icon_tick, icon_cross, happy_face, star_path, FONT, OUTLINE, RED, RED_DARK,
                    SKY, SKY_LIGHT, SKY_DARK, YELLOW, ORANGE, GREEN, GREEN_DARK, WHITE, CREAM,
                    GREY, GREY_DARK, NAVY, SKIN, SKIN_DARK, PURPLE, BROWN)
from menus_kit import cloud as kit_cloud, group, propeller_plane  # noqa: E402

BAR = 90   # the button bar's buttons sit 100 points apart


def dialog_bg():
    # A nine-slice source: the corners and the border stay inside the 50-point
    # caps, the middle is flat so it stretches without smearing.
    return svg(150, 150, rrect(4, 4, 142, 142, 36, NAVY)
               + f'<rect x="14" y="14" width="122" height="122" rx="26" fill="none" '
                 f'stroke="{SKY}" stroke-width="4"/>')


def word(text, w, h, fill, size):
    t = (f'<text x="{w / 2}" y="{h * 0.72}" text-anchor="middle" font-size="{size}" {FONT} '
         f'letter-spacing="2">{text}</text>')
    return svg(w, h,
               t.replace("<text", f'<text fill="{OUTLINE}" stroke="{OUTLINE}" stroke-width="18" '
                                  f'stroke-linejoin="round"')
               + t.replace("<text", f'<text fill="{fill}" stroke="{WHITE}" stroke-width="5" '
                                    f'stroke-linejoin="round" paint-order="stroke"'))


def hand(frame):
    """A pointing hand; frame 2 presses down a little, with a tap ring."""
    w, h = 100, 120
    dy = 8 if frame == 2 else 0
    g = f'<g transform="translate(0 {dy})">'
    finger = rrect(38, 8, 22, 60, 11, SKIN)
    palm = rrect(22, 48, 58, 54, 20, SKIN)
    knuckles = "".join(rrect(58 + 0 * i, 52 + i * 14, 20, 16, 8, SKIN) for i in range(3))
    thumb = rrect(12, 58, 26, 18, 9, SKIN)
    cuff = rrect(24, 94, 54, 16, 6, RED)
    nail = rrect(42, 12, 14, 12, 6, WHITE, outline=False, extra='opacity="0.6"')
    body = palm + knuckles + thumb + finger + nail + cuff
    ring = ""
    if frame == 2:
        ring = (f'<circle cx="49" cy="12" r="11" fill="none" stroke="{YELLOW}" stroke-width="4"/>'
                f'<circle cx="49" cy="12" r="4" fill="{YELLOW}"/>')
    return svg(w, h, ring + g + body + "</g>")


def tilt_hint():
    """A tablet held in two hands, with curved arrows: tilt to steer."""
    w, h = 360, 240
    tab = rrect(80, 60, 200, 130, 18, GREY_DARK) + rrect(96, 74, 168, 102, 8, SKY_LIGHT)
    road = rrect(96, 140, 168, 36, 0, GREY, outline=False)
    truck = rrect(150, 118, 60, 30, 6, RED) + circle(162, 150, 7, OUTLINE) + circle(198, 150, 7, OUTLINE)
    hands = rrect(56, 100, 40, 60, 18, SKIN) + rrect(264, 100, 40, 60, 18, SKIN)
    arrows = ""
    for side in (-1, 1):
        x0 = 180 + side * 40
        x1 = 180 + side * 150
        d = f"M{x0},40 Q{180 + side * 120},20 {x1},70"
        arrows += (f'<path d="{d}" fill="none" stroke="{OUTLINE}" stroke-width="16" stroke-linecap="round"/>'
                   f'<path d="{d}" fill="none" stroke="{YELLOW}" stroke-width="8" stroke-linecap="round"/>')
        arrows += path(f"M{x1 - side * 4},{58} L{x1 + side * 16},{92} L{x1 - side * 26},{84} Z", YELLOW)
    return svg(w, h, arrows + tab + road + truck + hands)


def turn_phone():
    """A hand holding a phone upright, a curved arrow, and the same phone
    lying on its side: turn me. No words."""
    w, h = 420, 300

    def phone(x, y, pw, ph, ghost=False):
        body = NAVY if not ghost else "none"
        extra = '' if not ghost else 'stroke-dasharray="14 10"'
        out = rrect(x, y, pw, ph, 20, body, extra=extra)
        if not ghost:
            m = 12
            out += rrect(x + m, y + m * 2 if ph > pw else y + m, pw - 2 * m if ph > pw else pw - 4 * m,
                         ph - 4 * m if ph > pw else ph - 2 * m, 8, SKY_LIGHT, outline=False)
        return out

    # Upright, in a hand, at the left.
    upright = phone(60, 40, 110, 190)
    screen_sun = circle(115, 110, 18, YELLOW, outline=False)
    screen_grass = rrect(72, 160, 86, 34, 4, GREEN, outline=False)
    palm = path("M44,178 Q40,236 86,262 L148,262 Q176,250 176,222 L176,196 Q160,186 150,200 "
                "L150,214 L70,214 L70,190 Q58,172 44,178 Z", SKIN)
    thumb = path("M44,178 Q36,150 56,138 Q70,134 72,150 L72,196 Z", SKIN)
    # Lying on its side, at the right: where it goes.
    lying = phone(236, 150, 170, 100, ghost=True)
    lying_screen = rrect(252, 162, 138, 76, 8, SKY_LIGHT, outline=False, extra='opacity="0.6"')
    # The turn, from the upright phone's top over to the lying one.
    d = "M150,34 Q300,-10 330,132"
    arrow = (f'<path d="{d}" fill="none" stroke="{OUTLINE}" stroke-width="22" stroke-linecap="round"/>'
             f'<path d="{d}" fill="none" stroke="{ORANGE}" stroke-width="12" stroke-linecap="round"/>')
    head = path("M306,118 L352,116 L334,156 Z", ORANGE)
    return svg(w, h, lying_screen + lying + arrow + head + upright + screen_sun + screen_grass
               + palm + thumb)


def tablet_screen():
    """The tablet of the tilt hint, with its road and truck, held by nobody."""
    tab = rrect(80, 60, 200, 130, 18, GREY_DARK) + rrect(96, 74, 168, 102, 8, SKY_LIGHT)
    road = rrect(96, 116, 168, 60, 0, GREY, outline=False)
    truck = rrect(150, 118, 60, 30, 6, RED) + circle(162, 150, 7, OUTLINE) + circle(198, 150, 7, OUTLINE)
    return tab + road + truck


def up_down_arrow(x, y0, y1):
    """A fat yellow two-headed arrow from y0 up to y1 (SVG, y down)."""
    shaft = (f'<path d="M{x},{y0 + 18} L{x},{y1 - 18}" stroke="{OUTLINE}" stroke-width="18" stroke-linecap="round"/>'
             f'<path d="M{x},{y0 + 18} L{x},{y1 - 18}" stroke="{YELLOW}" stroke-width="9" stroke-linecap="round"/>')
    heads = (path(f"M{x - 20},{y0 + 22} L{x},{y0} L{x + 20},{y0 + 22} Z", YELLOW)
             + path(f"M{x - 20},{y1 - 22} L{x},{y1} L{x + 20},{y1 - 22} Z", YELLOW))
    return shaft + heads


def finger_hint():
    """The tablet on its own with the truck and an up-and-down arrow beside
    it: a finger (the hand picture, moved by the game) steers it."""
    w, h = 360, 240
    return svg(w, h, tablet_screen() + up_down_arrow(316, 50, 200) + up_down_arrow(44, 50, 200))


def key(x, y, size, arrow, lit):
    """A keyboard key with an arrow on it; a lit key is the one to press."""
    cap = rrect(x, y + 6, size, size, 12, GREY_DARK) + rrect(x, y, size, size, 12, YELLOW if lit else WHITE)
    c = size / 2
    r = size * 0.28
    pts = {"up": [(0, -r), (r, r * 0.6), (-r, r * 0.6)], "down": [(0, r), (r, -r * 0.6), (-r, -r * 0.6)],
           "left": [(-r, 0), (r * 0.6, -r), (r * 0.6, r)], "right": [(r, 0), (-r * 0.6, -r), (-r * 0.6, r)]}[arrow]
    d = "M" + " L".join(f"{x + c + px:.1f},{y + c + py:.1f}" for px, py in pts) + " Z"
    return cap + path(d, OUTLINE, outline=False)


def arrow_keys(x, y, size=62, gap=8):
    """The four arrow keys, up above the other three; up and down steer the
    truck between the road's sides, so they are the lit ones."""
    step = size + gap
    return (key(x + step, y, size, "up", True) + key(x, y + step, size, "left", False)
            + key(x + step, y + step, size, "down", True) + key(x + 2 * step, y + step, size, "right", False))


def little_truck(cx, cy):
    return (rrect(cx - 40, cy - 20, 80, 36, 8, RED) + rrect(cx + 10, cy - 34, 30, 20, 6, RED)
            + rrect(cx + 16, cy - 30, 18, 12, 4, SKY_LIGHT) + circle(cx - 22, cy + 18, 10, OUTLINE)
            + circle(cx + 24, cy + 18, 10, OUTLINE))


def key_panel(w, h):
    """A light card behind the keys, so they read on the dark road."""
    return rrect(4, 4, w - 8, h - 8, 28, CREAM, extra='opacity="0.92"')


def keys_hint():
    """The arrow keys under the truck: press them to steer."""
    w, h = 360, 240
    return svg(w, h, key_panel(w, h) + little_truck(150, 48) + up_down_arrow(236, 12, 86) + arrow_keys(75, 90))


def gamepad(cx, cy):
    """A gamepad whose left stick (the one that steers) is lit."""
    body = (path(f"M{cx - 70},{cy - 34} Q{cx},{cy - 50} {cx + 70},{cy - 34} Q{cx + 102},{cy + 30} {cx + 78},{cy + 52} "
                 f"Q{cx + 54},{cy + 64} {cx + 34},{cy + 26} L{cx - 34},{cy + 26} Q{cx - 54},{cy + 64} {cx - 78},{cy + 52} "
                 f"Q{cx - 102},{cy + 30} {cx - 70},{cy - 34} Z", GREY_DARK))
    stick = circle(cx - 44, cy - 6, 22, OUTLINE, outline=False) + circle(cx - 44, cy - 10, 17, YELLOW)
    buttons = "".join(circle(cx + 44 + dx, cy - 8 + dy, 8, col)
                      for dx, dy, col in ((0, -14, GREEN), (14, 0, RED), (0, 14, SKY), (-14, 0, ORANGE)))
    return body + stick + buttons


def keys_pad_hint():
    """The arrow keys beside a gamepad whose stick is lit: either steers."""
    w, h = 360, 240
    keys = '<g transform="translate(16 70) scale(0.70)">' + arrow_keys(0, 10) + "</g>"
    return svg(w, h, key_panel(w, h) + little_truck(150, 48) + up_down_arrow(236, 12, 86) + keys
               + '<g transform="translate(256 162) scale(0.82)">' + gamepad(0, 0) + "</g>")


# The game-over boards share one frame; each ending draws what happened in
# the window above the two buttons, which sit at (179, 95) and (381, 95).
BOARD_W, BOARD_H = 560, 420


def board(scene):
    w, h = BOARD_W, BOARD_H
    frame = rrect(6, 6, w - 12, h - 12, 40, CREAM) + rrect(22, 22, w - 44, h - 44, 28, "none", outline=False,
                                                           extra=f'stroke="{RED}" stroke-width="6"')
    # Button wells, so the buttons look set into the board.
    wells = "".join(circle(x, h - 95, 66, "#f3e3c0", outline=False) for x in (179, 381))
    return svg(w, h, frame + wells + scene)


def gameover_bg():
    """Time is up: a grumpy fire gets away while the clock runs out."""
    fire = flame(280, 250, 150, 190, RED, YELLOW)
    face = (circle(255, 200, 8, OUTLINE, outline=False) + circle(305, 200, 8, OUTLINE, outline=False)
            + f'<path d="M255,232 Q280,218 305,232" fill="none" {stroke(5)}/>')
    clock = circle(440, 110, 42, WHITE) + f'<path d="M440,110 L440,82 M440,110 L462,120" {stroke(6)}/>'
    return board(fire + face + clock)


def dizzy_eyes(cx, cy, r):
    """Two little crosses: knocked silly, not hurt."""
    out = ""
    for ex in (cx - r, cx + r):
        out += (f'<path d="M{ex - r * 0.45},{cy - r * 0.45} L{ex + r * 0.45},{cy + r * 0.45} '
                f'M{ex + r * 0.45},{cy - r * 0.45} L{ex - r * 0.45},{cy + r * 0.45}" {stroke(4)}/>')
    return out


def gameover_crash():
    """The plane bumped into something in the sky: it tumbles nose down out
    of a storm cloud with a bang star at its nose, smoke behind and stars
    circling its head."""
    sky = rrect(56, 40, 448, 214, 26, SKY_LIGHT, outline=False)
    storm = kit_cloud(380, 98, 0.9, GREY) + path("M372,130 L352,170 L370,170 L356,204 L392,156 L374,156 L388,130 Z",
                                                  YELLOW, width=3)
    smoke = "".join(circle(x, y, r, GREY, extra='opacity="0.85"')
                    for x, y, r in ((90, 66, 20), (114, 88, 17), (140, 110, 14)))
    # Turned 28 degrees nose down; its windscreen (at (140, 39) of the plane)
    # then lands at (285, 170) and gets the dizzy eyes.
    plane = group(propeller_plane(200, 108), tx=180, ty=70, rotate=28)
    face = group(rrect(-21, -12, 42, 24, 10, SKY_LIGHT) + dizzy_eyes(0, 0, 9), tx=285, ty=170, rotate=28)
    bang = (path(star_path(330, 214, 34, 16, points=8), ORANGE)
            + path(star_path(330, 214, 18, 9, points=8), YELLOW, outline=False))
    dizzy = "".join(path(star_path(x, y, 11, 5), YELLOW, width=3) for x, y in ((236, 118), (268, 100), (204, 96)))
    return board(sky + storm + smoke + plane + face + bang + dizzy)


def gameover_fire():
    """The fire got too big for the room: flames burst out of the window
    and over the roof, with smoke rising."""
    sky = rrect(56, 40, 448, 214, 26, SKY_LIGHT, outline=False)
    smoke = "".join(circle(x, y, r, GREY, extra='opacity="0.8"')
                    for x, y, r in ((230, 84, 24), (270, 70, 22), (318, 80, 26), (360, 68, 20)))
    wall = rrect(180, 130, 200, 124, 8, CREAM)
    roof = path("M164,136 L280,74 L396,136 Z", RED_DARK)
    window = rrect(206, 160, 84, 70, 8, "#3a2a2a")
    door = rrect(310, 180, 48, 74, 8, BROWN)
    flames = (flame(248, 230, 110, 150, RED, YELLOW) + flame(330, 138, 86, 88, ORANGE, YELLOW)
              + flame(200, 140, 70, 90, RED, YELLOW))
    face = (circle(232, 200, 7, OUTLINE, outline=False) + circle(264, 200, 7, OUTLINE, outline=False)
            + f'<path d="M228,186 L240,192 M268,186 L256,192" {stroke(4)}/>'
            + f'<path d="M236,222 Q248,212 260,222" fill="none" {stroke(4)}/>')
    return board(sky + smoke + wall + roof + window + door + flames + face)


def loading_bg():
    """The splash: a fire station in the middle of a sunny town."""
    w, h = 1024, 768
    sky = f'<rect width="{w}" height="{h}" fill="{SKY}"/>'
    sun = circle(860, 120, 60, YELLOW)
    clouds = "".join(ellipse(x, y, 90, 32, WHITE, extra='stroke-width="3"') for x, y in ((180, 130), (560, 90), (980, 200), (40, 260)))
    hills = (ellipse(200, 640, 420, 160, GREEN) + ellipse(850, 650, 460, 170, GREEN)
             + f'<rect y="600" width="{w}" height="168" fill="{GREEN}"/>')
    road = f'<rect y="640" width="{w}" height="90" fill="{GREY_DARK}"/>' + "".join(
        rrect(x, 680, 60, 10, 5, WHITE, outline=False) for x in range(20, w, 120))
    station = (rrect(312, 300, 400, 340, 10, RED) + path("M292,310 L512,190 L732,310 Z", RED_DARK)
               + rrect(352, 440, 320, 200, 12, CREAM) + "".join(
                   f'<line x1="352" y1="{y}" x2="672" y2="{y}" stroke="{GREY}" stroke-width="4"/>'
                   for y in range(470, 640, 30))
               + circle(512, 250, 28, WHITE) + path(
                   "M512,232 C498,250 502,262 512,268 C522,262 526,250 512,232 Z", RED, width=3)
               + rrect(340, 330, 70, 70, 8, SKY_LIGHT) + rrect(614, 330, 70, 70, 8, SKY_LIGHT))
    truck = (rrect(420, 520, 200, 90, 14, RED) + rrect(560, 490, 70, 60, 10, RED)
             + rrect(572, 500, 46, 30, 6, SKY_LIGHT) + rrect(430, 500, 110, 12, 5, GREY)
             + circle(460, 615, 24, OUTLINE) + circle(590, 615, 24, OUTLINE)
             + circle(460, 615, 9, GREY, outline=False) + circle(590, 615, 9, GREY, outline=False)
             + circle(600, 484, 10, SKY, extra='stroke-width="3"') + happy_face(500, 560, 34))
    return svg(w, h, sky + sun + clouds + hills + road + station + truck)


def main(out):
    write(out, "UI/dialog_bg.png", dialog_bg())
    # The dialog writes its own word (yes, no, OK, cancel) on these.
    write(out, "UI/dialog_btn_pos.png", pill_button(190, 84, GREEN, GREEN_DARK))
    write(out, "UI/dialog_btn_neg.png", pill_button(190, 84, RED, RED_DARK))
    write(out, "UI/home.png", round_button(BAR, SKY, SKY_DARK, icon_home))
    write(out, "UI/MG.png", round_button(BAR, ORANGE, RED_DARK, icon_grid))
    write(out, "UI/reset.png", round_button(BAR, YELLOW, ORANGE, icon_reset))
    write(out, "UI/photo.png", round_button(BAR, PURPLE, NAVY, icon_camera))
    write(out, "UI/right.png", round_button(BAR, GREEN, GREEN_DARK, icon_arrow))
    write(out, "UI/yes.png", round_button(120, GREEN, GREEN_DARK, icon_tick))
    write(out, "UI/no.png", round_button(120, RED, RED_DARK, icon_cross))
    write(out, "UI/hand_1.png", hand(1))
    write(out, "UI/hand_2.png", hand(2))
    write(out, "UI/hint.png", tilt_hint())
    write(out, "UI/turn.png", turn_phone())
    write(out, "UI/hint_finger.png", finger_hint())
    write(out, "UI/hint_keys.png", keys_hint())
    write(out, "UI/hint_keys_pad.png", keys_pad_hint())
    write(out, "UI/ready.png", word("READY", 460, 160, YELLOW, 112))
    write(out, "UI/go.png", word("GO!", 300, 160, GREEN, 130))
    write(out, "UI/gameover_bg.png", gameover_bg())
    write(out, "UI/gameover_crash.png", gameover_crash())
    write(out, "UI/gameover_fire.png", gameover_fire())
    write(out, "UI/loadingbg.png", loading_bg())


if __name__ == "__main__":
    main(sys.argv[1])
