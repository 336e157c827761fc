"""The house style every picture generator draws with.

One flat cartoon look: rounded shapes, bold dark outlines, a bright limited
palette. Import it from a generator (sys.path gets assets/tools) and build SVG
strings with the helpers below. SVG space is y down; `up(H, y)` turns a
game-space y (up from the bottom) into SVG y.
"""

import os
import re

# Palette (hex). Keep to these so the whole game looks like one game.
OUTLINE = "#2b2233"        # the dark outline on everything
RED = "#e8382f"            # fire-engine red
RED_DARK = "#b7231d"
SKY = "#5ec8f2"            # sky blue
SKY_LIGHT = "#bfe9fb"
SKY_DARK = "#2f8fc7"
YELLOW = "#ffd23f"         # sunny yellow
ORANGE = "#ff8c2b"
GREEN = "#5cc95a"          # grass green
GREEN_DARK = "#33934a"
WHITE = "#ffffff"
CREAM = "#fff6df"
GREY = "#9aa3ad"
GREY_DARK = "#5d6670"
ASPHALT = "#4a4f58"
BROWN = "#a8693a"
SKIN = "#ffd3a8"
SKIN_DARK = "#c98b5a"
PURPLE = "#9b4de0"         # the purple fire
PURPLE_LIGHT = "#d6a6ff"
PINK = "#ff7fb0"
NAVY = "#2d3e8c"

OUTLINE_WIDTH = 4          # points, at 1x; pictures are rendered at 2x


def svg(width, height, body, view_box=None):
    """A whole SVG document of `width` x `height` points."""
    vb = view_box or f"0 0 {width} {height}"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="{vb}">\n{body}\n</svg>\n')


def up(height, y):
    """Game-space y (up from the bottom) to SVG y."""
    return height - y


def write(outdir, resource, text):
    """Write OUTDIR/<resource>.svg, making folders as needed."""
    path = os.path.join(outdir, resource + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(text)


def stroke(width=OUTLINE_WIDTH, color=OUTLINE):
    return f'stroke="{color}" stroke-width="{width}" stroke-linejoin="round" stroke-linecap="round"'


def _stroke_for(outline, extra):
    """The outline, unless `extra` brings its own stroke width."""
    if not outline:
        return ""
    m = re.search(r'stroke-width="([0-9.]+)"', extra)
    if m:
        return stroke(float(m.group(1))).replace(f'stroke-width="{float(m.group(1))}"', "")
    return stroke()


def rrect(x, y, w, h, r, fill, outline=True, extra=""):
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" fill="{fill}" '
            f'{_stroke_for(outline, extra)} {extra}/>')


def circle(cx, cy, r, fill, outline=True, extra=""):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" {_stroke_for(outline, extra)} {extra}/>'


def happy_face(cx, cy, r):
    """Two dot eyes and a smile, sized to a head of radius r."""
    e = r * 0.12
    return (f'<circle cx="{cx - r * 0.35}" cy="{cy - r * 0.1}" r="{e}" fill="{OUTLINE}"/>'
            f'<circle cx="{cx + r * 0.35}" cy="{cy - r * 0.1}" r="{e}" fill="{OUTLINE}"/>'
            f'<path d="M{cx - r * 0.4},{cy + r * 0.25} Q{cx},{cy + r * 0.65} {cx + r * 0.4},{cy + r * 0.25}" '
            f'fill="none" {stroke(max(2, r * 0.08))}/>')
