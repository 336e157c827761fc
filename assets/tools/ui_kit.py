"""Pieces for the buttons, boards, particle textures and the finish page.

SVG space (y down) throughout; `up(H, y)` turns a game-space y into SVG y.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from style import (OUTLINE, RED, RED_DARK, SKY, SKY_LIGHT, SKY_DARK, YELLOW, ORANGE,  # noqa: E402,F401
                   GREEN, GREEN_DARK, WHITE, CREAM, GREY, GREY_DARK, ASPHALT, BROWN,
                   SKIN, SKIN_DARK, PURPLE, PURPLE_LIGHT, PINK, NAVY, OUTLINE_WIDTH,
                   svg, stroke, happy_face, up, write, rrect, circle, _stroke_for)

FONT = "font-family=\"Comfortaa\" font-weight=\"bold\""


def path(d, fill, outline=True, width=OUTLINE_WIDTH, extra=""):
    s = stroke(width) if outline else ""
    return f'<path d="{d}" fill="{fill}" {s} {extra}/>'


def ellipse(cx, cy, rx, ry, fill, outline=True, extra=""):
    return (f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fill}" '
            f'{_stroke_for(outline, extra)} {extra}/>')


def star_path(cx, cy, r_out, r_in, points=5, turn=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180 / points)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


def round_button(size, fill, dark, icon, pressed=False):
    """A round, raised button of `size` points with an icon drawn on top.

    `icon` is a function (cx, cy, r) -> SVG fragment."""
    c = size / 2
    r = c - 4
    shadow = circle(c, c + 3, r - 1, dark, outline=False)
    ring = YELLOW if pressed else WHITE
    body = circle(c, c, r - 3, fill, extra=f'')
    rim = f'<circle cx="{c}" cy="{c}" r="{r - 8}" fill="none" stroke="{ring}" stroke-width="3" opacity="0.8"/>'
    shine = ellipse(c - r * 0.3, c - r * 0.45, r * 0.3, r * 0.14, WHITE, outline=False,
                    extra='opacity="0.35" transform="rotate(-25 %s %s)"' % (c - r * 0.3, c - r * 0.45))
    return svg(size, size, shadow + body + rim + shine + icon(c, c, r * 0.58))


def pill_button(w, h, fill, dark):
    """A wide rounded button left blank: the game writes its word on it."""
    r = h / 2 - 4
    return svg(w, h, rrect(4, 7, w - 8, h - 11, r, dark, outline=False)
               + rrect(4, 4, w - 8, h - 11, r, fill)
               + rrect(14, 10, w - 28, (h - 11) * 0.32, (h - 11) * 0.16, WHITE, outline=False,
                       extra='opacity="0.3"'))


# --- icons (cx, cy, r) --------------------------------------------------------

def icon_home(cx, cy, r):
    roof = path(f"M{cx - r},{cy} L{cx},{cy - r} L{cx + r},{cy} Z", RED)
    house = rrect(cx - r * 0.72, cy - r * 0.1, r * 1.44, r * 1.05, 4, CREAM)
    door = rrect(cx - r * 0.2, cy + r * 0.35, r * 0.4, r * 0.6, 3, BROWN)
    return house + roof + door


def icon_grid(cx, cy, r):
    s = r * 0.82
    out = ""
    for (dx, dy), col in zip(((-1, -1), (1, -1), (-1, 1), (1, 1)), (RED, YELLOW, GREEN, SKY)):
        out += rrect(cx + (dx - 1) * s / 2 + (dx * 3), cy + (dy - 1) * s / 2 + dy * 3, s, s, 6, col)
    return out


def icon_reset(cx, cy, r):
    a0, a1 = math.radians(-60), math.radians(220)
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    arc = (f'<path d="M{x0:.1f},{y0:.1f} A{r},{r} 0 1 1 {x1:.1f},{y1:.1f}" fill="none" '
           f'stroke="{OUTLINE}" stroke-width="{r * 0.42:.1f}" stroke-linecap="round"/>'
           f'<path d="M{x0:.1f},{y0:.1f} A{r},{r} 0 1 1 {x1:.1f},{y1:.1f}" fill="none" '
           f'stroke="{WHITE}" stroke-width="{r * 0.22:.1f}" stroke-linecap="round"/>')
    head = path(f"M{x0 - r * 0.5:.1f},{y0 - r * 0.1:.1f} L{x0 + r * 0.35:.1f},{y0 - r * 0.35:.1f} "
                f"L{x0 + r * 0.15:.1f},{y0 + r * 0.5:.1f} Z", WHITE, width=3)
    return arc + head


def icon_camera(cx, cy, r):
    body = rrect(cx - r, cy - r * 0.55, r * 2, r * 1.4, 8, GREY_DARK)
    top = rrect(cx - r * 0.4, cy - r * 0.85, r * 0.8, r * 0.4, 4, GREY_DARK)
    lens = circle(cx, cy + r * 0.15, r * 0.5, SKY_LIGHT) + circle(cx, cy + r * 0.15, r * 0.22, NAVY, outline=False)
    flash = circle(cx + r * 0.7, cy - r * 0.3, r * 0.12, YELLOW, outline=False)
    return top + body + lens + flash


def icon_arrow(cx, cy, r):
    d = (f"M{cx - r},{cy - r * 0.35} L{cx + r * 0.1},{cy - r * 0.35} L{cx + r * 0.1},{cy - r * 0.85} "
         f"L{cx + r},{cy} L{cx + r * 0.1},{cy + r * 0.85} L{cx + r * 0.1},{cy + r * 0.35} "
         f"L{cx - r},{cy + r * 0.35} Z")
    return path(d, WHITE)


def icon_tick(cx, cy, r):
    d = f"M{cx - r * 0.8},{cy} L{cx - r * 0.2},{cy + r * 0.6} L{cx + r * 0.85},{cy - r * 0.6}"
    return (f'<path d="{d}" fill="none" stroke="{OUTLINE}" stroke-width="{r * 0.5:.1f}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="none" stroke="{WHITE}" stroke-width="{r * 0.28:.1f}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


def icon_cross(cx, cy, r):
    k = r * 0.65
    d = f"M{cx - k},{cy - k} L{cx + k},{cy + k} M{cx + k},{cy - k} L{cx - k},{cy + k}"
    return (f'<path d="{d}" stroke="{OUTLINE}" stroke-width="{r * 0.5:.1f}" stroke-linecap="round"/>'
            f'<path d="{d}" stroke="{WHITE}" stroke-width="{r * 0.28:.1f}" stroke-linecap="round"/>')


def flame(cx, base_y, w, h, outer, inner, face=False):
    """A cartoon flame standing on (cx, base_y), w wide and h tall."""
    x0, x1 = cx - w / 2, cx + w / 2
    top = base_y - h
    d = (f"M{cx},{base_y} C{x0 - w * 0.05},{base_y} {x0},{base_y - h * 0.45} {cx - w * 0.25},{base_y - h * 0.62} "
         f"C{cx - w * 0.2},{base_y - h * 0.45} {cx - w * 0.1},{base_y - h * 0.5} {cx - w * 0.08},{base_y - h * 0.6} "
         f"C{cx - w * 0.15},{base_y - h * 0.8} {cx},{top + h * 0.1} {cx + w * 0.05},{top} "
         f"C{cx + w * 0.15},{top + h * 0.25} {cx + w * 0.45},{base_y - h * 0.55} {x1},{base_y - h * 0.5} "
         f"C{x1 + w * 0.05},{base_y - h * 0.2} {x1 - w * 0.1},{base_y} {cx},{base_y} Z")
    ih = h * 0.5
    di = (f"M{cx},{base_y - 4} C{cx - w * 0.3},{base_y - 4} {cx - w * 0.3},{base_y - ih * 0.6} {cx},{base_y - ih} "
          f"C{cx + w * 0.3},{base_y - ih * 0.6} {cx + w * 0.3},{base_y - 4} {cx},{base_y - 4} Z")
    out = path(d, outer) + path(di, inner, outline=False)
    if face:
        out += happy_face(cx, base_y - h * 0.25, w * 0.22)
    return out


def person(cx, feet_y, height, shirt, hair, wave=True, seed=0):
    """A cheerful child-like figure, feet at feet_y (SVG), `height` tall."""
    u = height / 10
    head_r = u * 1.7
    head_y = feet_y - height + head_r + 2
    body_top = head_y + head_r - u * 0.3
    out = ""
    # legs
    out += rrect(cx - u * 1.1, feet_y - u * 3, u * 0.9, u * 3, u * 0.4, NAVY)
    out += rrect(cx + u * 0.2, feet_y - u * 3, u * 0.9, u * 3, u * 0.4, NAVY)
    # arms: one waving up, one down
    if wave:
        out += (f'<path d="M{cx + u * 1.2},{body_top + u} L{cx + u * 2.6},{body_top - u * 1.6}" '
                f'stroke="{OUTLINE}" stroke-width="{u * 1.0 + 4}" stroke-linecap="round"/>'
                f'<path d="M{cx + u * 1.2},{body_top + u} L{cx + u * 2.6},{body_top - u * 1.6}" '
                f'stroke="{shirt}" stroke-width="{u * 1.0}" stroke-linecap="round"/>')
        out += circle(cx + u * 2.7, body_top - u * 1.8, u * 0.6, SKIN, extra='stroke-width="3"')
    out += (f'<path d="M{cx - u * 1.2},{body_top + u} L{cx - u * 2.2},{body_top + u * 3}" '
            f'stroke="{OUTLINE}" stroke-width="{u * 1.0 + 4}" stroke-linecap="round"/>'
            f'<path d="M{cx - u * 1.2},{body_top + u} L{cx - u * 2.2},{body_top + u * 3}" '
            f'stroke="{shirt}" stroke-width="{u * 1.0}" stroke-linecap="round"/>')
    # body
    out += rrect(cx - u * 1.5, body_top, u * 3, feet_y - u * 2.6 - body_top, u * 1.0, shirt)
    # head and hair
    out += circle(cx, head_y, head_r, SKIN)
    out += path(f"M{cx - head_r},{head_y} A{head_r},{head_r} 0 0 1 {cx + head_r},{head_y} "
                f"Q{cx},{head_y - head_r * 0.5} {cx - head_r},{head_y} Z", hair, width=3)
    out += happy_face(cx, head_y + head_r * 0.15, head_r * 0.85)
    out += circle(cx - head_r * 0.55, head_y + head_r * 0.4, head_r * 0.15, PINK, outline=False,
                  extra='opacity="0.6"')
    out += circle(cx + head_r * 0.55, head_y + head_r * 0.4, head_r * 0.15, PINK, outline=False,
                  extra='opacity="0.6"')
    return out
