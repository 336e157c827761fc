"""Which parts of each built picture are solid, which are empty.

Each PNG is cut into square cells of CELL pixels. A cell is solid when every
pixel of it and of a ring of RING pixels around it is fully opaque, empty
when all of them are fully transparent, and mixed otherwise; the ring keeps
a renderer's linear filtering (and the engine's shrinking of art finer than
the screen) from reading a see-through pixel into a solid cell, or a visible
one into an empty cell. The engine draws solid cells without blending,
skips empty ones and blends the rest; what it knows here it knows headless
too, without decoding a pixel.

The index (COVER_INDEX in the resources folder) has one line a picture that
has a solid or an empty cell:

    <resource> <cell> <columns> <rows> <row>/<row>/...

rows from the top, each as runs of a count and a letter (s solid, e empty,
m mixed): `64s/20s4m40s`. Results are kept per picture in the cache, so only
pictures that were rebuilt are read again.
"""

import os
import subprocess

import textfiles

CELL = 32
RING = 4
MIN_SIDE = 64  # smaller pictures are drawn whole
COVER_INDEX = "picture-cover.txt"


def alpha_of(png):
    """(width, height, alpha bytes) of a PNG, through ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", png], capture_output=True,
                          text=True, check=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", png, "-alpha", "extract", "-depth", "8", "gray:-"],
                         capture_output=True, check=True).stdout
    if len(raw) != w * h:
        raise ValueError(f"{png}: {len(raw)} alpha bytes for {w} x {h}")
    return w, h, raw


def classify(w, h, alpha, cell=CELL, ring=RING):
    """Rows of cell letters, top first."""
    cols, rows = (w + cell - 1) // cell, (h + cell - 1) // cell
    out = []
    for r in range(rows):
        y0, y1 = max(0, r * cell - ring), min(h, (r + 1) * cell + ring)
        line = []
        for c in range(cols):
            x0, x1 = max(0, c * cell - ring), min(w, (c + 1) * cell + ring)
            lo, hi = 255, 0
            for y in range(y0, y1):
                seg = alpha[y * w + x0: y * w + x1]
                lo, hi = min(lo, min(seg)), max(hi, max(seg))
                if lo < 255 and hi > 0:
                    break
            line.append("s" if lo == 255 else "e" if hi == 0 else "m")
        out.append("".join(line))
    return out


def runs(row):
    parts, i = [], 0
    while i < len(row):
        j = i
        while j < len(row) and row[j] == row[i]:
            j += 1
        parts.append(f"{j - i}{row[i]}")
        i = j
    return "".join(parts)


def cover_line(resource, png):
    """The index line for one picture, or "" when it has nothing to say."""
    w, h, alpha = alpha_of(png)
    if w < MIN_SIDE or h < MIN_SIDE:
        return ""
    rows = classify(w, h, alpha)
    if all(set(r) == {"m"} for r in rows):
        return ""
    return f"{resource} {CELL} {len(rows[0])} {len(rows)} " + "/".join(runs(r) for r in rows)


def write_cover_index(resources, out_dir, cache_dir, pool):
    """Writes the index for the PNG `resources` built in out_dir."""
    os.makedirs(cache_dir, exist_ok=True)

    def one(resource):
        png = os.path.join(out_dir, resource)
        cached = os.path.join(cache_dir, resource.replace("/", "__") + ".txt")
        try:
            if os.stat(cached).st_mtime >= os.stat(png).st_mtime:
                return open(cached, encoding="utf-8").read()
        except FileNotFoundError:
            pass
        line = cover_line(resource, png)
        textfiles.write_text(cached, line)
        return line

    pngs = sorted(r for r in resources if r.endswith(".png"))
    lines = [l for l in pool.map(one, pngs) if l]
    text = ("# picture cell columns rows cells (s solid, e empty, m mixed; runs, rows from the "
            "top), written by assets/tools/build.py\n" + "\n".join(lines) + "\n")
    textfiles.write_if_changed(os.path.join(out_dir, COVER_INDEX), text)
