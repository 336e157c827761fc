"""Drawing pieces shared by the menu, drive and dress-up pictures.

Everything returns SVG fragments in SVG space (y down). Pictures whose
features are given in the game's space (origin bottom-left, y up) convert
with `up(H, y)`.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from style import (OUTLINE, RED, RED_DARK, SKY, SKY_LIGHT, SKY_DARK, YELLOW, ORANGE,  # noqa: E402
                   GREEN, GREEN_DARK, WHITE, CREAM, GREY, GREY_DARK, ASPHALT, BROWN,
                   SKIN, SKIN_DARK, PURPLE, PURPLE_LIGHT, PINK, NAVY, svg, stroke,
                   rrect, circle, happy_face, up, write)


def path(d, fill, outline=True, width=None, extra=""):
    s = stroke(width) if (outline and width) else (stroke() if outline else "")
    if "stroke=" in extra:
        s = ""
    return f'<path d="{d}" fill="{fill}" {s} {extra}/>'


def ellipse(cx, cy, rx, ry, fill, outline=True, extra=""):
    s = stroke() if outline and "stroke=" not in extra else ""
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fill}" {s} {extra}/>'


def poly(points, fill, outline=True, extra=""):
    s = stroke() if outline and "stroke=" not in extra else ""
    pts = " ".join(f"{x:.1f},{y:.1f}" for x, y in points)
    return f'<polygon points="{pts}" fill="{fill}" {s} {extra}/>'


def line(x1, y1, x2, y2, width=4, color=OUTLINE):
    return (f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" '
            f'{stroke(width, color)}/>')


def group(body, tx=0, ty=0, scale=1.0, rotate=0.0, extra=""):
    t = f"translate({tx},{ty})"
    if rotate:
        t += f" rotate({rotate})"
    if scale != 1.0:
        t += f" scale({scale})"
    return f'<g transform="{t}" {extra}>{body}</g>'


def star_points(cx, cy, r_out, r_in, n=5, turn=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx, cy, r, fill=YELLOW, outline=True):
    return poly(star_points(cx, cy, r, r * 0.48), fill, outline)


def heart(cx, cy, s, fill=PINK):
    d = (f"M{cx},{cy + 0.85 * s} C{cx - 1.3 * s},{cy - 0.05 * s} {cx - 0.75 * s},{cy - 0.95 * s} "
         f"{cx},{cy - 0.4 * s} C{cx + 0.75 * s},{cy - 0.95 * s} {cx + 1.3 * s},{cy - 0.05 * s} "
         f"{cx},{cy + 0.85 * s}Z")
    return path(d, fill)


# --- landscape ---------------------------------------------------------------

def cloud(cx, cy, s=1.0, fill=WHITE, outline=True):
    """A puffy cloud about 160 x 80 points at s = 1, centred on (cx, cy)."""
    d = (f"M{cx - 70 * s},{cy + 30 * s} "
         f"C{cx - 100 * s},{cy + 30 * s} {cx - 100 * s},{cy - 10 * s} {cx - 65 * s},{cy - 8 * s} "
         f"C{cx - 65 * s},{cy - 45 * s} {cx - 15 * s},{cy - 50 * s} {cx - 5 * s},{cy - 25 * s} "
         f"C{cx + 10 * s},{cy - 55 * s} {cx + 65 * s},{cy - 45 * s} {cx + 60 * s},{cy - 5 * s} "
         f"C{cx + 100 * s},{cy - 8 * s} {cx + 100 * s},{cy + 30 * s} {cx + 70 * s},{cy + 30 * s} Z")
    return path(d, fill, outline)


def sun(cx, cy, r):
    rays = []
    for i in range(12):
        a = math.radians(i * 30)
        rays.append(line(cx + (r + 10) * math.cos(a), cy + (r + 10) * math.sin(a),
                         cx + (r + 28) * math.cos(a), cy + (r + 28) * math.sin(a), 7, ORANGE))
    return "".join(rays) + circle(cx, cy, r, YELLOW) + happy_face(cx, cy + 4, r * 0.8)


def tree(x, ground, s=1.0, round_top=True):
    """A lollipop or pine tree standing on `ground` (SVG y)."""
    trunk = rrect(x - 9 * s, ground - 50 * s, 18 * s, 52 * s, 5 * s, BROWN)
    if round_top:
        top = circle(x, ground - 85 * s, 48 * s, GREEN)
        shine = circle(x - 16 * s, ground - 100 * s, 12 * s, "#8fe08d", outline=False)
        return trunk + top + shine
    top = poly([(x, ground - 150 * s), (x + 45 * s, ground - 40 * s), (x - 45 * s, ground - 40 * s)],
               GREEN_DARK)
    return trunk + top


def hill(cx, base, w, h, fill=GREEN, outline=True):
    d = f"M{cx - w / 2},{base} Q{cx},{base - 2 * h} {cx + w / 2},{base} Z"
    return path(d, fill, outline)


def house(x, ground, w, h, wall=CREAM, roof=RED, door=True):
    """A small house with a pitched roof; x is its left edge, ground its foot (SVG y)."""
    top = ground - h
    body = rrect(x, top, w, h, 6, wall)
    r = poly([(x - 12, top + 6), (x + w / 2, top - h * 0.55), (x + w + 12, top + 6)], roof)
    win = rrect(x + w * 0.15, top + h * 0.2, w * 0.28, h * 0.28, 5, SKY_LIGHT)
    d = rrect(x + w * 0.58, ground - h * 0.5, w * 0.26, h * 0.5, 6, BROWN) if door else ""
    return body + r + win + d


def wrapped(fn, x, period, *args, **kw):
    """Draw fn at x and at x +- period so a tiled picture stays seamless."""
    return fn(x - period, *args, **kw) + fn(x, *args, **kw) + fn(x + period, *args, **kw)


# --- faces, wheels, vehicles ---------------------------------------------------

def eyes(cx, cy, w, h, look=0.15):
    """Two big friendly eyes side by side filling a w x h box centred on (cx, cy)."""
    rx = w * 0.22
    ry = h * 0.42
    out = ""
    for sx in (-1, 1):
        ex = cx + sx * w * 0.24
        out += ellipse(ex, cy, rx, ry, WHITE)
        out += ellipse(ex + rx * look, cy + ry * 0.1, rx * 0.5, ry * 0.55, OUTLINE, outline=False)
        out += circle(ex + rx * look - rx * 0.18, cy - ry * 0.15, rx * 0.16, WHITE, outline=False)
    return out


def windscreen_face(x, y, w, h, glass=SKY_LIGHT, r=14):
    """A windscreen (left-top x, y; w x h) with eyes in it: every vehicle smiles."""
    return rrect(x, y, w, h, r, glass) + eyes(x + w / 2, y + h * 0.5, w * 0.9, h * 0.8)


def smile(cx, cy, w, width=4):
    return (f'<path d="M{cx - w / 2},{cy} Q{cx},{cy + w * 0.45} {cx + w / 2},{cy}" '
            f'fill="none" {stroke(width)}/>')


def cross_face(cx, cy, s):
    """The face of everything to steer round, on the road and in the sky:
    dot eyes under brows slanting down to the middle, and a frown."""
    b = ""
    for side in (-1, 1):
        ex = cx + side * s * 0.42
        b += circle(ex, cy, s * 0.13, OUTLINE, outline=False)
        b += line(ex - side * s * 0.28, cy - s * 0.26, ex + side * s * 0.2, cy - s * 0.44, max(3, s * 0.12))
    b += path(f"M{cx - s * 0.36},{cy + s * 0.5} Q{cx},{cy + s * 0.22} {cx + s * 0.36},{cy + s * 0.5}",
              "none", extra=stroke(max(3, s * 0.12)))
    return b


def cheek(cx, cy, r):
    return circle(cx, cy, r, PINK, outline=False, extra='opacity="0.7"')


def wheel(cx, cy, r, hub=GREY, tyre=OUTLINE):
    """A tyre with a hub and five bolts, so that a turning wheel shows it turns."""
    out = circle(cx, cy, r - 2, tyre, outline=False)
    out += circle(cx, cy, r * 0.55, hub)
    for i in range(5):
        a = math.radians(i * 72 - 90)
        out += circle(cx + r * 0.32 * math.cos(a), cy + r * 0.32 * math.sin(a), r * 0.07, GREY_DARK,
                      outline=False)
    out += circle(cx, cy, r * 0.12, WHITE, outline=False)
    # a light mark on the tyre shows the turn even on a blur
    out += circle(cx, cy - r * 0.78, r * 0.1, GREY_DARK, outline=False)
    return out


def beacon(cx, base, on=True, color=SKY):
    """A roof light; `on` gives it a glow."""
    glow = circle(cx, base - 12, 22, YELLOW if color == YELLOW else SKY_LIGHT, outline=False,
                  extra='opacity="0.6"') if on else ""
    return glow + rrect(cx - 12, base - 22, 24, 22, 8, color if on else SKY_DARK)


def ladder(x1, y1, x2, y2, width=22, rungs=8, rail=GREY):
    """A straight ladder from (x1, y1) to (x2, y2), `width` across."""
    dx, dy = x2 - x1, y2 - y1
    ln = math.hypot(dx, dy) or 1
    nx, ny = -dy / ln * width / 2, dx / ln * width / 2
    out = ""
    for i in range(rungs + 1):
        t = (i + 0.5) / (rungs + 1)
        px, py = x1 + dx * t, y1 + dy * t
        out += line(px - nx, py - ny, px + nx, py + ny, 4, OUTLINE)
    out += line(x1 + nx, y1 + ny, x2 + nx, y2 + ny, 6, OUTLINE)
    out += line(x1 - nx, y1 - ny, x2 - nx, y2 - ny, 6, OUTLINE)
    out += line(x1 + nx, y1 + ny, x2 + nx, y2 + ny, 3, rail)
    out += line(x1 - nx, y1 - ny, x2 - nx, y2 - ny, 3, rail)
    return out


def ladder_truck(W, top, wheels, wheel_r, ground, cab_x, with_wheels=False, body=RED, light_on=True):
    """The crew's ladder truck facing right.

    W wide; `top` = SVG y of the rear body's top (the roof light rises about 40
    points above it); wheels = wheel centre x list (SVG); ground = SVG y where
    the tyres touch; cab_x = SVG x where the cab begins. The body's underside
    sits at the wheel centres, so wheels drawn on top or beneath both look right.
    """
    wy = ground - wheel_r
    under = wy + wheel_r * 0.1
    H = (ground - top) / 0.62
    x0 = W * 0.04
    x1 = W * 0.97
    out = ""
    # mudguard shadow behind the wheels
    for wx in wheels:
        out += circle(wx, wy, wheel_r + 7, OUTLINE, outline=False)
    # rear body
    out += rrect(x0, top + H * 0.12, cab_x - x0 + 10, under - top - H * 0.12, 14, body)
    # white stripe and lockers
    out += rrect(x0 + 6, under - (under - top) * 0.42, cab_x - x0 - 2, 12, 4, WHITE, outline=False)
    n = 3
    lw = (cab_x - x0 - 30) / n
    for i in range(n):
        out += rrect(x0 + 14 + i * (lw + 4), top + H * 0.2, lw - 6, (under - top) * 0.36, 6, RED_DARK)
    # cab
    cab_top = top - H * 0.02
    d = (f"M{cab_x},{under} L{cab_x},{cab_top + 16} Q{cab_x},{cab_top} {cab_x + 16},{cab_top} "
         f"L{x1 - 40},{cab_top} Q{x1 - 14},{cab_top} {x1 - 8},{cab_top + 40} L{x1},{under - 24} "
         f"Q{x1},{under} {x1 - 20},{under} Z")
    out += path(d, body)
    ws_w = (x1 - cab_x) * 0.62
    out += windscreen_face(cab_x + (x1 - cab_x) * 0.3, cab_top + 12, ws_w, (under - cab_top) * 0.42)
    out += smile(cab_x + (x1 - cab_x) * 0.6, cab_top + (under - cab_top) * 0.68, ws_w * 0.5)
    out += rrect(x1 - 14, under - 34, 16, 14, 5, YELLOW)  # headlight
    out += rrect(x0 - 4, under - 16, x1 - x0 + 8, 14, 6, GREY_DARK)  # bumper line
    out += beacon(cab_x + 40, cab_top + 2, light_on, SKY)
    # ladder on the roof, resting on two posts
    ly = top + H * 0.04
    out += rrect(x0 + 20, ly, 12, top + H * 0.12 - ly + 4, 3, GREY_DARK)
    out += rrect(cab_x - 30, ly, 12, top + H * 0.12 - ly + 4, 3, GREY_DARK)
    out += ladder(x0 + 4, ly, cab_x + 30, ly, 20, 9)
    if with_wheels:
        for wx in wheels:
            out += wheel(wx, wy, wheel_r)
    return out


def tank_truck(W, top, under, body=RED, phase=0, wheels=(), wheel_r=0):
    """The crew's big water-tank truck facing right (a hose reel and a round tank).

    `top` and `under` are the SVG y of the roof and the underside; the dark
    chassis along the underside lets wheels sit anywhere beneath it. `phase`
    0..3 animates the roof lights and the water in the tank's window. Wheels
    (centre x list, at y = under) are drawn only when given.
    """
    x0 = W * 0.05
    x1 = W * 0.97
    cab_x = W * 0.70
    H = (under - top) / 0.8
    wy = under
    out = ""
    # chassis
    out += rrect(x0, under - 40, x1 - x0, 40, 12, GREY_DARK)
    # tank: a big rounded drum
    tank_top = top + H * 0.10
    out += rrect(x0 + 4, tank_top, cab_x - x0 - 4, under - 30 - tank_top, 60, body)
    out += rrect(x0 + 30, tank_top + 18, cab_x - x0 - 60, 14, 7, WHITE, outline=False,
                 extra='opacity="0.5"')
    # tank window with sloshing water
    wx0, wy0, ww, wh = x0 + 60, tank_top + 46, cab_x - x0 - 120, (under - 30 - tank_top) * 0.38
    out += rrect(wx0, wy0, ww, wh, 14, SKY_LIGHT)
    lvl = wy0 + wh * 0.45
    tilt = [10, 0, -10, 0][phase % 4]
    out += (f'<path d="M{wx0 + 4},{lvl + tilt} Q{wx0 + ww / 2},{lvl - tilt * 1.5 - 6} {wx0 + ww - 4},{lvl - tilt} '
            f'L{wx0 + ww - 4},{wy0 + wh - 8} Q{wx0 + ww - 4},{wy0 + wh - 4} {wx0 + ww - 14},{wy0 + wh - 4} '
            f'L{wx0 + 14},{wy0 + wh - 4} Q{wx0 + 4},{wy0 + wh - 4} {wx0 + 4},{wy0 + wh - 12} Z" fill="{SKY}"/>')
    out += rrect(wx0, wy0, ww, wh, 14, "none")
    # hose reel on the side
    out += circle(x0 + 48, under - 60, 22, YELLOW) + circle(x0 + 48, under - 60, 8, OUTLINE, outline=False)
    # cab
    cab_top = top + H * 0.02
    d = (f"M{cab_x - 6},{under - 10} L{cab_x - 6},{cab_top + 18} Q{cab_x - 6},{cab_top} {cab_x + 12},{cab_top} "
         f"L{x1 - 30},{cab_top} Q{x1 - 6},{cab_top} {x1 - 4},{cab_top + 30} L{x1},{under - 26} "
         f"Q{x1},{under - 6} {x1 - 20},{under - 6} Z")
    out += path(d, body)
    ws_w = (x1 - cab_x) * 0.7
    out += windscreen_face(cab_x + (x1 - cab_x) * 0.22, cab_top + 14, ws_w, (under - cab_top) * 0.40)
    out += smile(cab_x + (x1 - cab_x) * 0.57, cab_top + (under - cab_top) * 0.66, ws_w * 0.5)
    out += rrect(x1 - 14, under - 40, 16, 14, 5, YELLOW)
    # two roof lights blinking in turn
    out += beacon(cab_x + 26, cab_top + 2, phase % 2 == 0, SKY)
    out += beacon(x1 - 40, cab_top + 2, phase % 2 == 1, RED_DARK if phase % 2 == 0 else YELLOW)
    for wx in wheels:
        out += wheel(wx, wy, wheel_r)
    return out


def propeller_plane(W, H, body=RED, wing=YELLOW):
    """A chubby propeller water plane facing right, filling W x H (no wheels)."""
    cy = H * 0.55
    out = ""
    # tail fin
    out += path(f"M{W * 0.05},{cy} L{W * 0.03},{H * 0.08} Q{W * 0.05},{H * 0.02} {W * 0.12},{H * 0.08} "
                f"L{W * 0.30},{cy - H * 0.12} Z", body)
    # fuselage
    out += path(f"M{W * 0.04},{cy - H * 0.04} Q{W * 0.20},{cy - H * 0.30} {W * 0.55},{cy - H * 0.34} "
                f"Q{W * 0.86},{cy - H * 0.36} {W * 0.90},{cy} Q{W * 0.86},{cy + H * 0.36} {W * 0.50},{cy + H * 0.34} "
                f"Q{W * 0.20},{cy + H * 0.28} {W * 0.04},{cy + H * 0.06} Z", body)
    out += rrect(W * 0.18, cy + H * 0.06, W * 0.6, H * 0.07, H * 0.035, WHITE, outline=False)
    out += ellipse(W * 0.12, cy - H * 0.02, W * 0.10, H * 0.05, wing)
    # wing seen from the side
    out += rrect(W * 0.32, cy - H * 0.02, W * 0.32, H * 0.12, H * 0.06, wing)
    # cockpit face
    out += windscreen_face(W * 0.60, cy - H * 0.30, W * 0.20, H * 0.22, r=14)
    out += smile(W * 0.80, cy + H * 0.14, W * 0.07)
    # nose and propeller
    out += circle(W * 0.91, cy, H * 0.09, GREY)
    out += ellipse(W * 0.955, cy, W * 0.022, H * 0.34, GREY_DARK)
    return out


def jet_plane(W, H, body=RED, wing=YELLOW):
    """A pointy little jet facing right, filling W x H (no wheels)."""
    cy = H * 0.50
    out = ""
    out += path(f"M{W * 0.03},{H * 0.08} L{W * 0.16},{H * 0.08} L{W * 0.30},{cy - H * 0.1} "
                f"L{W * 0.08},{cy} Z", body)
    d = (f"M{W * 0.06},{cy - H * 0.08} L{W * 0.70},{cy - H * 0.14} Q{W * 0.90},{cy - H * 0.12} {W * 0.99},{cy + H * 0.04} "
         f"Q{W * 0.90},{cy + H * 0.16} {W * 0.70},{cy + H * 0.18} L{W * 0.10},{cy + H * 0.14} Z")
    out += path(d, body)
    out += rrect(W * 0.12, cy + H * 0.03, W * 0.6, H * 0.05, H * 0.02, WHITE, outline=False)
    out += path(f"M{W * 0.32},{cy + H * 0.02} L{W * 0.60},{cy + H * 0.02} L{W * 0.42},{cy + H * 0.34} "
                f"L{W * 0.30},{cy + H * 0.34} Z", wing)
    out += path(f"M{W * 0.58},{cy - H * 0.12} Q{W * 0.66},{cy - H * 0.42} {W * 0.84},{cy - H * 0.11} Z", SKY_LIGHT)
    out += eyes(W * 0.72, cy - H * 0.20, W * 0.13, H * 0.14)
    out += smile(W * 0.90, cy + H * 0.04, W * 0.05, 3)
    out += ellipse(W * 0.04, cy + H * 0.03, W * 0.03, H * 0.07, ORANGE)
    return out


# --- fire ---------------------------------------------------------------------

def flame(cx, base, w, h, frame=0, outer=RED, inner=YELLOW, mid=ORANGE, outline=True):
    """A three-tongue cartoon flame standing on `base` (SVG y); frame 0..2 flickers.

    Without the outline it can be heaped up by the hundred (the big fire's
    particles) without the dark rims turning the heap muddy."""
    sway = [0, 0.12, -0.1][frame % 3] * w
    tall = [1.0, 0.92, 1.06][frame % 3]

    def tongue(scale, colour, outline=True):
        hw = w * 0.5 * scale
        hh = h * tall * scale
        b = base - (1 - scale) * h * 0.05
        d = (f"M{cx - hw},{b - hh * 0.28} "
             f"Q{cx - hw * 1.05},{b - hh * 0.62} {cx - hw * 0.55 + sway * 0.5},{b - hh * 0.78} "
             f"Q{cx - hw * 0.5},{b - hh * 0.55} {cx - hw * 0.25},{b - hh * 0.52} "
             f"Q{cx - hw * 0.3},{b - hh * 0.85} {cx + sway},{b - hh} "
             f"Q{cx + hw * 0.2},{b - hh * 0.7} {cx + hw * 0.3},{b - hh * 0.6} "
             f"Q{cx + hw * 0.5},{b - hh * 0.72} {cx + hw * 0.62 + sway * 0.5},{b - hh * 0.82} "
             f"Q{cx + hw * 1.1},{b - hh * 0.5} {cx + hw},{b - hh * 0.26} "
             f"Q{cx + hw * 0.9},{b} {cx},{b} Q{cx - hw * 0.9},{b} {cx - hw},{b - hh * 0.28} Z")
        return path(d, colour, outline)
    return tongue(1.0, outer, outline) + tongue(0.7, mid, False) + tongue(0.42, inner, False)
