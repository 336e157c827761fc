"""Cuts each rendered picture to its drawn part, and makes it no larger than
any screen shows it.

A picture drawn with wide see-through borders ships as the rectangle around
its visible pixels, with a ring of RING see-through pixels kept around it so
that a renderer's linear filtering (and the engine's shrinking of art finer
than the screen) reads the same texels at its edges as it did before the cut.
A picture that every supported screen draws smaller than the art's own
ART_SCALE pixels a point (the table in DRAWN_SCALES, measured over whole
play-throughs by scripts/measure-drawn-scales) is made smaller to match, with
SCALE_MARGIN to spare; never larger, and only where that saves at least a
fifth of each side.

The game still sizes and places every picture as designed. The index
(TRIM_INDEX in the resources folder) says where the file's pixels sit in the
picture as designed, one line a picture that is not shipped whole:

    <resource> <width> <height> <left> <top> <cut width> <cut height> <file width> <file height>

the first six in pixels of the picture as rendered from its SVG, the last two
the file's own. The engine reads it in engine/media/picture_trim.cpp.
"""

import math
import os
import re
import subprocess

import textfiles

ART_SCALE = 2.0     # pixels a point every picture is rendered at
RING = 2            # see-through pixels kept around the drawn part
# The cut's edges fall on multiples of this many pixels: drawn at a whole
# share of the art's size (a half, a quarter, the 4:3 screens), the file's
# pixels then land where the whole picture's did, and a renderer that rounds
# to whole texels picks the same ones.
ALIGN = 8
KEEP_AT_MOST = 0.9  # a cut that keeps more of the picture than this is not worth it
SCALE_MARGIN = 1.1  # room above the largest size measured
SHRINK_AT_MOST = 0.8  # a picture is made smaller only when that saves at least a fifth a side
TRIM_INDEX = "picture-trims.txt"
DRAWN_SCALES = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                            "pictures", "drawn-scales.txt")

_BOX = re.compile(r"^(\d+)x(\d+)\+(-?\d+)\+(-?\d+)$")


def read_drawn_scales(path=DRAWN_SCALES):
    """resource -> the most screen pixels a point any supported screen draws it at."""
    scales = {}
    try:
        lines = open(path, encoding="utf-8").read().splitlines()
    except OSError:
        return scales
    for line in lines:
        fields = line.split()
        if len(fields) == 2 and not line.startswith("#"):
            scales[fields[0]] = float(fields[1])
    return scales


def stored_scale(resource, scales):
    """Pixels a point the picture is shipped at."""
    drawn = scales.get(resource)
    if drawn is None:
        return ART_SCALE
    wanted = min(ART_SCALE, drawn * SCALE_MARGIN)
    return wanted if wanted <= ART_SCALE * SHRINK_AT_MOST else ART_SCALE


def settings_text(scales):
    """What the cut and size of every picture depend on besides its SVG."""
    lines = [f"ring {RING}, align {ALIGN}, keep at most {KEEP_AT_MOST}, margin {SCALE_MARGIN}, "
             f"shrink at most {SHRINK_AT_MOST}"]
    lines += [f"{r} {s:g}" for r, s in sorted(scales.items())]
    return "\n".join(lines) + "\n"


def settings_file(cache, scales):
    """A file whose time stamp says when the cut settings or the drawn-size
    table last changed, so a change renders every picture again."""
    path = os.path.join(cache, "pictures", "trim-settings.txt")
    text = settings_text(scales)
    return textfiles.write_if_changed(path, text)


def drawn_box(png, width, height):
    """(left, top, width, height) around every pixel that is not fully
    transparent, or None when there is none."""
    # A black (see-through) frame first: the trim then cuts alpha 0 alone,
    # whatever colour the corners have.
    out = subprocess.run(["convert", png, "-alpha", "extract", "-bordercolor", "black",
                          "-border", "1", "-format", "%@", "info:"],
                         capture_output=True, text=True, check=True).stdout.strip()
    m = _BOX.match(out)
    if not m:
        return None
    w, h, x, y = (int(g) for g in m.groups())
    x, y = x - 1, y - 1
    if w <= 0 or h <= 0 or x < 0 or y < 0 or x + w > width or y + h > height:
        return None
    return x, y, w, h


def plan(width, height, box, scale):
    """(left, top, cut width, cut height, file width, file height) of the
    picture to ship, or None to ship it whole."""
    if box is None:
        left, top, cw, ch = 0, 0, width, height
    else:
        x, y, w, h = box
        left = max(0, (x - RING) // ALIGN * ALIGN)
        top = max(0, (y - RING) // ALIGN * ALIGN)
        cw = min(width, -(-(x + w + RING) // ALIGN) * ALIGN) - left
        ch = min(height, -(-(y + h + RING) // ALIGN) * ALIGN) - top
        if cw * ch > KEEP_AT_MOST * width * height:
            left, top, cw, ch = 0, 0, width, height
    fw, fh = cw, ch
    if scale < ART_SCALE:
        fw = max(1, min(cw, math.ceil(cw * scale / ART_SCALE)))
        fh = max(1, min(ch, math.ceil(ch * scale / ART_SCALE)))
    if (left, top, cw, ch, fw, fh) == (0, 0, width, height, width, height):
        return None
    return left, top, cw, ch, fw, fh


def finish_png(resource, png, scale):
    """Cuts and sizes the rendered `png` in place; returns its index line
    ("" when it ships whole)."""
    width, height = (int(v) for v in subprocess.run(
        ["identify", "-format", "%w %h", png], capture_output=True, text=True,
        check=True).stdout.split())
    cut = plan(width, height, drawn_box(png, width, height), scale)
    if cut is None:
        return ""
    left, top, cw, ch, fw, fh = cut
    tmp = png + ".cut.png"
    cmd = ["convert", png, "-crop", f"{cw}x{ch}+{left}+{top}", "+repage"]
    if (fw, fh) != (cw, ch):
        # A tent filter averages the pixels each new one covers: the soft
        # shrink the engine itself does when it decodes art smaller.
        cmd += ["-filter", "Triangle", "-resize", f"{fw}x{fh}!"]
    cmd += ["-define", "png:compression-level=9", "PNG32:" + tmp]
    try:
        subprocess.run(cmd, capture_output=True, check=True)
        os.replace(tmp, png)
    finally:
        if os.path.exists(tmp):
            os.remove(tmp)
    return f"{resource} {width} {height} {left} {top} {cw} {ch} {fw} {fh}"


def record_path(cache, resource):
    return os.path.join(cache, "pictures", "trims", resource.replace("/", "__") + ".txt")


def write_record(cache, resource, line):
    textfiles.write_text(record_path(cache, resource), line)


def write_trim_index(resources, out_dir, cache):
    """Writes the index from the records of the PNG `resources`."""
    lines = []
    for resource in sorted(r for r in resources if r.endswith(".png")):
        line = open(record_path(cache, resource), encoding="utf-8").read().strip()
        if line:
            lines.append(line)
    text = ("# picture width height left top cut-width cut-height file-width file-height "
            "(pixels of the picture as designed, then of the file), written by "
            "assets/tools/build.py\n" + "\n".join(lines) + "\n")
    textfiles.write_if_changed(os.path.join(out_dir, TRIM_INDEX), text)
