#!/usr/bin/env python3
"""The scenes a page shows before its far packs arrive use only the files of
the packs already in: both missions are played headless from launch to the
garage's leaving with a resource folder that holds only the first packs of
app/web/packs.txt (the splash's, the home scene's, the alarm's and the
garage's), as a phone on a slow link has them, and no picture or sound may
be missing until the game turns to the drive, which waits for the rest.
The music is its own late pack on purpose and is left out of the check.

    packs_in_time_test.py PROGRAM RESOURCES SOURCE_DIR WORKDIR
"""
import json
import os
import re
import shutil
import subprocess
import sys

# The packs the page fetches while the splash shows, before any the game
# asks for; the garage is the last scene built from them.
EARLY_PACKS = ("splash", "home", "menus")
MISSIONS = (("car", 3, "expect-scene DriveCarLayer"), ("plane", 1, "expect-scene DrivePlaneLayer"))
LATE_SCENE = re.compile(r"GameController::enter(Car|Plane)DriveScene")
MISSING = re.compile(r"\b(picture|effect|music) '([^']*)'.*missing")
MUSIC = "Sounds/1_BGM.mp3"


def early_folder(resources, source, work):
    """A copy of the resource folder (links) with the early packs' files only."""
    sys.path.insert(0, os.path.join(source, "app", "web"))
    import snapshot_resources as packing

    rules = packing.pack_rules(os.path.join(source, "app", "web", "packs.txt"))
    early = {i for i, (name, _, _) in enumerate(rules) if name in EARLY_PACKS}
    if len(early) != len(EARLY_PACKS):
        raise SystemExit(f"packs.txt no longer has the packs {EARLY_PACKS}")
    folder = os.path.join(work, "early-resources")
    shutil.rmtree(folder, ignore_errors=True)
    kept = left = 0
    for root, _, files in os.walk(resources, followlinks=True):
        for name in files:
            path = os.path.join(root, name)
            rel = os.path.relpath(path, resources)
            if packing.pack_of(rel, rules) not in early:
                left += 1
                continue
            os.makedirs(os.path.join(folder, os.path.dirname(rel)), exist_ok=True)
            os.symlink(os.path.realpath(path), os.path.join(folder, rel))
            kept += 1
    if kept < 20 or left < 20:
        raise SystemExit(f"{kept} files in the early packs and {left} after: not the split the page makes")
    return folder


def walk_to_garage(source, mission, stop, work):
    """The mission's e2e script up to the drive, without its screenshots."""
    lines = []
    for line in open(os.path.join(source, "tests", "e2e", "scripts", f"{mission}.txt"), encoding="utf-8"):
        if line.strip() == stop:
            break
        if not line.startswith("screenshot "):
            lines.append(line)
    else:
        raise SystemExit(f"{mission}.txt has no line '{stop}'")
    script = os.path.join(work, f"{mission}-to-garage.txt")
    with open(script, "w", encoding="utf-8") as fh:
        fh.writelines(lines)
    return script


def main(program, resources, source, work):
    os.makedirs(work, exist_ok=True)
    folder = early_folder(resources, source, work)
    failures = []
    for mission, seed, stop in MISSIONS:
        run = subprocess.run([program, "--headless", "--seed", str(seed), "--frame-size", "2340x1080",
                              "--resources", folder, "--config-dir", os.path.join(work, mission, "config"),
                              "--storage", os.path.join(work, mission, "storage"),
                              "--script", walk_to_garage(source, mission, stop, work), "--events", "-"],
                             capture_output=True, text=True, timeout=120)
        if run.returncode != 0:
            failures.append(f"{mission}: the walk to the garage failed (status {run.returncode}):\n"
                            + "\n".join(run.stderr.splitlines()[-8:]))
            continue
        scene, missing, reached = None, [], False
        for line in run.stdout.splitlines():
            if not line.startswith('{"t":'):
                continue
            event = json.loads(line)
            if event.get("event") == "scene":
                scene = event.get("name")
            text = event.get("line", "")
            if LATE_SCENE.search(text):
                reached = True
                break
            found = MISSING.search(text)
            if found and not found.group(2).endswith(MUSIC):
                missing.append(f"{scene}: {text}")
        if not reached:
            failures.append(f"{mission}: the game never turned to the drive")
        if missing:
            failures.append(f"{mission}: files of later packs used before the drive:\n  "
                            + "\n  ".join(sorted(set(missing))))
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print("ok: both missions reach the garage's leaving with the early packs alone")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
