#!/usr/bin/env python3
"""Each scene's window frame, set against the least its fill could cost.

    taskset -c 0,1 bench/scenes/frame_table.py BUILD [BUILD ...] [--runs N] [--size WxH]
                                               [--resources DIR]

Each BUILD is a build folder (build/release) or a folder holding firecrew's
scene_tour and fill_limit. Every run, for each build in turn: fill_limit
measures what the window's renderer takes to clear and present a frame and
to fill one screen opaque and one blended (linear filtering); then the scene
tour of each mission plays in a window at --size with --frame-stats. Each
build and scene gets the median over the runs of:

- its median frame in milliseconds (the runner's step and present);
- its median fill in screens, by blend mode;
- its fill limit: clear and present plus its opaque screens at the opaque
  cost and its blended and added screens at the blended cost, and the
  frame over that limit.

The busiest scene (the most fill at its median) is named with its ratio.
Run it pinned to two cores (taskset -c 0,1, closer to a phone); needs
xvfb-run. The figures are a benchmark's: nothing here passes or fails.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.join(HERE, "..", "..", "build", "resources")
MISSIONS = ("car", "plane")


def programs(build):
    for folder in (os.path.join(build, "bench", "scenes"), build):
        tour, limit = os.path.join(folder, "scene_tour"), os.path.join(folder, "fill_limit")
        if os.access(tour, os.X_OK) and os.access(limit, os.X_OK):
            return tour, limit
    sys.exit(f"no scene_tour and fill_limit under {build}")


def in_window(cmd, size):
    w, h = size.split("x")
    return ["xvfb-run", "-a", "-s", f"-screen 0 {w}x{h}x24"] + cmd


def fill_limit(limit, size):
    out = subprocess.run(in_window([limit, size], size), capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(f"fill_limit failed ({out.returncode}):\n{out.stderr[-2000:]}")
    return json.loads(out.stdout.strip().splitlines()[-1])


def tour(tour_bin, mission, size, work, resources):
    stats = os.path.join(work, f"frames-{mission}.jsonl")
    cmd = [tour_bin, mission, "--frame-size", size, "--frame-stats", stats, "--seed", "3",
           "--config-dir", os.path.join(work, "cfg"), "--storage", os.path.join(work, "st"),
           "--resources", resources]
    out = subprocess.run(in_window(cmd, size), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         text=True)
    if out.returncode != 0:
        sys.exit(f"scene_tour failed ({out.returncode}):\n{out.stderr[-2000:]}")
    return [json.loads(l) for l in open(stats) if l.startswith('{"scene"')]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("builds", nargs="+")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--size", default="1920x1080")
    ap.add_argument("--resources", default=RESOURCES)
    args = ap.parse_args()
    resources = os.path.abspath(args.resources)
    builds = [(b, *programs(b)) for b in args.builds]
    limits = {b: [] for b, _, _ in builds}
    scenes = {b: {} for b, _, _ in builds}  # (mission, scene) -> [(ms, opaque, blended, additive)]
    order = []
    with tempfile.TemporaryDirectory() as work:
        for run in range(args.runs):
            for b, tour_bin, limit in builds:
                limits[b].append(fill_limit(limit, args.size))
                for mission in MISSIONS:
                    for r in tour(tour_bin, mission, args.size, work, resources):
                        key = (mission, r["scene"])
                        if key not in order:
                            order.append(key)
                        f = r["fill"]
                        scenes[b].setdefault(key, []).append(
                            (r["medianMs"], f["opaque"][0], f["blended"][0], f["additive"][0]))
            print(f"run {run + 1}/{args.runs} done", file=sys.stderr)

    def med(values):
        return statistics.median(values) if values else float("nan")

    for b, _, _ in builds:
        name = os.path.basename(os.path.normpath(b))
        cost = {k: med([l[k] for l in limits[b]]) for k in ("clearPresentMs", "opaqueScreenMs", "blendedScreenMs")}
        print(f"\n## {name} at {args.size}, median of {args.runs} runs ({limits[b][0]['renderer']})\n")
        print(f"fill limit: clear and present {cost['clearPresentMs']:.2f} ms, an opaque screen "
              f"{cost['opaqueScreenMs']:.2f} ms, a blended screen {cost['blendedScreenMs']:.2f} ms\n")
        print("| mission | scene | median frame ms | fill (opaque+blended+added) | fill limit ms | frame / limit |")
        print("|---|---|---|---|---|---|")
        busiest = None
        for key in order:
            rows = scenes[b].get(key)
            if not rows:
                continue
            ms = med([r[0] for r in rows])
            o, bl, a = (med([r[i] for r in rows]) for i in (1, 2, 3))
            lim = cost["clearPresentMs"] + o * cost["opaqueScreenMs"] + (bl + a) * cost["blendedScreenMs"]
            flag = "" if ms < 16.7 else " (over 16.7)"
            print(f"| {key[0]} | {key[1]} | {ms:.2f}{flag} | {o:.2f}+{bl:.2f}+{a:.2f} | {lim:.2f} | {ms / lim:.2f} |")
            if busiest is None or o + bl + a > busiest[0]:
                busiest = (o + bl + a, key, ms / lim)
        if busiest:
            print(f"\nbusiest scene: {busiest[1][0]} {busiest[1][1]} ({busiest[0]:.2f} screens), "
                  f"frame {busiest[2]:.2f} x its fill limit")


if __name__ == "__main__":
    main()
