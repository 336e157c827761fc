"""Drawing pieces for the rescue scenes: the burning house, the rescue gear,
the hydrant, the room fires and the rescue planes' parts.

Builds on the house style (style.py) and the menus kit (faces, wheels,
flames, planes), so the rescues look like the rest of the game. Everything
returns SVG fragments in SVG space (y down); pictures whose features are given
in the game's space (origin bottom-left, y up) convert with `up(H, y)`.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from style import (OUTLINE, RED, RED_DARK, SKY, SKY_LIGHT, SKY_DARK, YELLOW, ORANGE,  # noqa: E402,F401
                   GREEN, GREEN_DARK, WHITE, CREAM, GREY, GREY_DARK, ASPHALT, BROWN,
                   SKIN, PURPLE, PURPLE_LIGHT, PINK, NAVY, svg, stroke, rrect, circle,
                   happy_face, up, write)
from menus_kit import (path, ellipse, poly, line, group, eyes, smile,  # noqa: E402,F401
                       cheek, wheel, beacon, windscreen_face, cloud, tree, flame, sun,
                       jet_plane, propeller_plane)

BRICK = "#d9774b"
BRICK_DARK = "#b85c35"
WOOD = "#c98a4f"
WOOD_DARK = "#9a6232"
ROOM_WALL = "#ffe6a8"
INTERIOR = "#241c2e"      # what a dark room looks like through an opening
RUBBER = "#ffb02e"        # the cushion's bright orange-yellow


def hole_mask(mask_id, W, H, holes):
    """A mask that keeps everything but the rounded rects `holes` (SVG x, y, w, h, r)."""
    cut = "".join(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="black"/>'
                  for x, y, w, h, r in holes)
    return (f'<mask id="{mask_id}" maskUnits="userSpaceOnUse" x="0" y="0" width="{W}" height="{H}">'
            f'<rect x="0" y="0" width="{W}" height="{H}" fill="white"/>{cut}</mask>')


def inner_shadow(x, y, w, h, r, clip_id):
    """A soft dark rim just inside an opening, so it reads as a deep room.

    Only the rim is painted: the middle of the opening stays fully clear, so a
    person standing behind the picture is seen at full brightness."""
    return (f'<clipPath id="{clip_id}"><rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}"/></clipPath>'
            f'<g clip-path="url(#{clip_id})">'
            f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="none" '
            f'stroke="{INTERIOR}" stroke-width="14" opacity="0.5"/>'
            f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="none" '
            f'stroke="{INTERIOR}" stroke-width="6" opacity="0.6"/></g>')


def ladder_rails(x0, y0, x1, y1, width, rungs, rail=GREY, rung=WHITE, thick=7):
    """A straight ladder between two points, `width` across, with `rungs` rungs."""
    dx, dy = x1 - x0, y1 - y0
    ln = math.hypot(dx, dy) or 1
    nx, ny = -dy / ln * width / 2, dx / ln * width / 2
    out = ""
    for i in range(rungs):
        t = (i + 0.5) / rungs
        px, py = x0 + dx * t, y0 + dy * t
        out += line(px - nx, py - ny, px + nx, py + ny, thick, OUTLINE)
        out += line(px - nx, py - ny, px + nx, py + ny, thick - 4, rung)
    for s in (1, -1):
        out += line(x0 + s * nx, y0 + s * ny, x1 + s * nx, y1 + s * ny, thick + 3, OUTLINE)
        out += line(x0 + s * nx, y0 + s * ny, x1 + s * nx, y1 + s * ny, thick - 2, rail)
    return out


def round_button(W, H, ring, face):
    """A big round push button filling W x H, with a coloured ring and a face colour."""
    cx, cy, r = W / 2, H / 2, min(W, H) / 2 - 3
    return (circle(cx, cy + 2, r, OUTLINE, outline=False, extra='opacity="0.25"')
            + circle(cx, cy, r, ring) + circle(cx, cy, r * 0.78, face, outline=False)
            + path(f"M{cx - r * 0.55},{cy - r * 0.35} Q{cx - r * 0.3},{cy - r * 0.62} {cx + r * 0.05},{cy - r * 0.66}",
                   "none", extra=f'stroke="{WHITE}" stroke-width="5" stroke-linecap="round" opacity="0.7"'))


def cushion(cx, base, w, h, stage, face=True):
    """The rescue cushion lying on `base` (SVG y), w wide and h high.

    stage 0 is flat and wrinkled, 1 half full, 2 full and bouncy with a smile."""
    if stage == 0:
        top = base - h
        d = (f"M{cx - w / 2},{base} L{cx - w / 2 + 6},{top + 6} "
             f"Q{cx - w / 4},{top - 6} {cx - w / 8},{top + 4} Q{cx},{top + 12} {cx + w / 8},{top} "
             f"Q{cx + w / 4},{top - 8} {cx + w / 2 - 8},{top + 6} L{cx + w / 2},{base} Z")
        out = path(d, "#d9942a")
        for i in (-0.3, 0, 0.3):
            out += line(cx + w * i - 10, base - 6, cx + w * i + 8, top + 10, 3, "#a86c1c")
        return out
    top = base - h
    r = h * (0.45 if stage == 1 else 0.5)
    out = ellipse(cx, base - 2, w * 0.48, 8, OUTLINE, outline=False, extra='opacity="0.25"')
    out += rrect(cx - w / 2, top, w, h, r, RUBBER)
    # a red stripe round the side and two air chambers
    out += rrect(cx - w / 2 + 10, top + h * 0.55, w - 20, h * 0.16, h * 0.08, RED, outline=False)
    out += line(cx, top + 8, cx, top + h * 0.5, 3, "#d9942a")
    out += path(f"M{cx - w / 2 + r * 0.6},{top + h * 0.22} Q{cx - w / 4},{top + 4} {cx - w / 8},{top + h * 0.16}",
                "none", extra=f'stroke="{WHITE}" stroke-width="6" stroke-linecap="round" opacity="0.7"')
    if face and stage == 2:
        out += happy_face(cx + w * 0.26, top + h * 0.36, h * 0.3)
    return out


def flame_pair(cx, base, w, h, frame, colour):
    """A room fire: one big flame with a small one at each foot. colour 'red' or 'purple'."""
    if colour == "red":
        outer, mid, inner = RED, ORANGE, YELLOW
    else:
        outer, mid, inner = PURPLE, "#c27bf2", PURPLE_LIGHT
    f = frame % 2
    out = flame(cx - w * 0.3, base, w * 0.45, h * (0.5 if f == 0 else 0.42), 1 + f, outer, inner, mid)
    out += flame(cx + w * 0.3, base, w * 0.45, h * (0.42 if f == 0 else 0.52), 2 - f, outer, inner, mid)
    out += flame(cx, base, w * 0.72, h * (0.98 if f == 0 else 0.9), f, outer, inner, mid)
    return out
