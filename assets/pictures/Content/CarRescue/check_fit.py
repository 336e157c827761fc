#!/usr/bin/env python3
"""Checks the built house picture against where the game puts people into it.

    python3 check_fit.py [RESOURCES]      (default: build/resources)

The people stand between the two copies of Content/CarRescue/bg.png, so each
one is seen only through a clear opening: the middle of every window slot and
jumper place, and the space a bobbing person's head takes, must be fully
transparent, while the wall between the openings stays opaque. Exits non-zero
and names the point when one is wrong. Needs ImageMagick's `convert`.
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from gen_car_rescue import WINDOW_SLOTS, JUMPER_PLACES  # noqa: E402

H = 768


def alpha_at(png, points):
    """Alpha (0..1) of the picture at game points (x, y up), rendered at 2x."""
    expr = "\\n".join(f"%[fx:p{{{2 * x},{2 * (H - y)}}}.a]" for x, y in points)
    out = subprocess.run(["convert", png, "-format", expr, "info:"], check=True,
                         capture_output=True, text=True).stdout
    return [float(v) for v in out.split()]


def main():
    res = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "..", "..", "build", "resources")
    png = os.path.join(res, "Content", "CarRescue", "bg.png")
    if not os.path.exists(png):
        sys.exit(f"check_fit: {png} is not built")
    clear, solid = [], []
    for x, y in WINDOW_SLOTS:
        # centre, top of the head of a 120-high person bobbing 10 up, both shoulders
        clear += [(x, y), (x, y + 65), (x - 40, y + 20), (x + 40, y + 20)]
    for x, y in JUMPER_PLACES:
        clear += [(x, y), (x, y + 65), (x - 40, y + 20), (x + 40, y + 20)]
    # wall between the windows, between the balconies, above them and the road
    solid += [(479, 500), (690, 500), (359, 330), (560, 300), (512, 100), (512, 650)]
    bad = []
    for p, a in zip(clear, alpha_at(png, clear)):
        if a > 0.01:
            bad.append(f"{p} should be clear (alpha {a:.2f})")
    for p, a in zip(solid, alpha_at(png, solid)):
        if a < 0.99:
            bad.append(f"{p} should be opaque (alpha {a:.2f})")
    for b in bad:
        print("check_fit:", b)
    print(f"check_fit: {len(clear) + len(solid) - len(bad)} of {len(clear) + len(solid)} points fit")
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
