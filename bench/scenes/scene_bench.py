#!/usr/bin/env python3
"""Scene changes, memory and headless speed, measured from outside.

    bench/scenes/scene_bench.py BUILD [BUILD ...] [--runs N] [--window [--play]] [--size WxH]
                                [--resources DIR]

Each BUILD is a build folder (build/release) or a folder holding the two
programs (firecrew, scene_tour); the pictures come from --resources
(default: build/resources beside this folder). Runs are interleaved between the builds and
every figure is the median over the runs:

- headless speed: bench/scenes/car_long.txt (launch to the car rescue, five
  minutes of game time) in game seconds per wall second;
- a 1080p screenshot: ten in a row at the alarm, less the same script
  without them, per shot;
- peak memory (/usr/bin/time, the game's process alone) of the scene tour of
  each mission and of a play-through of each mission to the photo (the e2e
  sweep's scripts without their dumps and screenshots), headless;
- with --window (needs xvfb-run): the same tour in a window at --size, its
  peak memory and, from --frame-stats, each scene's median frame and the
  longest frame of each scene change; with --play as well, the
  play-throughs in a window (in real time: several minutes each).
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
LONG = os.path.join(HERE, "car_long.txt")
RESOURCES = os.path.join(HERE, "..", "..", "build", "resources")


def programs(build):
    for fire, tour in ((os.path.join(build, "app", "firecrew"), os.path.join(build, "bench", "scenes", "scene_tour")),
                       (os.path.join(build, "firecrew"), os.path.join(build, "scene_tour"))):
        if os.access(fire, os.X_OK) and os.access(tour, os.X_OK):
            return fire, tour
    sys.exit(f"no firecrew and scene_tour under {build}")


def timed(cmd, env=None, window=None):
    """Wall seconds and peak resident MB of one run; with window="WxH" the
    program runs under its own X server, which is not counted."""
    measured = ["/usr/bin/time", "-f", "%e %M"] + cmd
    if window:
        w, h = window.split("x")
        measured = ["xvfb-run", "-a", "-s", f"-screen 0 {w}x{h}x24"] + measured
    out = subprocess.run(measured, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env)
    if out.returncode != 0:
        sys.exit(f"failed ({out.returncode}): {' '.join(cmd)}\n{out.stderr[-2000:]}")
    wall, kb = out.stderr.strip().splitlines()[-1].split()
    return float(wall), int(kb) / 1024


def common(work):
    return ["--seed", "3", "--config-dir", os.path.join(work, "cfg"), "--storage", os.path.join(work, "st"),
            "--resources", RESOURCES]


def headless_speed(fire, work):
    script = os.path.join(work, "long.txt")
    dump = os.path.join(work, "end.json")
    with open(LONG) as src, open(script, "w") as dst:
        dst.write(src.read() + f"\ndump {dump}\n")
    start = time.perf_counter()
    subprocess.run([fire, "--headless", "--frame-size", "1920x1080", "--script", script] + common(work),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    wall = time.perf_counter() - start
    with open(dump) as f:
        game = json.load(f)["t"]
    return game / wall


def screenshot_ms(fire, work):
    with open(LONG) as f:
        head = f.read().split("# Garage")[0]  # launch to the alarm
    plain, shots = os.path.join(work, "plain.txt"), os.path.join(work, "shots.txt")
    with open(plain, "w") as f:
        f.write(head)
    with open(shots, "w") as f:
        f.write(head + "".join(f"screenshot {work}/shot{i}.png\n" for i in range(11)))
    def wall(script):
        start = time.perf_counter()
        subprocess.run([fire, "--headless", "--frame-size", "1920x1080", "--script", script] + common(work),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        return time.perf_counter() - start
    # The first shot also decodes the scene's pictures; it is not counted.
    one = os.path.join(work, "one.txt")
    with open(one, "w") as f:
        f.write(head + f"screenshot {work}/shot.png\n")
    return (wall(shots) - wall(one)) / 10 * 1000


def tour(tour_bin, mission, work, window, size):
    stats = os.path.join(work, f"stats-{mission}.jsonl")
    cmd = [tour_bin, mission, "--frame-size", size, "--frame-stats", stats] + common(work)
    if not window:
        cmd.insert(2, "--headless")
    _, mb = timed(cmd, window=size if window else None)
    rows = [json.loads(l) for l in open(stats)]
    return mb, rows


# The e2e sweep's play-throughs, launch to the photo, without their dumps and
# screenshots: a child's play, not a test's.
PLAYS = {"car": 3, "plane": 1}


def play_to_photo(fire, mission, work, window, size):
    src = os.path.join(HERE, "..", "..", "tests", "e2e", "scripts", f"sweep-{mission}.txt")
    script = os.path.join(work, f"play-{mission}.txt")
    with open(src) as f, open(script, "w") as out:
        out.writelines(l for l in f if not l.startswith(("dump ", "screenshot ")))
    cmd = [fire, "--frame-size", size, "--script", script] + common(work)
    cmd[cmd.index("--seed") + 1] = str(PLAYS[mission])
    if not window:
        cmd.insert(1, "--headless")
    _, mb = timed(cmd, window=size if window else None)
    return mb


def main():
    global RESOURCES
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("builds", nargs="+")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--window", action="store_true")
    ap.add_argument("--size", default="1920x1080")
    ap.add_argument("--resources", default=RESOURCES)
    ap.add_argument("--play", action="store_true",
                    help="with --window, also play each mission to the photo in a window (4-6 min each)")
    args = ap.parse_args()
    RESOURCES = os.path.abspath(args.resources)
    builds = [(b, *programs(b)) for b in args.builds]
    results = {b: {} for b, _, _ in builds}

    def note(build, key, value):
        results[build].setdefault(key, []).append(value)

    with tempfile.TemporaryDirectory() as work:
        for run in range(args.runs):
            for build, fire, tour_bin in builds:
                note(build, "headless x real time (car_long)", headless_speed(fire, work))
                note(build, "1080p screenshot ms", screenshot_ms(fire, work))
                for mission in ("car", "plane"):
                    note(build, f"peak MB headless, {mission} play to the photo",
                         play_to_photo(fire, mission, work, False, args.size))
                    if args.window and args.play:
                        note(build, f"peak MB window {args.size}, {mission} play to the photo",
                             play_to_photo(fire, mission, work, True, args.size))
                    mb, _ = tour(tour_bin, mission, work, False, args.size)
                    note(build, f"peak MB headless, {mission} tour", mb)
                    if args.window:
                        mb, rows = tour(tour_bin, mission, work, True, args.size)
                        note(build, f"peak MB window {args.size}, {mission} tour", mb)
                        for r in rows:
                            if "scene" in r:
                                note(build, f"{mission}: {r['scene']} median frame ms", r["medianMs"])
                            else:
                                note(build, f"{mission}: {r['change']} longest frame ms", r["maxMs"])
            print(f"run {run + 1}/{args.runs} done", file=sys.stderr)

    keys = list(results[builds[0][0]].keys())
    width = max(len(k) for k in keys)
    print(f"{'median of ' + str(args.runs) + ' runs':{width}}  " + "  ".join(f"{os.path.basename(b.rstrip('/')) or b:>12}" for b, _, _ in builds))
    for k in keys:
        cells = []
        for b, _, _ in builds:
            v = results[b].get(k)
            cells.append(f"{statistics.median(v):12.2f}" if v else f"{'-':>12}")
        print(f"{k:{width}}  " + "  ".join(cells))


if __name__ == "__main__":
    main()
