#!/usr/bin/env python3
"""The truck drive won by a finger alone, headless, through the runner's own
touches: a script walks to the drive, holds a finger on the road far below
the truck's start, checks (from a dump) that the truck came down under it,
and expects the rescue scene once the drive is over. A script cannot watch
the road, so the finger stays at one height and seed 12 is one whose dice
bring enough to collect there (the game's and the page's tests dodge by
looking); the dump shows the finger, not the dice, put the truck there.

    finger_drive_test.py PROGRAM RESOURCES WORKDIR
"""
import json
import os
import subprocess
import sys

FINGER = (700, 180)  # world points: the road's near side, right of the truck


def find(node, class_name):
    if node.get("className") == class_name:
        return node
    for child in node.get("children", []):
        hit = find(child, class_name)
        if hit:
            return hit
    return None


def main(program, resources, work):
    os.makedirs(work, exist_ok=True)
    dump = os.path.join(work, "held.json")
    script = os.path.join(work, "finger-drive.txt")
    with open(script, "w", encoding="utf-8") as fh:
        fh.write(f"""wait 6.3
expect-scene HomeScene
tap-node MenuItemImage#10
wait 12
tap-node MenuItemImage#102
wait 20
tap-node ControlButton#201
wait 10.5
expect-scene DriveCarLayer
down {FINGER[0]} {FINGER[1]}
wait 4
dump {dump}
wait 40
up {FINGER[0]} {FINGER[1]}
wait 16
expect-scene CarRescueLayer
""")
    run = subprocess.run([program, "--headless", "--seed", os.environ.get("SEED", "12"), "--frame-size", "1024x768",
                          "--resources", resources, "--config-dir", os.path.join(work, "config"),
                          "--storage", os.path.join(work, "storage"), "--script", script,
                          "--events", os.path.join(work, "events.jsonl")],
                         capture_output=True, text=True, timeout=300)
    with open(dump, encoding="utf-8") as fh:
        stage = json.load(fh)
    truck = find(stage["running"], "FireTruck")
    failures = []
    if not truck:
        failures.append("no truck in the drive")
    else:
        # The truck's collision box (its lower body) comes under the finger.
        x, y, w, h = truck["worldBox"]
        if not y < FINGER[1] < y + h * 0.6:
            failures.append(f"the finger at y {FINGER[1]} holds the truck at {truck['worldBox']}")
    if run.returncode != 0:
        failures.append(f"the drive was not won by the finger (status {run.returncode}):\n{run.stderr[-800:]}")
    for f in failures:
        print("FAILED:", f)
    if not failures:
        print("ok: the drive won by a finger alone; held truck at", truck["worldBox"])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
