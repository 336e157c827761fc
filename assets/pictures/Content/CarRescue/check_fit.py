#!/usr/bin/env python3
"""Checks the built house picture against where the game puts people into it.

    python3 check_fit.py [RESOURCES] [--game-places HEADER]

RESOURCES defaults to build/resources, HEADER to the game's own table,
Classes/truckrescue/CarRescuePlaces.h. The picture's generator keeps its own
copy of the places (it draws the openings around them); the two must agree.
The people stand between the two copies of Content/CarRescue/bg.png, so each
one is seen only through a clear opening: the middle of every window slot and
jumper place, and the space a bobbing person's head takes, must be fully
transparent, while the wall between the openings stays opaque. Exits non-zero
and names the place or the point when one is wrong. Needs ImageMagick's
`convert`. The asset tests run it (ctest -L assets).
"""

import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", "..", ".."))
sys.path.insert(0, HERE)

from gen_car_rescue import WINDOW_SLOTS, JUMPER_PLACES  # noqa: E402

H = 768
GAME_PLACES = os.path.join(ROOT, "Classes", "truckrescue", "CarRescuePlaces.h")


def game_places(header):
    """The tables of the game's header: name -> list of (x, y)."""
    text = open(header, encoding="utf-8").read()
    tables = {}
    for name, body in re.findall(r"\b(k\w+)\[\d+\]\s*=\s*\{(.*?)\};", text, re.S):
        tables[name] = [(float(x), float(y))
                        for x, y in re.findall(r"\{\s*(-?[\d.]+)\s*,\s*(-?[\d.]+)\s*\}", body)]
    return tables


def alpha_at(png, points):
    """Alpha (0..1) of the picture at game points (x, y up), rendered at 2x."""
    expr = "\\n".join(f"%[fx:p{{{2 * x},{2 * (H - y)}}}.a]" for x, y in points)
    out = subprocess.run(["convert", png, "-format", expr, "info:"], check=True,
                         capture_output=True, text=True).stdout
    return [float(v) for v in out.split()]


def main(argv):
    args = list(argv)
    header = GAME_PLACES
    if "--game-places" in args:
        i = args.index("--game-places")
        header = args[i + 1]
        del args[i:i + 2]
    res = args[0] if args else os.path.join(ROOT, "build", "resources")
    png = os.path.join(res, "Content", "CarRescue", "bg.png")
    if not os.path.exists(png):
        sys.exit(f"check_fit: {png} is not built")

    bad = []
    game = game_places(header)
    for name, picture in (("kWindowSlots", WINDOW_SLOTS), ("kJumperPlaces", JUMPER_PLACES)):
        ours = [(float(x), float(y)) for x, y in picture]
        if game.get(name) != ours:
            bad.append(f"{name} in {os.path.relpath(header, ROOT)} is {game.get(name)}, "
                       f"but the picture is drawn for {ours} (gen_car_rescue.py)")

    clear, solid = [], []
    for x, y in WINDOW_SLOTS:
        # centre, top of the head of a 120-high person bobbing 10 up, both shoulders
        clear += [(x, y), (x, y + 65), (x - 40, y + 20), (x + 40, y + 20)]
    for x, y in JUMPER_PLACES:
        clear += [(x, y), (x, y + 65), (x - 40, y + 20), (x + 40, y + 20)]
    # wall between the windows, between the balconies, above them and the road
    solid += [(479, 500), (690, 500), (359, 330), (560, 300), (512, 100), (512, 650)]
    points_bad = 0
    for p, a in zip(clear, alpha_at(png, clear)):
        if a > 0.01:
            bad.append(f"{p} should be clear (alpha {a:.2f})")
            points_bad += 1
    for p, a in zip(solid, alpha_at(png, solid)):
        if a < 0.99:
            bad.append(f"{p} should be opaque (alpha {a:.2f})")
            points_bad += 1
    for b in bad:
        print("check_fit:", b)
    total = len(clear) + len(solid)
    print(f"check_fit: {total - points_bad} of {total} points fit")
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main(sys.argv[1:])
