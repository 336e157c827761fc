#!/usr/bin/env python3
"""The car rescue's openings: check_fit passes on the built house picture,
and fails, naming what is wrong, when the game's places and the picture's
part ways or when the picture has no openings where the people stand.

    car_rescue_fit_test.py RESOURCES
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CHECK = os.path.join(ROOT, "assets", "pictures", "Content", "CarRescue", "check_fit.py")
HEADER = os.path.join(ROOT, "Classes", "truckrescue", "CarRescuePlaces.h")


def check(*args):
    proc = subprocess.run([sys.executable, CHECK, *args], capture_output=True, text=True)
    return proc.returncode, proc.stdout + proc.stderr


def main():
    resources = sys.argv[1]
    failures = []

    status, out = check(resources)
    if status != 0:
        failures.append(f"the built picture should fit the game's places:\n{out}")

    with tempfile.TemporaryDirectory(prefix="firecrew-fit-") as tmp:
        # The game moves its second window person; the picture still has the old opening.
        header = os.path.join(tmp, "CarRescuePlaces.h")
        text = open(HEADER, encoding="utf-8").read()
        moved = re.sub(r"\{598, 478\}", "{612, 478}", text, count=1)
        if moved == text:
            failures.append("the test's fixture no longer finds the window at (598, 478)")
        open(header, "w", encoding="utf-8").write(moved)
        status, out = check(resources, "--game-places", header)
        if status == 0 or "kWindowSlots" not in out:
            failures.append(f"a moved window place should fail and be named:\n{out}")

        # A house picture without openings (the sub-game's plain wall in its place).
        plain = os.path.join(tmp, "resources", "Content", "CarRescue")
        os.makedirs(plain)
        shutil.copy(os.path.join(resources, "Content", "CarRescue", "bg_1.png"),
                    os.path.join(plain, "bg.png"))
        status, out = check(os.path.join(tmp, "resources"))
        if status == 0 or "(360, 501) should be clear" not in out:
            failures.append(f"a picture with no openings should fail, naming the point:\n{out}")

    for f in failures:
        print("FAIL:", f)
    print("car rescue fit:", f"{len(failures)} failed" if failures else "every case as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
