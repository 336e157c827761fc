#!/usr/bin/env python3
"""The table the asset build sizes pictures by still says how large the game
draws them: measured again now (scripts/measure-drawn-scales), no picture is
drawn more than a rounding larger than assets/pictures/drawn-scales.txt says,
and no picture the build made smaller is drawn past its own pixels.

    drawn_scales_check.py BUILD RESOURCES
"""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TABLE = os.path.join(ROOT, "assets", "pictures", "drawn-scales.txt")
ROUNDING = 1.01


def read(path):
    table = {}
    for line in open(path, encoding="utf-8"):
        if line.strip() and not line.startswith("#"):
            file, scale = line.rsplit(" ", 1)
            table[file] = float(scale)
    return table


def main(build, resources):
    with tempfile.TemporaryDirectory() as work:
        now = os.path.join(work, "drawn-scales.txt")
        subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "measure-drawn-scales"),
                        build, "--resources", resources, "--out", now],
                       check=True, stdout=subprocess.DEVNULL)
        measured = read(now)
    table = read(TABLE)
    # What the file of each picture made smaller holds, in pixels a point.
    held = {}
    for line in open(os.path.join(resources, "picture-trims.txt"), encoding="utf-8"):
        f = line.split()
        if len(f) == 9 and not line.startswith("#") and int(f[7]) < int(f[5]):
            held[f[0]] = 2.0 * int(f[7]) / int(f[5])
    bad = []
    for file, scale in sorted(measured.items()):
        if scale > table.get(file, 0) * ROUNDING:
            bad.append(f"{file}: drawn at {scale:.3f} pixels a point, the table says "
                       f"{table.get(file, 'nothing')}")
        if file in held and scale > held[file] * ROUNDING:
            bad.append(f"{file}: drawn at {scale:.3f} pixels a point, its file holds "
                       f"{held[file]:.3f}")
    for line in bad:
        print(line)
    if bad:
        print("run scripts/measure-drawn-scales and build the resources again")
        return 1
    print(f"{len(measured)} pictures drawn no larger than the table says")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
